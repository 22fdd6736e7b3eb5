#!/usr/bin/env bash
# taviro-kiosk-set-exit-code as a deployer runs it, on a terminal of its own
# (a pseudo-terminal) and under dash, which, unlike bash, puts back no
# terminal settings after a program: the code is asked for twice with echo
# off and never shown, and the terminal's echo is back however the tool ends
# at a prompt (Ctrl-C, SIGTERM, SIGHUP, Ctrl-D, the two codes given), with the
# signal's own status; a --file in a folder that is not there is refused
# before any prompt, and nothing is created. About 0.5 s.
set -euo pipefail
BIN_DIR=$(cd "$1" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

python3 - "$BIN_DIR/taviro-kiosk-set-exit-code" "$TMP" <<'PYTHON'
import fcntl, os, select, signal, sys, termios, time

TOOL, TMP = sys.argv[1], sys.argv[2]
DEADLINE_SECONDS = 10
FIRST, REPEAT = b"New exit code: ", b"Repeat the exit code: "


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class Session:
    """The tool under `sh -c` on a new pseudo-terminal, its controlling one."""

    def __init__(self, arguments):
        self.master, self.slave = os.openpty()
        command = " ".join([TOOL] + arguments)
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(self.slave, fd)
            os.execvp("sh", ["sh", "-c", command])
        self.seen = b""

    def echo_on(self):
        return bool(termios.tcgetattr(self.slave)[3] & termios.ECHO)

    def wait_for(self, what, condition):
        end = time.monotonic() + DEADLINE_SECONDS
        while not condition():
            if time.monotonic() > end:
                fail(f"no {what} within {DEADLINE_SECONDS} s; the terminal showed {self.seen!r}")
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if ready:
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:
                    pass

    def at_prompt(self, prompt):
        self.wait_for(f"prompt {prompt!r}", lambda: self.seen.endswith(prompt) and not self.echo_on())

    def tool_pid(self):
        with open(f"/proc/{self.pid}/task/{self.pid}/children") as children:
            pids = children.read().split()
        return int(pids[0]) if pids else self.pid

    def finish(self):
        status = []
        def ended():
            if not status:
                pid, code = os.waitpid(self.pid, os.WNOHANG)
                if pid:
                    status.append(code)
            return bool(status)
        self.wait_for("end of the tool", ended)
        self.wait_for("rest of its output", lambda: not select.select([self.master], [], [], 0)[0])
        return status[0]


def status_of(code):
    """A shell's status: the exit status, or 128 + the signal that ended it."""
    return os.waitstatus_to_exitcode(code) if os.WIFEXITED(code) else 128 + os.WTERMSIG(code)


SECRET = os.path.join(TMP, "exit-code")
# name, steps (text to type at a prompt, or a signal for the tool), status
CASES = [
    ("Ctrl-C at the first prompt", [(FIRST, b"\x03")], 128 + signal.SIGINT),
    ("Ctrl-C at the repeat prompt", [(FIRST, b"2580\r"), (REPEAT, b"\x03")], 128 + signal.SIGINT),
    ("SIGTERM at the first prompt", [(FIRST, signal.SIGTERM)], 128 + signal.SIGTERM),
    ("SIGHUP at the repeat prompt", [(FIRST, b"2580\r"), (REPEAT, signal.SIGHUP)], 128 + signal.SIGHUP),
    ("Ctrl-D at the first prompt", [(FIRST, b"\x04")], 2),
    ("two different codes", [(FIRST, b"2580\r"), (REPEAT, b"2581\r")], 2),
    ("the code twice", [(FIRST, b"2580\r"), (REPEAT, b"2580\r")], 0),
]
for name, steps, expected in CASES:
    session = Session(["--file", SECRET])
    for prompt, action in steps:
        session.at_prompt(prompt)
        if isinstance(action, bytes):
            os.write(session.master, action)
        else:
            os.kill(session.tool_pid(), action)
    status = status_of(session.finish())
    if status != expected:
        fail(f"{name}: status {status}, expected {expected}; the terminal showed {session.seen!r}")
    if not session.echo_on():
        fail(f"{name}: the terminal's echo stays off after the tool; it showed {session.seen!r}")
    if b"2580" in session.seen:
        fail(f"{name}: the code was shown: {session.seen!r}")
    if os.path.exists(SECRET) != (expected == 0):
        fail(f"{name}: status {status}, and {SECRET} exists: {os.path.exists(SECRET)}")
    print(f"set-exit-code: {name}: status {status}, echo on again")

# A folder that is not there: refused at once, without a prompt.
missing = os.path.join(TMP, "etc-taviro-kiosk", "exit-code")
session = Session(["--file", missing])
status = status_of(session.finish())
if status != 1 or b"does not exist" not in session.seen or FIRST in session.seen:
    fail(f"--file in a missing folder: status {status}; the terminal showed {session.seen!r}")
if os.path.exists(os.path.dirname(missing)):
    fail("--file in a missing folder created it")
PYTHON
echo "PASS: set-exit-code on a terminal, its signals and a missing folder"
