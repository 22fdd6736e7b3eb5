"""A booted kiosk box under QEMU, as the boot test drives it.

The machine (a PC, or an Arm virt board for an arm64 box) boots a disk image
with the kernel and initramfs of that image, shows its screen on an emulated
output of a given size, takes touches from a virtual USB tablet, and gives a
root shell on its first serial port.
Everything here waits for a condition with a deadline; nothing sleeps and
then looks once.
"""

import json
import os
import re
import socket
import subprocess
import threading
import time

# The design the kiosk draws: a portrait window of this size in logical pixels.
DESIGN_WIDTH = 1080
DESIGN_HEIGHT = 1920

# The slides' backgrounds, in carousel order, and where they are sampled:
# nothing else of any slide is drawn on that row.
SLIDE_BACKGROUNDS = [(0x31, 0x1B, 0x92), (0x1A, 0x23, 0x7E), (0x26, 0x32, 0x38), (0x00, 0x69, 0x5C)]
SLIDE_SAMPLES = [(10, 1600), (200, 1600), (1070, 1600)]
COLOUR_TOLERANCE = 12

# QEMU's absolute pointer axes run over this range whatever the screen's size.
TABLET_MAX = 0x7FFF

# The emulator's nice value: ahead of a host's ordinary work (0).
BOX_NICE = -10


class BootTestFailure(Exception):
    pass


class Screen:
    """One screendump: a PPM image of the emulated output."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise BootTestFailure(f"{path}: not an 8-bit PPM image")
        self.path = path
        self.width = int(fields[1])
        self.height = int(fields[2])
        self._pixels = data[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._pixels[i:i + 3])

    def is_black(self):
        return not any(self._pixels[::997])

    def is_dark(self):
        """Black, or black but for the grey line QEMU draws where the guest
        has turned the output off ("Display output is not active.")."""
        if self.is_black():
            return True
        grey = bytes((170, 170, 170))
        lit = [self._pixels[i:i + 3] for i in range(0, len(self._pixels), 3) if any(self._pixels[i:i + 3])]
        return len(lit) < self.width * self.height // 1000 and all(pixel == grey for pixel in lit)


def colour_near(actual, expected, tolerance=COLOUR_TOLERANCE):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Panel:
    """Where the kiosk's design lands on an output of `width` x `height`
    (as the panel scans it) turned by `rotation` degrees for a panel mounted
    that far clockwise: the kiosk fits the design to the turned output at the
    largest ratio, centred at whole logical pixels, and the output turns the
    picture the other way."""

    def __init__(self, width=DESIGN_WIDTH, height=DESIGN_HEIGHT, rotation=0):
        self.width, self.height, self.rotation = width, height, rotation
        self.upright = (height, width) if rotation % 180 else (width, height)
        up_w, up_h = self.upright
        self.ratio = min(up_w / DESIGN_WIDTH, up_h / DESIGN_HEIGHT)
        window_w, window_h = round(up_w / self.ratio), round(up_h / self.ratio)
        self.origin = ((window_w - DESIGN_WIDTH) // 2 * self.ratio, (window_h - DESIGN_HEIGHT) // 2 * self.ratio)

    def upright_point(self, x, y):
        """The design's point x, y on the upright (turned) output."""
        return self.origin[0] + x * self.ratio, self.origin[1] + y * self.ratio

    def to_screen(self, x, y):
        """The output pixel, as the panel scans it, that shows the design's point x, y."""
        u, v = self.upright_point(x, y)
        up_w, up_h = self.upright
        turned = {0: (u, v), 90: (v, up_w - 1 - u), 180: (up_w - 1 - u, up_h - 1 - v), 270: (up_h - 1 - v, u)}
        px, py = turned[self.rotation]
        return int(px), int(py)


def slide_shown(screen, panel=None):
    """The number of the slide resting whole on the screen, or None."""
    panel = panel or Panel()
    if (screen.width, screen.height) != (panel.width, panel.height):
        return None
    for number, background in enumerate(SLIDE_BACKGROUNDS):
        if all(colour_near(screen.pixel(*panel.to_screen(x, y)), background) for x, y in SLIDE_SAMPLES):
            return number
    return None


# The boxes' machines, by Debian architecture: the emulator, its machine and
# the serial port the kernel's console and the root shell are on. The Arm
# virt board has no display of its own, only the PCI GPU it is given.
MACHINES = {
    "amd64": ("qemu-system-x86_64", ["-machine", "q35"], "ttyS0"),
    "arm64": ("qemu-system-aarch64", ["-machine", "virt", "-cpu", "cortex-a72"], "ttyAMA0"),
}


class KioskVm:
    # The emulated outputs: the standard VGA card (bochs-drm in the guest), and
    # virtio-gpu, whose driver imports buffers between devices (PRIME), which
    # the Wayland compositor's DRM backend requires of every output.
    DISPLAYS = {
        "vga": "VGA,edid=on,xres={width},yres={height},vgamem_mb=64",
        "virtio": "virtio-gpu-pci,edid=on,xres={width},yres={height}",
        # Two connectors, the second empty at boot. A head is plugged in or
        # out through a VNC server of its own: a client's SetDesktopSize
        # becomes the head's mode (0 x 0: nothing connected), and the guest
        # gets a hotplug event, as from a panel's cable.
        "virtio-2": "virtio-gpu-pci,id=gpu,max_outputs=2,edid=on,xres={width},yres={height}",
    }
    HEADS = {"vga": 1, "virtio": 1, "virtio-2": 2}

    def __init__(self, work_dir, image, kernel, initrd, display="vga", screen=(DESIGN_WIDTH, DESIGN_HEIGHT),
                 memory_mb=2048, arch="amd64", drives=()):
        self.arch = arch
        # Further disks, vdb on: a fleet box's repository.
        self.drives = list(drives)
        self.work_dir = work_dir
        self.image = image
        self.kernel = kernel
        self.initrd = initrd
        self.display = display
        self.screen_size = screen
        self.memory_mb = memory_mb
        self._serial_path = os.path.join(work_dir, "serial.sock")
        self._qmp_path = os.path.join(work_dir, "qmp.sock")
        self.console_log_path = os.path.join(work_dir, "console.log")
        self._console = bytearray()
        self._console_lock = threading.Condition()
        self._process = None
        self._serial = None
        self._qmp = None
        self._qmp_buffer = b""
        self._token = 0
        self._shots = 0
        self._head_clients = {}
        self._head_sized = set()
        self.started_at = None

    # ---- the machine -----------------------------------------------------

    def start(self):
        with self._console_lock:
            self._console = bytearray()
        self._qmp_buffer = b""
        for path in (self._serial_path, self._qmp_path):
            if os.path.exists(path):
                os.unlink(path)
        width, height = self.screen_size
        vnc = []
        if self.HEADS[self.display] > 1:
            for head in range(self.HEADS[self.display]):
                vnc += ["-vnc", f"unix:{self._head_path(head)},id=head{head},display=gpu,head={head}"]
        # A box has CPUs of its own; emulated without KVM, it has only what the
        # host spares. Other work on a busy host (a build beside the test)
        # would starve the kiosk inside of the watchdog pings a real box's CPU
        # always has time for, so the emulator goes first (a lower nice value
        # needs root, which the boot test has).
        emulator, machine, console = MACHINES[self.arch]
        command = [
            "nice", "-n", str(BOX_NICE),
            emulator, *machine, "-accel", "tcg,thread=multi", "-smp", "2", "-m", str(self.memory_mb),
            "-kernel", self.kernel, "-initrd", self.initrd,
            "-append", f"root=/dev/vda rw console={console} quiet loglevel=3 systemd.show_status=false",
            "-drive", f"file={self.image},if=virtio,format=raw,cache=unsafe",
            *[arg for drive in self.drives for arg in ("-drive", f"file={drive},if=virtio,format=raw,cache=unsafe")],
            "-vga", "none", "-device", self.DISPLAYS[self.display].format(width=width, height=height),
            "-device", "qemu-xhci", "-device", "usb-tablet",
            "-nic", "none", "-display", "none", "-no-reboot",
            *vnc,
            "-serial", f"unix:{self._serial_path},server=on,wait=off",
            "-qmp", f"unix:{self._qmp_path},server=on,wait=off",
        ]
        self._log = open(os.path.join(self.work_dir, "qemu.log"), "wb")
        self.started_at = time.monotonic()
        self._process = subprocess.Popen(command, stdout=self._log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self._serial = self._connect(self._serial_path)
        self._qmp = self._connect(self._qmp_path)
        self._qmp_read()  # the greeting
        self.qmp("qmp_capabilities")
        threading.Thread(target=self._read_console, daemon=True).start()

    def _head_path(self, head):
        return os.path.join(self.work_dir, f"head{head}.sock")

    def plug_head(self, head, width, height):
        """Connects a panel of width x height to the head, or with 0 x 0
        disconnects it: a VNC client of the head asks for that desktop size
        (SetDesktopSize), which QEMU hands the GPU as the head's mode."""
        sock = self._head_clients.get(head)
        if sock is None:
            sock = self._connect(self._head_path(head))
            sock.settimeout(30)

            def read(n):
                data = b""
                while len(data) < n:
                    more = sock.recv(n - len(data))
                    if not more:
                        raise BootTestFailure(f"head {head}'s VNC server closed the connection")
                    data += more
                return data

            if not read(12).startswith(b"RFB 003."):
                raise BootTestFailure(f"head {head}: not a VNC server")
            sock.sendall(b"RFB 003.008\n")
            types = read(read(1)[0])
            if 1 not in types:
                raise BootTestFailure(f"head {head}: the VNC server wants authentication ({list(types)})")
            sock.sendall(b"\x01")
            if read(4) != b"\0\0\0\0":
                raise BootTestFailure(f"head {head}: the VNC server refused the connection")
            sock.sendall(b"\x01")  # ClientInit, shared
            init = read(24)
            read(int.from_bytes(init[20:24], "big"))  # the desktop's name
            self._head_clients[head] = sock
        # SetDesktopSize with one screen of that size; the client stays
        # connected, and never asks for a picture. QEMU drops a request for
        # the size it last heard of, and before any request that is 0 x 0,
        # even for the head connected at boot: that one first hears its size.
        sizes = [(width, height)]
        if (width, height) == (0, 0) and head not in self._head_sized:
            sizes.insert(0, self.screen_size)
        for w, h in sizes:
            screen = (0).to_bytes(4, "big") + bytes(4) + w.to_bytes(2, "big") + h.to_bytes(2, "big") + bytes(4)
            sock.sendall(bytes([251, 0]) + w.to_bytes(2, "big") + h.to_bytes(2, "big") + bytes([1, 0]) + screen)
        self._head_sized.add(head)

    def _connect(self, path, seconds=30):
        deadline = time.monotonic() + seconds
        while True:
            if self._process.poll() is not None:
                raise BootTestFailure(f"qemu ended with status {self._process.returncode}: see {self._log.name}")
            try:
                sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sock.connect(path)
                return sock
            except OSError:
                sock.close()
                if time.monotonic() > deadline:
                    raise BootTestFailure(f"qemu never opened {path}")
                time.sleep(0.2)

    def stop(self):
        if self._process and self._process.poll() is None:
            try:
                self.qmp("quit")
            except (OSError, BootTestFailure):
                pass
            try:
                self._process.wait(20)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        for sock in (self._serial, self._qmp, *self._head_clients.values()):
            if sock:
                sock.close()

    def cut_power(self):
        """Ends the emulator at once, as a power cut ends a box: what the
        guest had not written to its disk is gone (cache=unsafe drops only
        the host's flushes, and the host keeps what QEMU wrote)."""
        self._process.kill()
        self._process.wait()
        for sock in (self._serial, self._qmp):
            sock.close()

    def wait_powered_off(self, seconds):
        """Waits for the emulator to end by itself (the guest powered off)."""
        try:
            self._process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise BootTestFailure(f"the box did not power off within {seconds} s")
        for sock in (self._serial, self._qmp):
            sock.close()

    def seconds(self):
        return time.monotonic() - self.started_at

    # ---- the serial console ---------------------------------------------

    def _read_console(self):
        with open(self.console_log_path, "ab") as log:
            while True:
                try:
                    data = self._serial.recv(65536)
                except OSError:
                    data = b""
                with self._console_lock:
                    if data:
                        self._console += data
                    self._console_lock.notify_all()
                if not data:
                    return
                log.write(data)
                log.flush()

    def wait_console(self, pattern, seconds, start=0):
        """Waits until the console's output from `start` on matches; returns the match."""
        regex = re.compile(pattern.encode() if isinstance(pattern, str) else pattern)
        deadline = time.monotonic() + seconds
        with self._console_lock:
            while True:
                match = regex.search(self._console, start)
                if match:
                    return match
                left = deadline - time.monotonic()
                if left <= 0 or self._process.poll() is not None:
                    raise BootTestFailure(f"the console never showed {pattern!r} (see {self.console_log_path})")
                self._console_lock.wait(min(left, 1.0))

    def _console_end(self):
        with self._console_lock:
            return len(self._console)

    def login(self, seconds):
        """Waits for the automatic root login on the serial port and readies its shell."""
        self.wait_console(r"root@[a-z]+:.*# ", seconds)
        # No echo, no prompt and no kernel messages between a command's output.
        self._serial.sendall(b"stty -echo; PS1=''; PS2=''; dmesg -n 1; export SYSTEMD_PAGER= SYSTEMD_COLORS=0\n")
        self.shell("true", 60)

    def send(self, command):
        """Types `command` into the root shell and returns at once, for a
        look at the console while it runs (wait_console from the returned
        offset)."""
        start = self._console_end()
        self._serial.sendall(f"{command}\n".encode())
        return start

    def shell(self, command, seconds=120):
        """Runs `command` in the root shell; returns (status, output)."""
        self._token += 1
        marker = f"@@{self._token}:"
        start = self._console_end()
        self._serial.sendall(f"{command}\nprintf '@@%s:%d@@\\n' {self._token} $?\n".encode())
        match = self.wait_console(re.escape(marker) + r"(\d+)@@", seconds, start)
        output = self._console[start:match.start()].decode("utf-8", "replace").replace("\r", "")
        return int(match.group(1)), output.strip()

    def must(self, command, seconds=120):
        status, output = self.shell(command, seconds)
        if status != 0:
            raise BootTestFailure(f"`{command}` ended with status {status}:\n{output}")
        return output

    # ---- QMP: the screen and the tablet ----------------------------------

    def _qmp_read(self):
        while b"\n" not in self._qmp_buffer:
            data = self._qmp.recv(65536)
            if not data:
                raise BootTestFailure("qemu closed its monitor")
            self._qmp_buffer += data
        line, self._qmp_buffer = self._qmp_buffer.split(b"\n", 1)
        return json.loads(line)

    def qmp(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self._qmp.sendall(json.dumps(message).encode() + b"\n")
        while True:
            reply = self._qmp_read()
            if "event" in reply:
                continue
            if "error" in reply:
                raise BootTestFailure(f"qemu refused {command}: {reply['error']}")
            return reply.get("return")

    def screendump(self, name=None, head=0):
        self._shots += 1
        path = os.path.join(self.work_dir, name or f"screen-{self._shots:03d}.ppm")
        if self.HEADS[self.display] > 1:
            self.qmp("screendump", filename=path, device="gpu", head=head)
        else:
            self.qmp("screendump", filename=path)
        return Screen(path)

    def _tablet_position(self, x, y):
        width, height = self.screen_size
        # The middle of the output pixel, so that rounding lands on it.
        return [
            {"type": "abs", "data": {"axis": "x", "value": int((x + 0.5) * TABLET_MAX / width)}},
            {"type": "abs", "data": {"axis": "y", "value": int((y + 0.5) * TABLET_MAX / height)}},
        ]

    def _button(self, down):
        return [{"type": "btn", "data": {"down": down, "button": "left"}}]

    def tap(self, x, y, hold=0.06):
        """Taps the tablet at x, y of the output, whose whole area its axes span."""
        self.qmp("input-send-event", events=self._tablet_position(x, y))
        time.sleep(0.03)
        self.qmp("input-send-event", events=self._button(True))
        time.sleep(hold)
        self.qmp("input-send-event", events=self._button(False))

    def double_tap(self, x, y):
        self.tap(x, y)
        time.sleep(0.08)
        self.tap(x, y)

    # ---- QMP: a USB keyboard ----------------------------------------------

    KEYBOARD = "kbd"

    def plug_keyboard(self):
        """Plugs a USB keyboard into the running box, as a passer-by would."""
        self.qmp("device_add", driver="usb-kbd", id=self.KEYBOARD)

    def press(self, *keys, hold=0.1):
        """Presses QEMU key codes (qcodes) on the USB keyboard together, as
        fingers do: down in order, held, up in reverse order. One key a
        report, so that the guest sees them in that order."""
        def send(key, down):
            event = {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": key}}}
            # To the keyboard plugged in last, as QEMU routes keys (a device
            # named here would need a display console, and the box has none).
            self.qmp("input-send-event", events=[event])
            time.sleep(0.05)
        for key in keys:
            send(key, True)
        time.sleep(hold)
        for key in reversed(keys):
            send(key, False)


def wait_for(what, seconds, check, interval=1.0):
    """Polls `check` until it returns something true; returns that value."""
    deadline = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise BootTestFailure(f"{what}: not within {seconds} s")
        time.sleep(interval)
