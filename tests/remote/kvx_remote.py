"""A black-box client of kvx3sim-headless over its remote-control line.

Starts the program with ``--remote=pty``, reads the ``remote:`` line it
prints, opens the pseudo-terminal with pyserial and talks to the firmware as a
PC would. Every wait is bounded and ends as soon as its answer is there;
nothing sleeps.
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

import serial

ANSWER_BOUND_S = 30.0  # no answer within this is a failure


class ProgramError(AssertionError):
    pass


class _KeptFolder:
    """A data root its caller keeps across runs: not removed at close."""

    def __init__(self, path):
        self.name = path

    def cleanup(self):
        pass


class Headless:
    """The program as a child process; its data root is a fresh folder
    whose FLASH holds the UI stores the build generates."""

    def __init__(self, program, *options, env=None, flash_files=None, root=None):
        """`flash_files` maps file names to the bytes they hold in FLASH
        before the program starts. With `root` the program runs on that
        folder instead, which outlives it, so that a later run finds what
        this one wrote."""
        self.root = _KeptFolder(root) if root else tempfile.TemporaryDirectory(prefix="kvx_remote_")
        flash = os.path.join(self.root.name, "FLASH")
        stores = os.environ.get("KVX_UI_FLASH_DIR")
        if stores and not os.path.isdir(flash):
            shutil.copytree(stores, flash)
        for name, data in (flash_files or {}).items():
            os.makedirs(flash, exist_ok=True)
            with open(os.path.join(flash, name), "wb") as f:
                f.write(data)
        environment = dict(os.environ if env is None else env)
        environment["KVX3SIM_ROOT"] = self.root.name
        self.process = subprocess.Popen(
            [program, *options],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=environment,
        )
        self.remote_path = None

    def read_remote_line(self, bound_s=ANSWER_BOUND_S):
        """The path of the line's client end, from the ``remote:`` line."""
        line = _read_line(self.process.stdout, bound_s)
        if not line.startswith(b"remote: "):
            raise ProgramError("no remote line, got %r" % line)
        self.remote_path = line[len(b"remote: "):].strip().decode()
        return self.remote_path

    def wait(self, bound_s=ANSWER_BOUND_S):
        """The exit code and the standard error text."""
        try:
            _, err = self.process.communicate(timeout=bound_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            raise ProgramError("the program did not end")
        return self.process.returncode, err.decode(errors="replace")

    def terminate(self):
        self.process.send_signal(signal.SIGTERM)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()
        self.root.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _read_line(stream, bound_s):
    deadline = time.monotonic() + bound_s
    line = b""
    fd = stream.fileno()
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise ProgramError("no line within %.0f s (got %r)" % (bound_s, line))
        byte = os.read(fd, 1)
        if not byte:
            raise ProgramError("the program closed its output (got %r)" % line)
        line += byte
    return line


class RemoteClient:
    """The PC end of the line."""

    def __init__(self, path):
        self.port = serial.Serial(path, baudrate=19200, timeout=0)

    def close(self):
        self.port.close()

    def send(self, data):
        self.port.write(data)
        self.port.flush()

    def receive(self, count, bound_s=ANSWER_BOUND_S):
        """Exactly `count` bytes, or a failure when they do not come in time."""
        deadline = time.monotonic() + bound_s
        data = b""
        while len(data) < count:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.port.fileno()], [], [], left)[0]:
                raise ProgramError("got %r, waited for %d bytes" % (data, count))
            data += self.port.read(count - len(data))
        return data

    def receive_until(self, terminator=b"\r", bound_s=ANSWER_BOUND_S):
        deadline = time.monotonic() + bound_s
        data = b""
        while not data.endswith(terminator):
            data += self.receive(1, max(0.0, deadline - time.monotonic()))
        return data

    def nothing_within(self, bound_s):
        """True when no byte arrives within `bound_s`."""
        return not select.select([self.port.fileno()], [], [], bound_s)[0]

    def command(self, header, bound_s=ANSWER_BOUND_S):
        """Sends a header and CR; the acknowledge line."""
        self.send(header + b"\r")
        return self.receive_until(b"\r", bound_s)

    def sync(self, tries=10, bound_s=2.0):
        """Waits until the firmware answers the empty command: input sent
        while the firmware's port was still starting is discarded."""
        for _ in range(tries):
            self.send(b"\r")
            try:
                if self.receive(2, bound_s) == b"0\r":
                    # Answers to earlier tries that came late must not be
                    # taken for the answers of the next commands.
                    while not self.nothing_within(0.3):
                        self.port.read(self.port.in_waiting or 1)
                    return
            except ProgramError:
                continue
        raise ProgramError("the firmware never answered the empty command")

    def sync_after_another(self, tries=20, bound_s=2.0, quiet_s=0.3):
        """The recipe of a client that opens the line after another one:
        its open discarded what waited there (pyserial's open does); it
        sends one CR and reads until `quiet_s` pass without a byte, and
        again, until what it read ends with the "0" of a CR. The answers of
        the commands the last client left running come before it, in
        order."""
        for _ in range(tries):
            self.send(b"\r")
            got = b""
            if not self.nothing_within(bound_s):
                while True:
                    got += self.port.read(self.port.in_waiting or 1)
                    if self.nothing_within(quiet_s):
                        break
            if got.endswith(b"0\r"):
                return
        raise ProgramError("the line never came into step")


def block(block_id, data, last=True):
    """One block of a sequence (no "#0")."""
    first = block_id | (0x80 if last else 0)
    return bytes([first, len(data) >> 8, len(data) & 0xFF]) + bytes(data) + bytes([sum(data) & 0xFF])
