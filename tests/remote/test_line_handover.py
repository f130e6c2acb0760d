"""Black-box tests of the line as a cable, on the real and the virtual
clock: every byte any writer puts on the line reaches the command loop, in
order, and its commands run, whoever holds the line and whenever a writer
closes; while nobody holds it the firmware's output is dropped; a new client
that discards its input at its open and syncs is in step, whatever the last
client left running. And the confirmation of a new rate, sent the moment
the "0" of PC's rate line is read, is taken.

Each case counts its rounds and says how many held. KVX_HANDOVER_FULL=1
runs the full rounds (the default keeps the run short)."""

import os
import select
import struct
import subprocess
import sys
import termios
import time
import unittest

import kvx_remote

PROGRAM = None
FULL = os.environ.get("KVX_HANDOVER_FULL") == "1"


def rounds(short, full):
    return full if FULL else short
IS_SWITCHED_ON = 0x2000  # IS: the instrument is on
START_NODE = 10  # setup node: the start frequency (Hz), a double
CLOCKS = {"real": ("--power-on", "--remote=pty"),
          "virtual": ("--virtual-clock", "--power-on", "--remote=pty")}


def open_line(path, flags=os.O_RDWR):
    """Opens the client's end and discards its input, as pyserial's open
    does."""
    fd = os.open(path, flags | os.O_NOCTTY | os.O_NONBLOCK)
    termios.tcflush(fd, termios.TCIFLUSH)
    return fd


def read_within(fd, bound_s, end=None, count=None):
    """What arrives within `bound_s` (up to and with `end`, or `count`
    bytes, when given)."""
    got = b""
    deadline = time.monotonic() + bound_s
    while (end is None or not got.endswith(end)) and (count is None or len(got) < count):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        try:
            chunk = os.read(fd, 65536 if count is None else count - len(got))
        except BlockingIOError:
            continue
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got


def write_all(fd, data):
    while data:
        select.select([], [fd], [], kvx_remote.ANSWER_BOUND_S)
        try:
            data = data[os.write(fd, data):]
        except BlockingIOError:
            pass


def sync(fd):
    """The new client's recipe: one CR, then read until 0.3 s pass without
    a byte, again until what came ends with the "0" of a CR. Answers of
    commands the last client left running come first, in order."""
    for _ in range(20):
        write_all(fd, b"\r")
        got = read_within(fd, 2.0, b"\r")
        while True:
            more = read_within(fd, 0.3)
            if not more:
                break
            got += more
        if got.endswith(b"0\r"):
            return
    raise AssertionError("the line never came into step")


def wait_until_open(pid, path, bound_s=10.0):
    """Until process `pid` holds `path` open."""
    deadline = time.monotonic() + bound_s
    folder = "/proc/%d/fd" % pid
    while time.monotonic() < deadline:
        for name in os.listdir(folder):
            try:
                if os.readlink(os.path.join(folder, name)) == path:
                    return
            except OSError:
                pass
        select.select([], [], [], 0.005)
    raise AssertionError("%s never opened by %d" % (path, pid))


def setup_block(start_hz):
    return b"#0" + kvx_remote.block(START_NODE, struct.pack(">d", start_hz))


def query_start(fd):
    """The start frequency QS reads back."""
    write_all(fd, b"QS\r")
    head = read_within(fd, kvx_remote.ANSWER_BOUND_S, count=4)
    if head[:4] != b"0\r#0":
        raise AssertionError("QS answered %r" % head)
    start = None
    while True:
        block = read_within(fd, kvx_remote.ANSWER_BOUND_S, count=3)
        length = block[1] * 256 + block[2]
        body = read_within(fd, kvx_remote.ANSWER_BOUND_S, count=length + 1)
        if block[0] & 0x7F == START_NODE:
            start = struct.unpack(">d", body[:8])[0]
        if block[0] & 0x80:
            break
    if read_within(fd, kvx_remote.ANSWER_BOUND_S, count=1) != b"\r":
        raise AssertionError("QS without its CR")
    return start


class Line:
    """A program and a client of its line on a plain descriptor."""

    def __init__(self, options):
        self.program = kvx_remote.Headless(PROGRAM, *options)
        self.path = self.program.read_remote_line()
        self.fd = open_line(self.path)
        self.answer(b"\r", b"0\r")
        self.switched_on()
        self.identity = self.exchange(b"ID\r", 2)
        if not (self.identity.startswith(b"0\r") and len(self.identity) > 2):
            raise AssertionError("ID answered %r" % self.identity)

    def exchange(self, line, lines):
        """Sends `line`; its answer of `lines` lines."""
        write_all(self.fd, line)
        got = b""
        deadline = time.monotonic() + kvx_remote.ANSWER_BOUND_S
        while got.count(b"\r") < lines and time.monotonic() < deadline:
            got += read_within(self.fd, deadline - time.monotonic(), b"\r")
        return got

    def switched_on(self):
        """The line answers while the switch-on is still under way: asks IS
        until the instrument is on."""
        for _ in range(100):
            if int(self.exchange(b"IS\r", 2).split(b"\r")[1]) & IS_SWITCHED_ON:
                return
        raise AssertionError("the instrument never came on")

    def answer(self, line, expected):
        write_all(self.fd, line)
        got = read_within(self.fd, kvx_remote.ANSWER_BOUND_S, expected)
        if got != expected:
            raise AssertionError("%r answered %r, not %r" % (line, got, expected))

    def reopen(self):
        """A new client: the last one closes, the next one opens."""
        os.close(self.fd)
        self.fd = open_line(self.path)

    def close(self):
        os.close(self.fd)
        self.program.close()


class Handover(unittest.TestCase):
    """Each case runs its rounds on both clocks and fails with the rounds
    that did not hold."""

    def each_clock(self, rounds, one_round):
        for clock, options in CLOCKS.items():
            with self.subTest(clock=clock):
                line = Line(options)
                self.addCleanup(line.close)
                failed = []
                for round_ in range(rounds):
                    problem = one_round(line, round_)
                    if problem:
                        failed.append((round_, problem))
                print("%s %s: %d of %d held" % (self.id().split(".")[-1], clock,
                                                rounds - len(failed), rounds), file=sys.stderr)
                self.assertEqual(failed[:5], [], "%d of %d rounds failed" % (len(failed), rounds))

    def test_a_reader_holds_the_line_while_writers_open_write_and_close(self):
        """`cat` reads; each round a shell's printf writes ID through a
        descriptor of its own and closes it: every ID is answered to the
        reader, whole."""

        def one_round(line, round_):
            if round_ == 0:
                os.close(line.fd)  # the reader is the only one that reads
                line.fd = os.open(os.devnull, os.O_RDONLY)
                line.reader = subprocess.Popen(["cat", line.path], stdout=subprocess.PIPE)
                self.addCleanup(line.reader.wait)
                self.addCleanup(line.reader.kill)
                wait_until_open(line.reader.pid, line.path)
            subprocess.run(["sh", "-c", "printf 'ID\\r' > %s" % line.path], check=True)
            got = read_within(line.reader.stdout.fileno(), 10.0, count=len(line.identity))
            return None if got == line.identity else got

        self.each_clock(rounds(10, 100), one_round)

    def test_a_client_that_closes_opens_and_writes_at_once_is_answered(self):
        def one_round(line, round_):
            line.reopen()
            write_all(line.fd, b"ID\r")
            got = read_within(line.fd, 10.0, count=len(line.identity))
            return None if got == line.identity else got

        self.each_clock(rounds(20, 200), one_round)

    def test_a_command_sent_just_before_a_close_runs(self):
        """DS (a preset) after a put of the start frequency, or a whole PS,
        then a close at once: the next client finds it done."""

        def one_round(line, round_):
            put = 100e6 + 1e6 * round_
            if line.exchange(b"PS\r" + setup_block(put) + b"\r", 2) != b"0\r0\r":
                return "the put was refused"
            if round_ % 2 == 0:
                write_all(line.fd, b"DS\r")
                expected = None  # the preset's, not the put's
            else:
                put += 0.5e6
                write_all(line.fd, b"PS\r" + setup_block(put) + b"\r")
                expected = put
            line.reopen()
            sync(line.fd)
            start = query_start(line.fd)
            if expected is None:
                return "DS did not run" if start == put else None
            return None if start == expected else "the PS did not run: %r" % start

        self.each_clock(rounds(10, 100), one_round)

    def test_a_new_client_after_commands_left_running_reads_its_own_answers(self):
        """The last client sends up to 300 ID ahead and closes at once; the
        new one discards its input at its open and syncs: from then on it
        reads exactly the answers to its own commands."""

        def one_round(line, round_):
            count = (round_ * 97) % 301 if round_ > 1 else (0, 300)[round_]
            write_all(line.fd, b"ID\r" * count)
            line.reopen()
            sync(line.fd)
            write_all(line.fd, b"ID\r")
            got = read_within(line.fd, 10.0, count=len(line.identity))
            got += read_within(line.fd, 0.3)
            return None if got == line.identity else (count, got)

        self.each_clock(rounds(6, 200), one_round)


class RateConfirmation(unittest.TestCase):
    """PC answers "0" at the old rate and then switches: a confirmation sent
    as soon as that "0" is read comes after it and is taken, and so is one
    sent a little later, while the firmware still switches (the tries spread
    the confirmations over a tick of 20 ms). On the virtual clock the
    switch runs after the client's first step, with a confirmation sent at
    once still on the line: a switch that discarded all the line's input
    would lose it."""

    TRIES = int(os.environ.get("KVX_HANDOVER_TRIES", "12"))

    def test_a_confirmation_sent_at_once_is_taken(self):
        for clock, options in CLOCKS.items():
            with self.subTest(clock=clock):
                line = Line(options)
                self.addCleanup(line.close)
                self.confirm_rates(line)

    def confirm_rates(self, line):
        rates = [b"115200", b"19200"]
        for attempt in range(self.TRIES):
            rate = rates[attempt % 2]
            with self.subTest(attempt=attempt, rate=rate, delay_ms=4 * (attempt % 6)):
                line.answer(b"PC\r", b"0\r")
                line.answer(rate + b"\r", b"0\r")
                delay_s = 0.004 * (attempt % 6)
                if delay_s:
                    time.sleep(delay_s)
                os.write(line.fd, rate + b"\r")
                got = read_within(line.fd, 2.0, b"\r")
                self.assertEqual(got, b"0\r", "the confirmation was lost")
                # The new rate holds: the line goes on without a sync.
                line.answer(b"\r", b"0\r")


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
