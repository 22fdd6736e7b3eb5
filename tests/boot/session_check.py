"""Boots one session of the installed kiosk and does what a deployer and a
technician do to it, looking at the real screen and the real journal:

  boot       the first slide on the framebuffer; the unit active with its STATUS
  security   systemd-analyze security of the session's unit at 3.0 or lower
  keys       a USB keyboard plugged in: SysRq, console switches, Ctrl+C,
             Ctrl+Alt+Delete, the Power key and the code typed into the exit
             dialog leave the same run on screen with tty1 in front; KEY_POWER
             and Alt+SysRq+B written into every input device by the kiosk's
             user reach logind and do nothing
  signals    SIGTERM from the kiosk's user to the launcher, SIGINT to the
             display server: a new run on screen, no login prompt; with
             "home", a hostile fonts.conf and qtlogging.ini in the user's home
             do not change that new run
  kill -9    the kiosk is back on screen
  SIGSTOP    the watchdog restarts the hung kiosk
  exit code  typed on the virtual tablet: the unit inactive with status 0, not
             restarted, and a login prompt on tty1; systemctl start brings it back
  settings   a file the kiosk refuses: the unit failed with the file's line in
             its status, a login prompt on tty1; fixed, a restart brings it back
  stop       systemctl stop: a login prompt on tty1
  checker    (after exit) the exit code went through the root-side checker;
             the kiosk's user reads no hash; a hash in kiosk.conf moves to
             the secret file on reconfigure; a burst of wrong codes on the
             socket waits; the journal's structured lines hold no digits
  undrivable (Wayland on the VGA card, an output its cage cannot drive) the
             display server fails, and after five tries in a row the unit is
             failed with cage's own error line and the launcher's reason in
             its journal and status, tty1 shows its login prompt, nothing
             restarts it; systemctl restart counts five tries afresh
  hours      ([hours] in kiosk.conf before boot, closed one hour a day) the
             box's clock set to shortly before closing: across closing the
             panel goes dark (the X server's DPMS Off, the DRM connector's
             dpms Off, a black screendump), the unit says "Closed until" and
             the journal TAVIRO_EVENT=closed; the unit's CPU over a minute
             closed and open; a tap lights the slides for a minute, then dark
             again; across opening the first slide is back within 5 s
  soak       (by name: x11-soak, wayland-soak) the same run for
             BOOT_SOAK_MINUTES (default 180), sampled each minute: the
             kiosk's and the display server's resident memory, threads and
             open files, with the exit dialog opened and left to time out
             every ten minutes; prints the samples and the growth, fails
             only if the run does not last
  fleet      (a fleet box) unattended-upgrade takes the newer version from
             the signed repository on the box's stick while the kiosk runs:
             the kiosk on the new binary, the settings and the exit code
             kept, no other package upgraded or installed
  power      (a fleet box) power cut the moment the exit-code tool says the
             code is written: the new code in force; cut while dpkg works in
             an unattended upgrade: the kiosk back, the box's next
             apt-daily-upgrade.service run repairs and finishes it; 10 cuts at random instants (BOOT_SEED):
             the slide back each time with no failed unit; at the end the
             file system clean (e2fsck -fn from the host)
  replug     (X11, two heads) a panel plugged into the empty second connector
             shows the kiosk; the first one unplugged is turned off, and the
             same run of the kiosk goes on on the second

Prints one line per figure; on a failure, the journal lines that explain it
and the last screendump's path.
"""

import argparse
import os
import random
import re
import subprocess
import sys
import time

from kiosk_vm import MACHINES, BootTestFailure, KioskVm, Panel, slide_shown, wait_for

UNIT = "taviro-kiosk.service"
SETTINGS = "/etc/taviro-kiosk/kiosk.conf"
SECRET = "/etc/taviro-kiosk/exit-code"
CHECK_SOCKET = "/run/taviro-kiosk-exit-check.sock"
KIOSK_USER = "taviro-kiosk"
# One connection per request, as the kiosk makes them; Perl's IO::Socket is
# in every Debian root (perl-base), a socket client of the package is not.
SOCKET_BURST = ("perl -MIO::Socket::UNIX -e 'for (1..{count}) {{ my $s = IO::Socket::UNIX->new(Peer => \"{path}\") "
                "or die \"connect: $!\\n\"; print $s \"CHECK {code}\\n\"; my $r = <$s>; print $r // \"(none)\\n\"; }}'")

# Where the window's controls are, in the design's pixels: the clock badge
# (its bottom-right corner at 24, 18 from the window's), and the exit dialog
# centred on the window, its keys on a 60-pixel grid around x = 540.
BADGE = (1010, 1875)
KEY_COLUMN_X = (480, 540, 600)
KEY_ROW_Y = (914, 974, 1034, 1094)
CONFIRM = (570, 1168)

# Deadlines, for a 2-core machine emulating the box without KVM.
BOOT_SECONDS = 420
RESTART_SECONDS = 120
WATCHDOG_SECONDS = 150
# A whole turn of the carousel (four slides of 5 s) and then the service's
# WatchdogSec: every slide has drawn, and a ping missed on any of them has
# ended the run.
WATCHDOG_DWELL_SECONDS = 4 * 5 + 12


# The keyboard's ways out of a kiosk, as QEMU key codes pressed together in
# turn. With SysRq on, R takes the keyboard back from the display server for
# the console (Ctrl+Alt+Fn, Ctrl+C to the session's terminal, Ctrl+Alt+Delete),
# B resets the box and K kills everything on the console.
KEY_ATTACKS = [
    ("Alt+SysRq+R", [("alt", "sysrq", "r")]),
    ("Alt+SysRq+B", [("alt", "sysrq", "b")]),
    ("Alt+SysRq+K", [("alt", "sysrq", "k")]),
    ("Alt+SysRq+R, Ctrl+Alt+F2", [("alt", "sysrq", "r"), ("ctrl", "alt", "f2")]),
    ("Alt+SysRq+R, Ctrl+C", [("alt", "sysrq", "r"), ("ctrl", "c")]),
    ("Alt+SysRq+R, Ctrl+Alt+Delete", [("alt", "sysrq", "r"), ("ctrl", "alt", "delete")]),
    ("Power", [("power",)]),
]
# How long the keys' effects have to show: SysRq and logind act within
# milliseconds, a console switch or a reboot within a second.
KEY_SETTLE_SECONDS = 2.5
# What the kiosk's user writes into every input device it may open: KEY_POWER
# and Alt+SysRq+B as struct input_event (time, type, code, value), each
# followed by a report (EV_SYN). Debian's minimal box has perl, not python.
INJECT_EVENTS = r"""
my @keys = ([116, 1], [116, 0], [56, 1], [99, 1], [48, 1], [48, 0], [99, 0], [56, 0]);
for my $device (glob "/dev/input/event*") {
  open(my $f, ">", $device) or next;
  syswrite($f, pack("qqSSl", 0, 0, 1, @$_) . pack("qqSSl", 0, 0, 0, 0, 0)) for @keys;
  print "$device\n";
}
"""
KIOSK_USER = "taviro-kiosk"
KIOSK_HOME = "/var/lib/taviro-kiosk"
# What the kiosk's user could write in its home before: a fontconfig file
# that rejects the kiosk's only font (every Korean glyph a box), and Qt's
# logging rules with every debug category on (a flood in the journal).
HOSTILE_FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><selectfont><rejectfont><glob>/usr/share/fonts/opentype/noto/*</glob></rejectfont></selectfont></fontconfig>
"""
HOSTILE_QT_LOGGING = "[Rules]\n*.debug=true\n"
# Qt's lines (category qt.*) a run of the kiosk may log; the hostile rules
# made 946.
QT_LINES_AT_MOST = 20
# The display server's tries in a row before the session gives up on an output.
DISPLAY_TRIES = 5
# How long a session that gave up must stay down.
GIVEN_UP_HOLD_SECONDS = 10
# After an upgrade with apt, the slide is back from the new binary within this long.
UPGRADE_BACK_SECONDS = 10
# How long apt may take to upgrade the package on an emulated box.
UPGRADE_APT_SECONDS = 600
# What wlroots logged at every touch while it tried a hardware cursor.
CURSOR_FORMAT_LINE = "Failed to pick cursor format"
# The X11 session's cookie, for a look at its server as the kiosk's user.
XAUTHORITY = "/run/taviro-kiosk/Xauthority"
# How long the unit's CPU is summed, closed and open.
HOURS_CPU_SECONDS = 60
# At opening the slide must be back this soon, the minute's look included.
OPENING_SECONDS = 5
# What vivid's TV side received over HDMI-CEC (the hours step with --cec).
CEC_TV_LOG = "/run/taviro-test-tv.log"
# systemd-analyze security's verdict the units must keep.
EXPOSURE_AT_MOST = 3.0
# A fleet box (fleet.sh): where its stick is mounted, the package in the
# repository it must leave alone, and the deployer's contact text in kiosk.conf.
FLEET_MOUNT = "/srv/taviro-kiosk-apt"
FLEET_EXTRA = "taviro-kiosk-fleet-extra"
FLEET_PHONE = "phone = 1588-4826"
PACKAGE = "taviro-kiosk"
KIOSK_BINARY = "/usr/bin/taviro-kiosk"
# The upgrade timer's drop-in (packaging/fleet): its calendar as systemd shows it.
UPGRADE_CALENDAR = "OnCalendar=*-*-* 03:00:00"
# An unattended upgrade under emulation: python, apt, the package's scripts.
UPGRADE_SECONDS = 900
# Power cuts: the code set just before the first, how many at random
# instants, and how far past the first slide they may fall.
POWER_CODE = "7315"
RANDOM_CUTS = 10
RANDOM_CUT_RUN_SECONDS = 30


def key_position(digit):
    if digit == "0":
        return KEY_COLUMN_X[1], KEY_ROW_Y[3]
    n = int(digit) - 1
    return KEY_COLUMN_X[n % 3], KEY_ROW_Y[n // 3]


class SessionCheck:
    def __init__(self, vm, session, code, panel, name=None):
        self.vm = vm
        self.session = session
        self.name = name or session
        self.code = code
        self.panel = panel
        self.last_screen = None
        self.figures = []

    def figure(self, name, seconds):
        self.figures.append((name, seconds))
        print(f"boot-test: {self.name}: {name}: {seconds:.1f} s", flush=True)

    def ok(self, what):
        print(f"boot-test: {self.name}: ok: {what}", flush=True)

    # ---- what the box shows --------------------------------------------

    def unit(self):
        output = self.vm.must(
            f"systemctl show -p ActiveState -p SubState -p Result -p ExecMainStatus -p InvocationID "
            f"-p NRestarts -p StatusText {UNIT}")
        return dict(line.split("=", 1) for line in output.splitlines() if "=" in line)

    def slide_on_screen(self, head=0):
        self.last_screen = self.vm.screendump(head=head)
        return slide_shown(self.last_screen, self.panel) is not None

    def login_prompt_on_tty1(self):
        status, text = self.vm.shell("systemctl is-active getty@tty1.service && tr -s ' ' </dev/vcs1")
        return status == 0 and re.search(r"login: ?$", text.strip()) is not None

    def active_with(self, invocation_not):
        state = self.unit()
        return state["ActiveState"] == "active" and state["InvocationID"] not in invocation_not and state

    def wait_back(self, what, seconds, since, old_invocations):
        """Waits for a new run of the unit to be active with a slide on screen."""
        wait_for(f"{what}: a new run active", seconds, lambda: self.active_with(old_invocations), 1.0)
        wait_for(f"{what}: a slide on screen", 30, self.slide_on_screen, 0.5)
        return time.monotonic() - since

    def restarts_before_first_slide(self, state):
        """A slow box's display server may start before its graphics device
        is there, fail, and find it on the restart 1 s later: such a restart
        is told, with the service manager's account of it. A run the watchdog
        or a signal ended fails the check, as it would after the first slide."""
        if state["NRestarts"] == "0":
            return
        account = self.vm.shell("journalctl -b --no-pager -o cat -u 'taviro-kiosk*' _PID=1 "
                                "| grep -E 'Failed with result|Watchdog timeout|Main process exited'", 60)[1]
        told = " / ".join(account.splitlines()[:6])
        if re.search(r"Watchdog timeout|code=killed|code=dumped", account):
            raise BootTestFailure(f"the kiosk was ended {state['NRestarts']} times before its first slide: {told}")
        self.ok(f"first slide after {state['NRestarts']} restarts: {told}")

    # ---- the steps ------------------------------------------------------

    def boot(self):
        self.vm.start()
        self.vm.login(BOOT_SECONDS)
        self.figure("boot to the serial login", self.vm.seconds())
        wait_for("the first slide on screen", BOOT_SECONDS, self.slide_on_screen, 1.0)
        self.figure("boot to the first slide", self.vm.seconds())
        state = wait_for("the unit active", RESTART_SECONDS, lambda: self.active_with(()), 1.0)
        if not state["StatusText"].startswith("Showing slide"):
            raise BootTestFailure(f"the unit's status text is {state['StatusText']!r}")
        self.ok(f"{UNIT} active, status \"{state['StatusText']}\"")
        self.restarts_before_first_slide(state)
        cgroup = self.vm.must(f"systemctl show -p ControlGroup --value {UNIT}")
        # A process may end between the listing and the look (the session's
        # xrandr and xinput calls while it settles the outputs).
        processes = self.vm.must(
            f"for p in $(cat /sys/fs/cgroup{cgroup}/cgroup.procs); do cat /proc/$p/comm 2>/dev/null || :; done")
        if "taviro-kiosk" not in processes.split():
            raise BootTestFailure(f"the kiosk is not in the service's cgroup {cgroup}: {processes}")
        self.ok(f"the kiosk runs in the service's cgroup ({' '.join(processes.split())})")
        # An emulated box is slow, and its pings must still come in time.
        time.sleep(WATCHDOG_DWELL_SECONDS)
        later = self.unit()
        if later["InvocationID"] != state["InvocationID"] or later["ActiveState"] != "active":
            raise BootTestFailure(f"the kiosk did not stay up after its first frame: {later}")
        self.ok(f"still the same run {WATCHDOG_DWELL_SECONDS} s later (no missed watchdog ping)")
        return state

    def signal_kiosk(self, state, signal, what, seconds, journal_line):
        """Sends `signal` to the kiosk; waits for a new run on screen and the
        journal line (an extended regular expression) that says why."""
        since = time.monotonic()
        self.vm.must(f"pkill -{signal} -x taviro-kiosk")
        self.figure(what, self.wait_back(what, seconds, since, (state["InvocationID"],)))
        status, _ = self.vm.shell(f"journalctl -b -u 'taviro-kiosk*' --no-pager -o cat | grep -Eqi '{journal_line}'")
        if status != 0:
            raise BootTestFailure(f"{what}: no line matching '{journal_line}' in the journal")
        return self.unit()

    def kill(self, state):
        return self.signal_kiosk(state, "KILL", "kill -9 to the slide back", RESTART_SECONDS, "status 137")

    def hang(self, state):
        return self.signal_kiosk(state, "STOP", "SIGSTOP to the slide back (watchdog)", WATCHDOG_SECONDS,
                                 "watchdog timeout")

    def tap(self, x, y, double=False):
        """Taps the design's x, y where the panel shows it. The tablet's axes
        are the panel's own, as a touch screen's are; both sessions turn them
        with the panel (X11 through the pointers' matrix, Wayland through
        libinput's calibration)."""
        px, py = self.panel.to_screen(x, y)
        (self.vm.double_tap if double else self.vm.tap)(px, py)

    def type_exit_code(self):
        self.tap(*BADGE, double=True)
        # The dialog lays a barrier of black 54 % over the slide.
        wait_for("the exit dialog", 30, lambda: not self.slide_on_screen(), 0.5)
        for digit in self.code:
            self.tap(*key_position(digit))
            time.sleep(0.4)
        time.sleep(1.0)
        self.tap(*CONFIRM)

    def cursor_format_lines(self):
        return int(self.vm.must(f"journalctl -b -u 'taviro-kiosk*' --no-pager -o cat "
                                f"| grep -cF '{CURSOR_FORMAT_LINE}' || :") or 0)

    def exit_code(self, state):
        before = self.cursor_format_lines()
        self.type_exit_code()
        since = time.monotonic()
        ended = wait_for("the unit inactive after the exit code", RESTART_SECONDS,
                         lambda: (lambda s: s["ActiveState"] == "inactive" and s)(self.unit()), 0.5)
        if ended["Result"] != "success" or ended["ExecMainStatus"] != "0":
            raise BootTestFailure(f"after the exit code: {ended}")
        wait_for("a login prompt on tty1", 30, self.login_prompt_on_tty1, 0.5)
        self.figure("exit code to the login prompt on tty1", time.monotonic() - since)
        # Nothing brings it back by itself.
        time.sleep(8)
        after = self.unit()
        if after["ActiveState"] != "inactive" or after["InvocationID"] != state["InvocationID"]:
            raise BootTestFailure(f"the kiosk came back after the exit code: {after}")
        self.ok("inactive, status 0, not restarted, login prompt on tty1")
        after = self.cursor_format_lines()
        if after != before:
            raise BootTestFailure(f"the exit code's {len(self.code) + 3} taps logged {after - before} "
                                  f"'{CURSOR_FORMAT_LINE}' lines")
        self.ok(f"the exit code's {len(self.code) + 3} taps logged no '{CURSOR_FORMAT_LINE}' line "
                f"({after} in this boot)")
        since = time.monotonic()
        self.vm.must(f"systemctl start --no-block {UNIT}")
        seconds = self.wait_back("systemctl start", RESTART_SECONDS, since, (state["InvocationID"],))
        self.figure("systemctl start to the slide", seconds)
        return self.unit()

    def refused_settings(self, state):
        self.vm.must(f"cp -p {SETTINGS} /root/kiosk.conf.good && printf '[nonsense]\\n' >>{SETTINGS}")
        self.vm.must(f"systemctl restart --no-block {UNIT}")
        failed = wait_for("the unit failed on the refused file", RESTART_SECONDS,
                          lambda: (lambda s: s["ActiveState"] == "failed" and s)(self.unit()), 1.0)
        status = self.vm.shell(f"systemctl status --no-pager -l -n 20 {UNIT}")[1]
        if f"{SETTINGS}:" not in status:
            raise BootTestFailure(f"systemctl status does not name the file's line:\n{status}")
        line = next(l for l in status.splitlines() if f"{SETTINGS}:" in l)
        wait_for("a login prompt on tty1 after the refused file", 30, self.login_prompt_on_tty1, 0.5)
        time.sleep(5)
        again = self.unit()
        if again["ActiveState"] != "failed" or again["InvocationID"] != failed["InvocationID"]:
            raise BootTestFailure(f"the refused file is being retried: {again}")
        self.ok(f"failed, not retried, login prompt on tty1; status shows: {line.strip()}")
        self.vm.must(f"cp -p /root/kiosk.conf.good {SETTINGS}")
        since = time.monotonic()
        self.vm.must(f"systemctl restart --no-block {UNIT}")
        seconds = self.wait_back("restart after the fix", RESTART_SECONDS, since, (failed["InvocationID"],))
        self.figure("fixed file, restart to the slide", seconds)

    def gives_up(self, what, since, old_invocation):
        """Waits for the unit to end failed after the display server's tries
        in a row; returns its state and the launcher's summary line."""
        failed = wait_for(f"{what}: the unit failed", RESTART_SECONDS,
                          lambda: (lambda s: s["ActiveState"] == "failed" and s["InvocationID"] != old_invocation
                                   and s)(self.unit()), 1.0)
        self.figure(f"{what} to the unit failed", time.monotonic() - since)
        if failed["ExecMainStatus"] != "2" or failed["Result"] != "exit-code":
            raise BootTestFailure(f"{what}: the unit ended {failed}, not with status 2")
        # NRestarts counts the automatic restarts since the last start by hand.
        if int(failed["NRestarts"]) != DISPLAY_TRIES - 1:
            raise BootTestFailure(f"{what}: {int(failed['NRestarts']) + 1} starts, not {DISPLAY_TRIES}")
        # What a deployer types first: its last ten lines.
        status = self.vm.shell(f"systemctl status --no-pager -l {UNIT}")[1]
        summary = f"could not start on this output ({DISPLAY_TRIES} tries in a row): "
        line = next((l for l in status.splitlines() if summary in l), None)
        if line is None:
            raise BootTestFailure(f"{what}: systemctl status does not give the reason:\n{status}")
        return failed, line.split("taviro-kiosk-session: ", 1)[-1]

    def undrivable(self):
        """The Wayland session on an output its display server cannot drive."""
        self.vm.start()
        self.vm.login(BOOT_SECONDS)
        self.figure("boot to the serial login", self.vm.seconds())
        failed, summary = self.gives_up("boot", time.monotonic() - self.vm.seconds(), None)
        # cage's own lines, as wlroots wrote them, and the launcher's tries.
        journal = self.vm.must("journalctl -b -u 'taviro-kiosk*' --no-pager -o cat")
        errors = [l for l in journal.splitlines() if "[ERROR]" in l]
        if not errors:
            raise BootTestFailure(f"no error line of cage's in the journal:\n{journal[-3000:]}")
        tries = re.findall(r"before the kiosk started \(try (\d) of", journal)
        if tries != [str(n) for n in range(1, DISPLAY_TRIES)]:
            raise BootTestFailure(f"the launcher told the tries {tries}")
        if errors[-1].split("] ")[-1] not in summary:
            raise BootTestFailure(f"the summary '{summary}' does not give cage's last error '{errors[-1]}'")
        wait_for("a login prompt on tty1 after the display server gave up", 30, self.login_prompt_on_tty1, 0.5)
        time.sleep(GIVEN_UP_HOLD_SECONDS)
        again = self.unit()
        if again["ActiveState"] != "failed" or again["InvocationID"] != failed["InvocationID"]:
            raise BootTestFailure(f"the session that gave up came back: {again}")
        self.ok(f"failed after {DISPLAY_TRIES} starts, {len(errors)} error lines of cage's "
                f"(the last: {errors[-1]!r}), login prompt on tty1, not restarted in {GIVEN_UP_HOLD_SECONDS} s; "
                f"status shows: {summary}")
        # A deployer's restart counts the tries afresh.
        since = time.monotonic()
        self.vm.must(f"systemctl restart --no-block {UNIT}")
        failed, _ = self.gives_up("systemctl restart", since, failed["InvocationID"])
        wait_for("a login prompt on tty1 after the restart gave up", 30, self.login_prompt_on_tty1, 0.5)
        self.ok(f"systemctl restart: {DISPLAY_TRIES} tries again, failed, login prompt on tty1")

    def security(self):
        unit = f"taviro-kiosk-{self.session}.service"
        output = self.vm.must(f"systemd-analyze security --no-pager {unit}", 120)
        match = re.search(r"Overall exposure level for \S+: ([0-9.]+)", output)
        if not match:
            raise BootTestFailure(f"systemd-analyze security gave no overall exposure:\n{output}")
        exposure = float(match.group(1))
        print(f"boot-test: {self.name}: systemd-analyze security {unit}: {exposure}", flush=True)
        if exposure > EXPOSURE_AT_MOST:
            raise BootTestFailure(f"{unit} is exposed at {exposure}, above {EXPOSURE_AT_MOST}:\n{output}")
        self.ok(f"{unit} exposure {exposure} (at most {EXPOSURE_AT_MOST})")

    def box_state(self):
        """The unit's run, its main process, the VT in front and the boot."""
        output = self.vm.must(f"systemctl show -p ActiveState -p InvocationID -p MainPID {UNIT}; "
                              "echo Console=$(cat /sys/class/tty/tty0/active); "
                              "echo Boot=$(cat /proc/sys/kernel/random/boot_id)")
        return dict(line.split("=", 1) for line in output.splitlines() if "=" in line)

    def stays(self, what, before, seconds=KEY_SETTLE_SECONDS):
        """Fails as soon as the box is not as `before` within `seconds`: the
        same run of the kiosk, tty1 in front, no reboot; then a slide on
        screen."""
        deadline = time.monotonic() + seconds
        while True:
            now = self.box_state()
            if now != before:
                raise BootTestFailure(f"{what}: the box changed from {before} to {now}")
            if time.monotonic() > deadline:
                break
            time.sleep(0.5)
        wait_for(f"{what}: a slide on screen", 30, self.slide_on_screen, 0.5)

    def power_key_lines(self):
        return int(self.vm.must("journalctl -b -u systemd-logind --no-pager -o cat | grep -c 'Power key pressed' || :")
                   or 0)

    def display_server_holds(self, node):
        server = "Xorg" if self.session == "x11" else "cage"
        status, _ = self.vm.shell(f"ls -l /proc/$(pgrep -x -o {server})/fd | grep -q '/dev/input/{node}$'")
        return status == 0

    def keyboard(self, state):
        since = time.monotonic()
        sysrq = self.vm.must("cat /proc/sys/kernel/sysrq")
        if sysrq != "0":
            raise BootTestFailure(f"kernel.sysrq is {sysrq}")
        self.vm.plug_keyboard()
        node = wait_for("the USB keyboard's input device", 60, lambda: self.vm.shell(
            "grep -l 'USB Keyboard' /sys/class/input/event*/device/name 2>/dev/null | cut -d/ -f5")[1], 0.5)
        wait_for(f"the display server opening the keyboard ({node})", 60,
                 lambda: self.display_server_holds(node), 0.5)
        before = self.box_state()
        if before["Console"] != "tty1":
            raise BootTestFailure(f"{before['Console']} in front, not tty1")
        power_lines = self.power_key_lines()
        # A look after each key, and one wait after them all: what a key
        # changes stays changed (another run, another VT, another boot), so a
        # key that acts late is still caught, under the name of a later one.
        for what, chords in KEY_ATTACKS:
            for chord in chords:
                self.vm.press(*chord)
            self.stays(what, before, 0)
        self.stays("all the keys", before)
        # The key reached logind, which did nothing with it.
        wait_for("logind's line for the Power key", 10, lambda: self.power_key_lines() > power_lines, 0.5)
        consoles = self.vm.must("systemctl list-units --no-legend --plain --state=active "
                                "'getty@*' 'autovt@*' | awk '{ print $1 }'")
        if consoles:
            raise BootTestFailure(f"login prompts while the kiosk runs: {consoles}")
        self.ok(f"{' / '.join(what for what, _ in KEY_ATTACKS)}: the same run, tty1 in front, no getty")
        # The code typed on the keyboard into the open dialog, top row and
        # keypad, then confirmed with a tap: it must not open the exit.
        self.tap(*BADGE, double=True)
        wait_for("the exit dialog", 30, lambda: not self.slide_on_screen(), 0.5)
        for digit in self.code:
            self.vm.press(digit)
        for digit in self.code:
            self.vm.press(f"kp_{digit}")
        self.vm.press("ret")
        self.vm.press("kp_enter")
        time.sleep(0.5)
        self.tap(*CONFIRM)
        deadline = time.monotonic() + KEY_SETTLE_SECONDS
        while time.monotonic() < deadline:
            if self.box_state() != before:
                raise BootTestFailure(f"the code typed on the keyboard: the box changed to {self.box_state()}")
            time.sleep(0.5)
        # The dialog closes by itself after its countdown.
        wait_for("the slide back after the dialog's countdown", 60, self.slide_on_screen, 0.5)
        self.stays("the code typed on the keyboard", before, 0)
        self.ok("the code typed on the keyboard did not reach the keypad")
        # Events the kiosk's user writes into the input devices.
        power_lines = self.power_key_lines()
        written = self.vm.must(f"runuser -u {KIOSK_USER} -- perl -e '{INJECT_EVENTS}'")
        if not written:
            raise BootTestFailure(f"{KIOSK_USER} could write no input device")
        wait_for("logind's line for the written KEY_POWER", 10, lambda: self.power_key_lines() > power_lines, 0.5)
        self.stays("KEY_POWER and Alt+SysRq+B written by the kiosk's user", before)
        self.ok(f"KEY_POWER and Alt+SysRq+B written by {KIOSK_USER} into {' '.join(written.split())}: "
                f"logind logged the key, the same run, no reset")
        self.figure("the keyboard and the written events, all checked", time.monotonic() - since)
        return self.unit()

    def plant_hostile_home(self):
        self.vm.must(f"install -d -o {KIOSK_USER} -g {KIOSK_USER} {KIOSK_HOME}/.config "
                     f"{KIOSK_HOME}/.config/fontconfig {KIOSK_HOME}/.config/QtProject"
                     f" && printf '%s' '{HOSTILE_FONTS_CONF}' >{KIOSK_HOME}/.config/fontconfig/fonts.conf"
                     f" && printf '{HOSTILE_QT_LOGGING}' >{KIOSK_HOME}/.config/QtProject/qtlogging.ini"
                     f" && chown -R {KIOSK_USER}: {KIOSK_HOME}/.config")

    def hostile_home_ignored(self, state):
        """The run after the hostile files were planted draws with the
        kiosk's font and logs no flood."""
        fonts = self.vm.must("grep -o '/usr/share/fonts/[^ ]*NotoSansCJK[^ ]*' /proc/$(pgrep -x -o taviro-kiosk)/maps "
                             "| sort -u || :")
        if not fonts:
            raise BootTestFailure("the kiosk started after the hostile fonts.conf has no Noto CJK font loaded")
        qt_lines = int(self.vm.must(f"journalctl -b _SYSTEMD_INVOCATION_ID={state['InvocationID']} --no-pager -o cat "
                                    "| grep -c '^taviro-kiosk: qt\\.' || :") or 0)
        if qt_lines > QT_LINES_AT_MOST:
            raise BootTestFailure(f"the kiosk started after the hostile qtlogging.ini logged {qt_lines} lines of Qt's")
        self.ok(f"hostile fonts.conf and qtlogging.ini in {KIOSK_HOME}: the next run loads {' '.join(fonts.split())}, "
                f"{qt_lines} lines of Qt's in its journal")

    def user_signals(self, state, home=False):
        """Signals the kiosk's own user may send, and a status 0 or 2 it forges: a
        new run each time, and tty1 kept from its login prompt."""
        server = "Xorg" if self.session == "x11" else "cage"
        # A status 0 of its own making: the record the launcher reads, then
        # the kiosk and the shell that would have recorded its real status
        # killed. Only the checker's mark of an accepted code ends the unit.
        # Status 2 (a refused settings file) the same way: only root's own
        # check of the file, or its count of failed starts, ends the unit.
        def forged(status):
            return ("sh -c 'k=$(pgrep -x taviro-kiosk) && c=$(ps -o ppid= -p $k) && "
                    f"echo {status} >/run/taviro-kiosk/kiosk-exit-status && kill -KILL $c $k'")
        for what, command in (
                (f"SIGTERM from {KIOSK_USER} to the launcher", f"kill -TERM {self.unit_main_pid()}"),
                (f"SIGINT from {KIOSK_USER} to {server}", f"pkill -INT -x {server}"),
                (f"a status 0 forged by {KIOSK_USER}", forged(0)),
                (f"a status 2 forged by {KIOSK_USER}", forged(2))):
            since = time.monotonic()
            self.vm.must(f"runuser -u {KIOSK_USER} -- {command}")
            self.figure(f"{what} to the slide back", self.wait_back(what, RESTART_SECONDS, since,
                                                                    (state["InvocationID"],)))
            if self.vm.shell("systemctl is-active -q getty@tty1.service")[0] == 0:
                raise BootTestFailure(f"{what}: a login prompt on tty1")
            state = self.unit()
            if home:
                self.hostile_home_ignored(state)
                home = False
        if not self.journal_has("accepted no code: it comes back"):
            raise BootTestFailure("the forged status 0 left no line saying that the checker accepted no code")
        if not self.journal_has("ended with status 2, but its settings file is valid"):
            raise BootTestFailure("the forged status 2 left no line saying that the settings file is valid")
        return state

    def unit_main_pid(self):
        return self.vm.must(f"systemctl show -p MainPID --value {UNIT}")

    def journal_has(self, pattern):
        status, _ = self.vm.shell(f"journalctl -b -u 'taviro-kiosk*' --no-pager -o cat | grep -Eq '{pattern}'")
        return status == 0

    def replug(self, state):
        """A panel moved from the first connector to the second while the
        kiosk runs: nothing but the session turns the new output on, and the
        old one off once it is unplugged."""
        width, height = self.panel.width, self.panel.height
        since = time.monotonic()
        self.vm.plug_head(1, width, height)
        wait_for("the journal: the second output turned on", RESTART_SECONDS,
                 lambda: self.journal_has("connected: on at its preferred mode"), 1.0)
        wait_for("a slide on the second output", 60, lambda: self.slide_on_screen(head=1), 0.5)
        self.figure("second panel plugged in to a slide on it", time.monotonic() - since)
        since = time.monotonic()
        self.vm.plug_head(0, 0, 0)
        wait_for("the journal: the first output turned off", RESTART_SECONDS,
                 lambda: self.journal_has("disconnected: off"), 1.0)
        wait_for("a slide on the second output after the first went", 60,
                 lambda: self.slide_on_screen(head=1), 0.5)
        self.figure("first panel unplugged to its output off, the slide on the second", time.monotonic() - since)
        after = self.unit()
        if after["ActiveState"] != "active" or after["InvocationID"] != state["InvocationID"]:
            raise BootTestFailure(f"the kiosk did not stay up through the panels' move: {after}")
        lines = self.vm.must("journalctl -b -u 'taviro-kiosk*' --no-pager -o cat | grep -E 'connected: '")
        self.ok(f"same run of the kiosk; the session logged: {' / '.join(lines.splitlines())}")
        return after

    def journal_fields(self, selector):
        """MESSAGE and the TAVIRO_ fields of this boot's lines that match."""
        output = self.vm.must(f"journalctl -b --no-pager -o verbose {selector} | "
                              "grep -E '^ *(MESSAGE|TAVIRO_[A-Z_]+)=' || true")
        return [line.strip() for line in output.splitlines()]

    def exit_checker(self, state):
        since = time.monotonic()
        checker = "SYSLOG_IDENTIFIER=taviro-kiosk-exit-check"
        # The exit step's code was checked by the root-side checker, not the kiosk.
        accepted = self.journal_fields(f"{checker} TAVIRO_EVENT=exit-code-accepted")
        opened = self.journal_fields("SYSLOG_IDENTIFIER=taviro-kiosk TAVIRO_EVENT=exit-dialog-opened")
        if not accepted or not opened:
            raise BootTestFailure(f"no journal line of the exit code through the checker: accepted {accepted}, "
                                  f"opened {opened}")
        # The image's code was set with the tool's default: the secret file, root's alone.
        written = self.vm.must(f"stat -c '%U:%G %a' {SECRET}")
        if written != "root:root 600":
            raise BootTestFailure(f"taviro-kiosk-set-exit-code wrote {SECRET} as {written}")
        # An older box: the hash in kiosk.conf, no secret file; reconfiguring runs the postinst's move.
        hash_line = self.vm.must(f"grep -h codeHash {SECRET}")
        # (The shipped file's comments name the key too: only an active line counts.)
        active = f"grep -Eq '^[[:space:]]*codeHash' {SETTINGS}"
        self.vm.must(f"rm {SECRET} && sed -i '/^\\[exit\\]/a {hash_line}' {SETTINGS} && {active}")
        self.vm.must("DEBIAN_FRONTEND=noninteractive dpkg-reconfigure taviro-kiosk")
        if self.vm.shell(active)[0] == 0:
            raise BootTestFailure(f"the postinst left the hash in {SETTINGS}")
        owner = self.vm.must(f"stat -c '%U:%G %a' {SECRET} && grep -h codeHash {SECRET}")
        if owner.splitlines() != ["root:root 600", hash_line]:
            raise BootTestFailure(f"after the move, {SECRET}: {owner}")
        self.ok(f"a hash in kiosk.conf moved to {SECRET} (root:root 600) on reconfigure")
        # The kiosk's user: no hash anywhere it can read.
        if self.vm.shell(f"runuser -u {KIOSK_USER} -- cat {SECRET}")[0] == 0:
            raise BootTestFailure(f"the kiosk's user reads {SECRET}")
        readable = self.vm.shell(f"runuser -u {KIOSK_USER} -- grep -rsl -D skip argon2 /etc/taviro-kiosk /run "
                                 f"/var/lib/taviro-kiosk")[1]
        if readable:
            raise BootTestFailure(f"the kiosk's user reads a hash in: {readable}")
        socket = self.vm.must(f"stat -c '%U:%G %a %F' {CHECK_SOCKET}")
        if socket != f"root:{KIOSK_USER} 660 socket":
            raise BootTestFailure(f"the checker's socket: {socket}")
        if self.vm.shell(f"runuser -u nobody -- {SOCKET_BURST.format(count=1, path=CHECK_SOCKET, code='1111')}")[0] == 0:
            raise BootTestFailure("another user reaches the checker's socket")
        self.ok(f"the kiosk's user reads no hash; the socket is {socket}, closed to other users")
        # A burst of wrong codes as the kiosk's user, past the dialog: the checker's floor makes it wait.
        burst_since = time.monotonic()
        replies = self.vm.must(f"runuser -u {KIOSK_USER} -- "
                               f"{SOCKET_BURST.format(count=12, path=CHECK_SOCKET, code='1111')}").splitlines()
        self.figure("12 wrong codes on the socket", time.monotonic() - burst_since)
        if replies[:9] != [f"WRONG {n} 0" for n in range(1, 10)] or replies[9] != "WRONG 10 1000" \
                or not all(re.fullmatch(r"WAIT \d+", r) for r in replies[10:]):
            raise BootTestFailure(f"the checker answered the burst: {replies}")
        self.ok(f"the burst: {replies[0]} … {replies[9]}, then {replies[10]}")
        wrong = self.journal_fields(f"{checker} TAVIRO_EVENT=exit-wrong-code")
        waits = self.journal_fields(f"{checker} TAVIRO_EVENT=exit-caller-waits")
        if "TAVIRO_WRONG_IN_ROW=10" not in wrong or not waits:
            raise BootTestFailure(f"the journal's lines of the burst: wrong {wrong[-6:]}, waits {waits}")
        every = self.journal_fields(f"{checker} + SYSLOG_IDENTIFIER=taviro-kiosk")
        leaked = [line for line in every if "1111" in line or self.code in line]
        if leaked:
            raise BootTestFailure(f"digits in the journal: {leaked}")
        def count(fields):
            return sum(1 for field in fields if field.startswith("TAVIRO_EVENT="))
        self.ok(f"journal: {count(wrong)} exit-wrong-code lines, {count(waits)} exit-caller-waits, "
                f"no digits in {len(every)} fields")
        # The wait over, the right code starts the count again for the steps after this one.
        time.sleep(1.5)
        right = self.vm.must(SOCKET_BURST.format(count=1, path=CHECK_SOCKET, code=self.code))
        if right != "OK":
            raise BootTestFailure(f"the right code after the wait: {right}")
        exposure = self.vm.must("systemd-analyze security --no-pager taviro-kiosk-exit-check.service | tail -n 1")
        self.ok(f"checker unit: {exposure.strip()}")
        self.figure("checker step", time.monotonic() - since)

    # ---- opening hours --------------------------------------------------

    def panel_power(self):
        """The X server's DPMS state (X11) and every connected DRM connector's dpms."""
        xset = ""
        if self.session == "x11":
            dpms = self.vm.shell(f"runuser -u {KIOSK_USER} -- env DISPLAY=:0 XAUTHORITY={XAUTHORITY} xset q "
                                 "2>&1 | sed -n '/DPMS/,$p'")[1]
            self.last_dpms = " / ".join(line.strip() for line in dpms.splitlines())
            xset = next((line.strip() for line in dpms.splitlines() if "Monitor is" in line), "")
        connectors = self.vm.must("for c in /sys/class/drm/card*-*; do [ \"$(cat $c/status)\" = connected ] "
                                  "&& cat $c/dpms; done; :").split()
        return xset, connectors

    def dark(self):
        xset, connectors = self.panel_power()
        self.last_screen = self.vm.screendump()
        off = connectors and all(state == "Off" for state in connectors)
        x_off = self.session != "x11" or xset == "Monitor is Off"
        return (x_off and off and self.last_screen.is_dark()) and (xset, connectors)

    def lit(self):
        xset, connectors = self.panel_power()
        # Lit, the X server's DPMS is disabled again: xset names no monitor state.
        return xset != "Monitor is Off" and all(state == "On" for state in connectors) and \
            self.slide_on_screen() and (xset, connectors)

    def box_clock(self, when):
        """Sets the box's wall clock to `when` (date -s syntax), today."""
        self.vm.must(f"timedatectl set-ntp false 2>/dev/null; date -s '{when}' >/dev/null")

    def unit_cpu_seconds(self, seconds):
        def cpu():
            return int(self.vm.must(f"systemctl show -p CPUUsageNSec --value {UNIT}")) / 1e9
        start = cpu()
        time.sleep(seconds)
        return cpu() - start

    def minutes_before(self, hhmm, minutes, seconds=0):
        hh, mm = (int(n) for n in hhmm.split(":"))
        total = ((hh * 60 + mm) * 60 - minutes * 60 - seconds) % (24 * 3600)
        return f"{total // 3600:02d}:{total // 60 % 60:02d}:{total % 60:02d}"

    def cec_tv(self):
        """Makes vivid's HDMI input the TV (logical address 0) and logs what
        it receives; returns a function that reads the log's messages."""
        devices = self.vm.must("for d in /dev/cec*; do cec-ctl -d $d | grep -q 'Adapter Name.*vid-cap' "
                               "&& echo $d; done; :").split()
        if len(devices) != 1:
            raise BootTestFailure(f"vivid's HDMI input among the CEC adapters: {devices} "
                                  f"({self.vm.shell('ls -l /dev/cec* /proc/devices 2>&1; lsmod | grep vivid')[1]})")
        self.vm.must(f"cec-ctl -d {devices[0]} --tv >/dev/null")
        # Line-buffered, so that each message is in the file as it comes.
        self.vm.must(f"systemd-run -q --unit=taviro-test-tv -p StandardOutput=file:{CEC_TV_LOG} "
                     f"stdbuf -oL cec-ctl -d {devices[0]} --monitor")
        # Its report comes first, then it monitors; closing is minutes away.
        wait_for("the TV's monitor", 10, lambda: "Driver Info" in self.vm.shell(f"cat {CEC_TV_LOG}")[1], 0.5)

        def received():
            log = self.vm.shell(f"cat {CEC_TV_LOG}")[1]
            return re.findall(r"^\s*Received from .*?: ([A-Z_]+) \(0x", log, re.MULTILINE)
        return received

    def hours(self, state, closing, opening, cec=False):
        """`closing` and `opening` as HH:MM, an hour apart, every day."""
        tv = self.cec_tv() if cec else None

        def tv_got(what, message, count):
            """The messages the TV got, once `count` of `message` are among them."""
            try:
                return wait_for(what, 20, lambda: (lambda got: got.count(message) >= count and got)(tv()), 0.5)
            except BootTestFailure as error:
                said = self.vm.shell("journalctl -b --no-pager -o cat -u 'taviro-kiosk*' | "
                                     "grep -i -E 'cec|v4l' | tail -n 5")
                raise BootTestFailure(f"{error}; the TV received {tv()}; the kiosk said: {said[1]}")
        self.box_clock(self.minutes_before(closing, 2, 30))
        wait_for("the slides before closing", 10, self.lit, 1.0)
        open_cpu = self.unit_cpu_seconds(HOURS_CPU_SECONDS)
        since = time.monotonic()
        try:
            power = wait_for(f"the panel dark after {closing}", 150, self.dark, 1.0)
        except BootTestFailure as error:
            raise BootTestFailure(f"{error}; xset q: {getattr(self, 'last_dpms', '')}; DRM connectors: "
                                  f"{' '.join(self.panel_power()[1])}")
        closed_at = float(self.vm.must(f"date -d '{closing}' +%s"))
        self.figure("the closing time to a dark panel", float(self.vm.must("date +%s.%N")) - closed_at)
        self.ok(f"closed: {power[0] or 'no X server'}, DRM connectors {' '.join(power[1])}, the screendump dark "
                f"({'black' if self.last_screen.is_black() else 'QEMU: the output is not active'})")
        status = self.unit()["StatusText"]
        if not status.startswith(f"Closed until ") or not status.endswith(opening):
            raise BootTestFailure(f"the unit's status text while closed is {status!r}")
        event = self.vm.must("journalctl -b --no-pager -o export TAVIRO_EVENT=closed | grep -a '^TAVIRO_UNTIL='")
        self.ok(f"status \"{status}\", journal TAVIRO_EVENT=closed {event.splitlines()[-1]}")
        closed_cpu = self.unit_cpu_seconds(HOURS_CPU_SECONDS)
        print(f"boot-test: {self.name}: the unit's CPU over {HOURS_CPU_SECONDS} s: open {open_cpu:.2f} s, "
              f"closed {closed_cpu:.2f} s", flush=True)
        if closed_cpu >= open_cpu:
            raise BootTestFailure("the closed kiosk took as much CPU as the open one")
        if self.unit()["InvocationID"] != state["InvocationID"]:
            raise BootTestFailure("closing restarted the unit")
        if tv:
            got = tv_got("the TV sent to standby over HDMI-CEC", "STANDBY", 1)
            if "IMAGE_VIEW_ON" in got:
                raise BootTestFailure(f"the TV got {got} before the tap, not Standby alone")
            self.ok(f"HDMI-CEC at closing, the TV received: {' '.join(got)}")
        # A tap lights the slides for a minute.
        self.tap(540, 960)
        tapped = time.monotonic()
        wait_for("the slides after a tap", 20, self.lit, 0.5)
        self.figure("a tap to the slides on screen", time.monotonic() - tapped)
        if tv:
            got = tv_got("the TV woken by the tap over HDMI-CEC", "IMAGE_VIEW_ON", 1)
            self.ok(f"HDMI-CEC after the tap, the TV received: {' '.join(got)}")
        time.sleep(max(0.0, tapped + 50 - time.monotonic()))
        # A slide in its movement is no slide at rest: a few looks.
        wait_for("the slides still on screen 50 s after the tap", 4, self.lit, 0.25)
        if time.monotonic() - tapped > 56:
            raise BootTestFailure("the look 50 s after the tap came too late to tell")
        wait_for("the panel dark again after the tap's minute", 40, self.dark, 1.0)
        self.figure("a tap to a dark panel again", time.monotonic() - tapped)
        if tv:
            tv_got("the TV sent to standby again after the tap's minute", "STANDBY", 2)
        # Across opening: the first slide within 5 s of the box's clock at the opening time.
        # Far enough ahead for the minute's look to see it before opening.
        self.box_clock(self.minutes_before(opening, 1, 30))
        opening_at = float(self.vm.must(f"date -d '{opening}' +%s"))
        wait_for("the panel lit after opening", 150, self.lit, 0.25)
        late = float(self.vm.must("date +%s.%N")) - opening_at
        if late < 0:
            raise BootTestFailure(f"the panel was lit {-late:.1f} s before opening")
        shown = slide_shown(self.last_screen, self.panel)
        self.figure("the opening time to the slide on screen (with the look)", late)
        if late > OPENING_SECONDS:
            raise BootTestFailure(f"the slide came {late:.1f} s after opening (at most {OPENING_SECONDS})")
        if shown != 0:
            raise BootTestFailure(f"at opening slide {shown} was on screen, not the first")
        if self.unit()["InvocationID"] != state["InvocationID"]:
            raise BootTestFailure("opening restarted the unit")
        self.ok("opened: the first slide, the same run")
        if tv:
            got = tv_got("the TV woken at opening over HDMI-CEC", "IMAGE_VIEW_ON", 2)
            if got.count("ACTIVE_SOURCE") < 2:
                raise BootTestFailure(f"the TV got no Active Source with each Image View On: {got}")
            if got.count("STANDBY") != 2:
                raise BootTestFailure(f"the TV got Standby {got.count('STANDBY')} times, not at closing and "
                                      f"after the tap's minute only: {got}")
            # Every command went through: no failure, nor a missing adapter.
            said = self.vm.shell("journalctl -b --no-pager -o cat -u 'taviro-kiosk*' | grep 'HDMI-CEC'")[1]
            if said.strip():
                raise BootTestFailure(f"the kiosk said of HDMI-CEC: {said}")
            self.ok(f"HDMI-CEC at opening, the TV received in all: {' '.join(got)}; the kiosk's journal has no "
                    f"HDMI-CEC line")

    def sample(self, process):
        """Resident KiB, proportional KiB, threads and open files of the
        oldest process named `process`."""
        output = self.vm.must(
            f"p=$(pgrep -o -x {process}); grep -E '^(VmRSS|Threads):' /proc/$p/status | tr -s ' \t' ' '; "
            f"grep '^Pss:' /proc/$p/smaps_rollup | tr -s ' '; echo Fds: $(ls /proc/$p/fd | wc -l)")
        fields = dict(line.split(":", 1) for line in output.splitlines() if ":" in line)
        return {key: int(value.split()[0]) for key, value in fields.items()}

    def soak(self, state, minutes):
        """One run, sampled each minute for `minutes`; the dialog opened and
        left to its countdown every ten, as a technician's visit would."""
        display_server = {"x11": "Xorg", "wayland": "cage"}[self.session]
        samples = []
        started = time.monotonic()
        for minute in range(minutes + 1):
            while time.monotonic() - started < minute * 60:
                time.sleep(1.0)
            now = self.unit()
            if now["InvocationID"] != state["InvocationID"] or now["ActiveState"] != "active":
                raise BootTestFailure(f"soak: the run ended after {minute} minutes: {now}")
            kiosk, server = self.sample("taviro-kiosk"), self.sample(display_server)
            samples.append((minute, kiosk, server))
            print(f"boot-test: {self.name}: soak {minute:4d} min: kiosk rss {kiosk['VmRSS'] / 1024:6.1f} MiB "
                  f"pss {kiosk['Pss'] / 1024:6.1f} MiB threads {kiosk['Threads']} fds {kiosk['Fds']}; "
                  f"{display_server} rss {server['VmRSS'] / 1024:6.1f} MiB pss {server['Pss'] / 1024:6.1f} MiB "
                  f"threads {server['Threads']} fds {server['Fds']}", flush=True)
            if minute % 10 == 5:
                self.tap(*BADGE, double=True)
                for digit in "12":
                    time.sleep(0.4)
                    self.tap(*key_position(digit))
        if not self.slide_on_screen():
            raise BootTestFailure("soak: no slide on screen at the end")
        for who, index in (("kiosk", 1), (display_server, 2)):
            self.soak_summary(who, [(sample[0], sample[index]["VmRSS"] / 1024) for sample in samples])
        return state

    def soak_summary(self, who, points):
        """The first quarter hour's growth, then the trend of the rest (a
        least-squares line, MiB an hour) and its range."""
        first = points[0][1]
        settled = [(m, v) for m, v in points if m >= 15] or points
        at15 = settled[0][1]
        n = len(settled)
        mean_m = sum(m for m, _ in settled) / n
        mean_v = sum(v for _, v in settled) / n
        spread = sum((m - mean_m) ** 2 for m, _ in settled) or 1.0
        slope = sum((m - mean_m) * (v - mean_v) for m, v in settled) / spread * 60
        low, high = min(v for _, v in settled), max(v for _, v in settled)
        print(f"boot-test: {self.name}: soak {who}: {first:.1f} MiB at start, {at15:.1f} MiB at 15 min; "
              f"from 15 to {points[-1][0]} min {low:.1f}-{high:.1f} MiB, trend {slope:+.2f} MiB/h", flush=True)

    def stop(self):
        since = time.monotonic()
        self.vm.must(f"systemctl stop {UNIT}")
        wait_for("a login prompt on tty1 after systemctl stop", 30, self.login_prompt_on_tty1, 0.5)
        self.figure("systemctl stop to the login prompt on tty1", time.monotonic() - since)

    def upgrade(self, state, package, version):
        """apt upgrades the package while the kiosk runs, as an unattended
        upgrade does (no terminal, stdin closed, no frontend to ask with):
        status 0, and the package's postinst restarts the session, so that
        the slide is back from the new binary (not the deleted old one) and
        the journal names the new version; the checker runs the new binary
        too when it runs. The exit step after this one checks the code."""
        since = time.monotonic()
        status, output = self.vm.shell(
            f"DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends {package} </dev/null 2>&1",
            UPGRADE_APT_SECONDS)
        if status != 0:
            raise BootTestFailure(f"apt-get install {package} ended with status {status}: {output[-1500:]}")
        self.figure("apt upgrade", time.monotonic() - since)
        installed = self.vm.must("dpkg-query -W -f '${Version}' taviro-kiosk")
        if installed != version:
            raise BootTestFailure(f"after the upgrade dpkg has taviro-kiosk {installed}, not {version}")
        since = time.monotonic()
        new = wait_for("the upgraded session active", UPGRADE_BACK_SECONDS,
                       lambda: self.active_with((state["InvocationID"],)), 0.5)
        wait_for("a slide on screen after the upgrade", UPGRADE_BACK_SECONDS, self.slide_on_screen, 0.5)
        self.figure("upgrade's end to the slide back", time.monotonic() - since)

        def new_binaries():
            cgroup = self.vm.must(f"systemctl show -p ControlGroup --value {UNIT}")
            return self.vm.must(
                f"for p in $(cat /sys/fs/cgroup{cgroup}/cgroup.procs); do "
                f"[ \"$(cat /proc/$p/comm 2>/dev/null)\" = taviro-kiosk ] && readlink /proc/$p/exe; done; :")
        exe = wait_for("the kiosk of the new run", UPGRADE_BACK_SECONDS, new_binaries, 0.5)
        if exe.split() != ["/usr/bin/taviro-kiosk"]:
            raise BootTestFailure(f"after the upgrade the session's kiosk runs {exe!r}")
        line = f"taviro-kiosk: version {version} starts"
        wait_for(f"the journal line '{line}'", UPGRADE_BACK_SECONDS, lambda: self.vm.shell(
            f"journalctl -b -u 'taviro-kiosk*' --no-pager -o cat | grep -qF '{line}'")[0] == 0, 0.5)
        checker = self.vm.must("pid=$(systemctl show -p MainPID --value taviro-kiosk-exit-check.service); "
                               "[ \"$pid\" = 0 ] || readlink /proc/$pid/exe; :")
        if "(deleted)" in checker:
            raise BootTestFailure(f"after the upgrade the exit-code checker still runs {checker}")
        self.ok(f"upgraded to {version} with apt, status 0: the new run's kiosk is {exe.strip()}, "
                f"the journal says '{line}', the checker {checker.strip() or 'starts on the next check'}")
        return self.unit()

    # ---- a fleet box ------------------------------------------------------

    def package_versions(self):
        """Every package's version and dpkg state (ii, iU, ...), by name."""
        output = self.vm.must("dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n'")
        return {name: rest.strip() for name, rest in (line.split(" ", 1) for line in output.splitlines())}

    def kiosk_binary(self):
        """What the running kiosk executes: its /proc/PID/exe, that file's
        inode, the inode of the package's binary now, and the version the
        running file reports."""
        output = self.vm.must(f"p=$(pgrep -x -o taviro-kiosk) && readlink /proc/$p/exe && stat -L -c %i /proc/$p/exe "
                              f"&& stat -c %i {KIOSK_BINARY} && /proc/$p/exe --version")
        exe, running, packaged, version = output.splitlines()[-4:]
        return {"exe": exe, "running": running, "packaged": packaged, "version": version.split()[-1]}

    def wait_new_binary(self, what, newer):
        """Waits for the kiosk on screen to run the package's binary of
        version `newer`: not a file that the upgrade deleted."""
        def on_it():
            status, _ = self.vm.shell("pgrep -x taviro-kiosk")
            if status != 0:
                return None
            binary = self.kiosk_binary()
            return binary["exe"] == KIOSK_BINARY and binary["running"] == binary["packaged"] and \
                binary["version"] == newer and binary
        try:
            binary = wait_for(f"{what}: the kiosk on the new binary", RESTART_SECONDS, on_it, 2.0)
        except BootTestFailure as error:
            raise BootTestFailure(f"{error}: it runs {self.kiosk_binary()}")
        wait_for(f"{what}: a slide on screen", 60, self.slide_on_screen, 0.5)
        self.ok(f"{what}: the slide on the new binary ({binary['exe']}, version {binary['version']})")

    def follows_repository(self, newer):
        mount = self.vm.must(f"findmnt -n -o SOURCE,FSTYPE,OPTIONS {FLEET_MOUNT}")
        if "ro" not in mount.split()[-1].split(","):
            raise BootTestFailure(f"the repository's stick is mounted {mount}")
        self.vm.must("apt-get update -q", 300)
        candidate = self.vm.must(f"apt-cache policy {PACKAGE} | awk '$1 == \"Candidate:\" {{ print $2 }}'")
        if candidate != newer:
            raise BootTestFailure(f"apt's candidate for {PACKAGE} is {candidate!r}, not {newer}")
        calendar = self.vm.must("systemctl show -p TimersCalendar --value apt-daily-upgrade.timer")
        if UPGRADE_CALENDAR not in calendar:
            raise BootTestFailure(f"apt-daily-upgrade.timer's calendar: {calendar}")
        self.ok(f"the stick at {FLEET_MOUNT} ({mount}), apt's candidate {newer}, "
                f"the upgrade timer at {UPGRADE_CALENDAR.split('=', 1)[1]}")

    def unattended_upgrade(self, what):
        since = time.monotonic()
        output = self.vm.must("unattended-upgrade -v 2>&1", UPGRADE_SECONDS)
        self.figure(what, time.monotonic() - since)
        return output

    def fleet_upgrade(self, state, newer):
        """unattended-upgrade takes the newer version while the kiosk runs."""
        before = self.package_versions()
        secret = self.vm.must(f"sha256sum {SECRET}")
        old = self.kiosk_binary()
        self.follows_repository(newer)
        log = self.unattended_upgrade("unattended-upgrade -v with the kiosk running")
        after = self.package_versions()
        if after.get(PACKAGE) != f"{newer} ii":
            raise BootTestFailure(f"after unattended-upgrade, {PACKAGE} is {after.get(PACKAGE)}:\n{log[-3000:]}")
        changed = sorted(name for name in before.keys() | after.keys()
                         if name != PACKAGE and before.get(name) != after.get(name))
        if changed:
            raise BootTestFailure("unattended-upgrade changed packages nobody asked for: " +
                                  ", ".join(f"{n} {before.get(n)} -> {after.get(n)}" for n in changed))
        if FLEET_EXTRA in after:
            raise BootTestFailure(f"unattended-upgrade installed {FLEET_EXTRA}")
        self.ok(f"{PACKAGE} {before[PACKAGE].split()[0]} -> {newer}; the other {len(before) - 1} packages as they "
                f"were, {FLEET_EXTRA} (in the repository) not installed")
        if self.vm.shell(f"grep -qx '{FLEET_PHONE}' {SETTINGS}")[0] != 0:
            raise BootTestFailure(f"the upgrade lost the deployer's '{FLEET_PHONE}' in {SETTINGS}")
        if self.vm.must(f"sha256sum {SECRET}") != secret:
            raise BootTestFailure(f"the upgrade changed {SECRET}")
        self.ok(f"'{FLEET_PHONE}' kept in {SETTINGS}, {SECRET} unchanged")
        self.wait_new_binary("after the upgrade", newer)
        if self.kiosk_binary()["running"] == old["running"]:
            raise BootTestFailure(f"the kiosk still runs the old file (inode {old['running']})")
        return self.unit()

    def reboot_after_cut(self, what):
        """Boots the box again after a cut: the slide back, the unit active,
        no failed unit, the root file system writable."""
        since = time.monotonic()
        self.vm.start()
        self.vm.login(BOOT_SECONDS)
        wait_for(f"{what}: the first slide", BOOT_SECONDS, self.slide_on_screen, 1.0)
        slide_at = self.vm.seconds()
        state = wait_for(f"{what}: the unit active", RESTART_SECONDS, lambda: self.active_with(()), 1.0)
        failed = self.vm.must("systemctl --failed --plain --no-legend --no-pager")
        if failed:
            raise BootTestFailure(f"{what}: failed units after the boot:\n{failed}")
        options = self.vm.must("findmnt -n -o OPTIONS /")
        if not options.startswith("rw"):
            raise BootTestFailure(f"{what}: the root is mounted {options}")
        self.figure(f"{what}: boot to the slide, no failed unit", time.monotonic() - since)
        return state, slide_at

    def cut_after_exit_code(self):
        """The power cut the moment taviro-kiosk-set-exit-code says it wrote the code."""
        start = self.vm.send(f"echo {POWER_CODE} | taviro-kiosk-set-exit-code")
        self.vm.wait_console(r"The exit code hash was written to", 120, start)
        self.vm.cut_power()
        self.reboot_after_cut("cut as the exit-code tool said written")
        def check(code):
            return self.vm.must(SOCKET_BURST.format(count=1, path=CHECK_SOCKET, code=code))
        old, new = check(self.code), check(POWER_CODE)
        if not old.startswith("WRONG") or new != "OK":
            raise BootTestFailure(f"after the cut the checker answers the old code {old!r} and the new one {new!r}")
        self.ok(f"the code set just before the cut is in force: the checker answers {new} to it, {old} to the old one")
        self.code = POWER_CODE

    def cut_in_upgrade(self, newer, stage):
        """The power cut while dpkg unpacks (`stage` unpack) or configures
        (configure) the new version; then the next unattended run, the box's
        own apt-daily-upgrade service, must repair and finish it."""
        self.vm.must("apt-get update -q", 300)
        # dpkg's state of the package polled beside the run: iH (half-
        # installed) while it unpacks the new files, then the new version iU
        # (unpacked) and iF (half-configured) until it is configured. (The
        # old version is iF while its prerm runs, before the unpacking.)
        states = {"unpack": "iH*", "configure": f"i[UF]?{newer}"}[stage]
        self.vm.must("systemd-run -q --unit=fleet-upgrade unattended-upgrade -v")
        watch = (f"while :; do s=$(dpkg-query -W -f='${{db:Status-Abbrev}}${{Version}}' {PACKAGE}); "
                 f"case $s in 'ii '*) ;; {states}) printf '@@%s:%s@@\\n' dpkg \"$s\"; break;; esac; "
                 "[ \"$(systemctl show -p ActiveState --value fleet-upgrade)\" = active ] "
                 "|| { printf '@@%s:ended at %s@@\\n' dpkg \"$s\"; break; }; done")
        start = self.vm.send(watch)
        seen = self.vm.wait_console(r"@@dpkg:([^@]*)@@", UPGRADE_SECONDS, start).group(1).decode()
        if seen.startswith("ended"):
            raise BootTestFailure(f"the upgrade {seen} before the watch saw dpkg {stage} the package")
        self.vm.cut_power()
        self.reboot_after_cut(f"cut with {PACKAGE} at '{seen}'")
        audit = self.vm.shell("dpkg --audit")[1]
        self.ok(f"the kiosk back after the cut; dpkg --audit: {' / '.join(audit.splitlines()[:3]) or '(clean)'}")
        since = time.monotonic()
        self.vm.must("systemctl start apt-daily-upgrade.service", UPGRADE_SECONDS)
        self.figure("the next unattended run (apt-daily-upgrade.service)", time.monotonic() - since)
        log = self.vm.must("cat /var/log/unattended-upgrades/unattended-upgrades.log")
        audit = self.vm.shell("dpkg --audit")[1]
        version = self.package_versions().get(PACKAGE)
        if audit or version != f"{newer} ii":
            raise BootTestFailure(f"after the next unattended run: {PACKAGE} {version}, dpkg --audit: {audit}\n"
                                  f"{log[-3000:]}")
        fixed = [line for line in log.splitlines() if "dpkg" in line and "correct" in line]
        self.ok(f"the next unattended run repaired it: {PACKAGE} {newer} installed, dpkg --audit clean"
                f"{' (' + fixed[-1].strip() + ')' if fixed else ''}")
        self.wait_new_binary("after the repair", newer)

    def random_cuts(self, rng, slide_at):
        for n in range(1, RANDOM_CUTS + 1):
            # Spread over the boot, the first frame and the run after it,
            # counted from the emulator's start.
            at = rng.uniform(1.0, slide_at + RANDOM_CUT_RUN_SECONDS)
            if self.vm.seconds() >= at:
                # The checks of the boot before took this boot past that
                # instant: a fresh boot after a clean power-off.
                self.vm.send("systemctl poweroff")
                self.vm.wait_powered_off(180)
                self.vm.start()
            time.sleep(max(0.0, at - self.vm.seconds()))
            when = "before the first slide" if at < slide_at else "after the first slide"
            self.vm.cut_power()
            _, slide_at = self.reboot_after_cut(f"cut {n} of {RANDOM_CUTS} at {at:.1f} s ({when})")

    def clean_file_system(self):
        self.vm.send("systemctl poweroff")
        self.vm.wait_powered_off(180)
        result = subprocess.run(["e2fsck", "-fn", self.vm.image], capture_output=True, text=True)
        if result.returncode != 0:
            raise BootTestFailure(f"e2fsck -fn after the cuts: status {result.returncode}\n{result.stdout}{result.stderr}")
        self.ok(f"after the cuts and a clean power-off, e2fsck -fn: {result.stdout.strip().splitlines()[-1]}")

    def power(self, newer):
        seed = int(os.environ.get("BOOT_SEED") or random.SystemRandom().randrange(1 << 32))
        print(f"boot-test: {self.name}: the cuts' seed: BOOT_SEED={seed}", flush=True)
        rng = random.Random(seed)
        self.cut_after_exit_code()
        # One upgrade to cut: while dpkg unpacks or while it configures.
        self.cut_in_upgrade(newer, rng.choice(("unpack", "configure")))
        # The first boot's instant of its first slide: the cuts fall on either side of it.
        slide_at = next(seconds for name, seconds in self.figures if name == "boot to the first slide")
        self.random_cuts(rng, slide_at)
        self.clean_file_system()

    def report_failure(self, error):
        print(f"boot-test: {self.name}: FAILED: {error}", file=sys.stderr)
        try:
            for command in (f"systemctl status --no-pager -l -n 0 {UNIT}",
                            # What the service manager did with the unit (starts, watchdog, restarts),
                            # which the session's own chatter would push out of the lines below.
                            "journalctl -b --no-pager -o short-monotonic -n 40 -u 'taviro-kiosk*' _PID=1",
                            "journalctl -b --no-pager -o short-monotonic -n 80 "
                            "-u 'taviro-kiosk*' -u seatd -u getty@tty1"):
                print(f"---- {command}", file=sys.stderr)
                print(self.vm.shell(command, 60)[1], file=sys.stderr)
        except BootTestFailure as more:
            print(f"(the box did not answer: {more})", file=sys.stderr)
        if self.last_screen:
            print(f"boot-test: the last screendump: {self.last_screen.path}", file=sys.stderr)
        print(f"boot-test: the serial console: {self.vm.console_log_path}", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--session", required=True)
    parser.add_argument("--image", required=True)
    parser.add_argument("--kernel", required=True)
    parser.add_argument("--initrd", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--code", required=True)
    parser.add_argument("--display", choices=sorted(KioskVm.DISPLAYS), default="vga")
    parser.add_argument("--steps", default="security,keys,home,signals,kill,hang,exit,settings,stop")
    parser.add_argument("--screen", default="1080x1920", help="the output's size, WxH")
    parser.add_argument("--rotate", type=int, choices=(0, 90, 180, 270), default=0,
                        help="the [display] rotate the box's settings file holds")
    parser.add_argument("--closing", help="the hours' closing time, HH:MM (the hours step)")
    parser.add_argument("--opening", help="the hours' opening time, HH:MM (the hours step)")
    parser.add_argument("--cec", action="store_true",
                        help="the box has vivid's HDMI-CEC bus: the hours step checks what its TV received")
    parser.add_argument("--name", help="how the figures name this box (default: the session)")
    parser.add_argument("--arch", choices=sorted(MACHINES), default="amd64", help="the box's Debian architecture")
    parser.add_argument("--upgrade", help="the package the upgrade step installs, a path in the box")
    parser.add_argument("--upgrade-version", help="its version")
    parser.add_argument("--repository", help="a fleet box's second disk: the signed repository")
    parser.add_argument("--newer", help="the version of the package that the repository holds")
    options = parser.parse_args()
    width, height = (int(n) for n in options.screen.split("x"))
    panel = Panel(width, height, options.rotate)
    vm = KioskVm(options.work, options.image, options.kernel, options.initrd, options.display, (width, height),
                 arch=options.arch, drives=[options.repository] if options.repository else [])
    check = SessionCheck(vm, options.session, options.code, panel, options.name)
    try:
        steps = options.steps.split(",")
        if steps == ["undrivable"]:
            check.undrivable()
            return 0
        state = check.boot()
        if "security" in steps:
            check.security()
        if "keys" in steps:
            state = check.keyboard(state)
        if "home" in steps:
            check.plant_hostile_home()
        if "signals" in steps:
            state = check.user_signals(state, home="home" in steps)
        if "kill" in steps:
            state = check.kill(state)
        if "hang" in steps:
            state = check.hang(state)
        if "upgrade" in steps:
            state = check.upgrade(state, options.upgrade, options.upgrade_version)
        if "fleet" in steps:
            state = check.fleet_upgrade(state, options.newer)
        if "power" in steps:
            check.power(options.newer)
        if "exit" in steps:
            state = check.exit_code(state)
        if "checker" in steps:
            check.exit_checker(state)
        if "replug" in steps:
            state = check.replug(state)
        if "hours" in steps:
            check.hours(state, options.closing, options.opening, options.cec)
        if "soak" in steps:
            state = check.soak(state, int(os.environ.get("BOOT_SOAK_MINUTES", "180")))
        if "settings" in steps:
            check.refused_settings(state)
        if "stop" in steps:
            check.stop()
    except BootTestFailure as error:
        check.report_failure(error)
        return 1
    finally:
        vm.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
