"""Black-box tests of the moments a PC hands the line over: a client that
closes its end and opens it again at once, on the real and the virtual
clock, finds nothing of its last answers once the close has been seen
(SETTLE_S after the open), also when the firmware was still answering the
commands it had sent ahead; and the confirmation of a new rate, sent the
moment the "0" of PC's rate line is read, is taken.

The client here opens the line with a plain open, which flushes nothing
(pyserial's open would drop what waits there and hide a stale answer).
KVX_HANDOVER_ROUNDS and KVX_HANDOVER_TRIES set the rounds and tries (the
defaults keep the run short)."""

import fcntl
import os
import select
import sys
import termios
import time
import unittest

import kvx_remote

PROGRAM = None
ROUNDS = int(os.environ.get("KVX_HANDOVER_ROUNDS", "20"))
# The pseudo-terminal hands a reader that comes within microseconds of its
# open what the last client left unread; the program drops it as soon as it
# sees the close, well within this.
SETTLE_S = 0.2
IS_SWITCHED_ON = 0x2000  # IS: the instrument is on
CLOCKS = {"real": ("--power-on", "--remote=pty"),
          "virtual": ("--virtual-clock", "--power-on", "--remote=pty")}


def open_line(path):
    return os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)


def read_within(fd, bound_s, end=None):
    """What arrives within `bound_s` (up to and with `end` when given)."""
    got = b""
    deadline = time.monotonic() + bound_s
    while end is None or not got.endswith(end):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        try:
            got += os.read(fd, 65536)
        except BlockingIOError:
            pass
    return got


def read_lines(fd, bound_s, count):
    """The next `count` lines, each up to and with its CR, or what arrives
    of them within `bound_s`."""
    got = b""
    deadline = time.monotonic() + bound_s
    while got.count(b"\r") < count:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        got += read_within(fd, left, b"\r")
    return got


def unread(fd):
    """The bytes that wait unread at the client's end."""
    count = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return int.from_bytes(count, sys.byteorder)


class Line:
    """A program and a client of its line on plain descriptors, synchronised
    by one CR and its answer."""

    def __init__(self, options):
        self.program = kvx_remote.Headless(PROGRAM, *options)
        self.path = self.program.read_remote_line()
        self.fd = open_line(self.path)
        self.answer(b"\r", b"0\r")

    def switched_on(self):
        """The line answers while the switch-on is still under way: asks IS
        until the instrument is on."""
        for _ in range(100):
            os.write(self.fd, b"IS\r")
            got = read_lines(self.fd, kvx_remote.ANSWER_BOUND_S, 2)
            if int(got.split(b"\r")[1]) & IS_SWITCHED_ON:
                return
        raise AssertionError("the instrument never came on")

    def answer(self, line, expected):
        os.write(self.fd, line)
        got = read_within(self.fd, kvx_remote.ANSWER_BOUND_S, expected)
        if got != expected:
            raise AssertionError("%r answered %r, not %r" % (line, got, expected))

    def identity(self):
        """The answer to ID: its acknowledge and its line."""
        os.write(self.fd, b"ID\r")
        identity = read_lines(self.fd, kvx_remote.ANSWER_BOUND_S, 2)
        if not (identity.startswith(b"0\r") and len(identity) > 2):
            raise AssertionError("ID answered %r" % identity)
        return identity

    def reopen_once_unread(self, count):
        """Closes the client's end once `count` bytes of answers wait unread
        there, opens it again at once and gives the program SETTLE_S to see
        the close."""
        deadline = time.monotonic() + kvx_remote.ANSWER_BOUND_S
        while unread(self.fd) < count:
            if time.monotonic() > deadline:
                raise AssertionError("no answer came")
            select.select([], [], [], 0.01)
        os.close(self.fd)
        self.fd = open_line(self.path)
        time.sleep(SETTLE_S)

    def close(self):
        os.close(self.fd)
        self.program.close()


class ReopenAtOnce(unittest.TestCase):
    def test_a_client_that_reopens_at_once_reads_none_of_its_last_answers(self):
        for clock, options in CLOCKS.items():
            with self.subTest(clock=clock):
                line = Line(options)
                self.addCleanup(line.close)
                identity = line.identity()
                stale = []
                for round_ in range(ROUNDS):
                    # The whole answer waits unread when the client goes.
                    os.write(line.fd, b"ID\r")
                    line.reopen_once_unread(len(identity))
                    got = read_within(line.fd, 0.1)
                    if got:
                        stale.append((round_, got))
                    line.answer(b"\r", b"0\r")
                self.assertEqual(stale, [], "%d of %d rounds stale" % (len(stale), ROUNDS))


class ReopenWhileAnswering(unittest.TestCase):
    """A client that sends 50 QW ahead, leaves while the firmware is still
    answering them and opens the line again at once: once the close has
    been seen, the new client reads nothing at all before its own first
    byte, then "0" for its CR and exactly the identity for its ID, and
    nothing after that. None of the last client's commands, in progress or
    still waiting, answers it."""

    ROUNDS = 3

    def test_the_last_clients_commands_answer_nobody(self):
        for clock, options in CLOCKS.items():
            with self.subTest(clock=clock):
                line = Line(options)
                self.addCleanup(line.close)
                identity = line.identity()
                for round_ in range(self.ROUNDS):
                    with self.subTest(round=round_):
                        os.write(line.fd, b"QW\r'A'\r" * 50)
                        # The firmware is answering: its answers fill the
                        # client's end while most commands still wait.
                        line.reopen_once_unread(2000)
                        self.assertEqual(read_within(line.fd, 0.1), b"")
                        os.write(line.fd, b"\r")
                        got = read_within(line.fd, kvx_remote.ANSWER_BOUND_S, b"\r")
                        self.assertEqual(got, b"0\r")
                        os.write(line.fd, b"ID\r")
                        got = read_within(line.fd, kvx_remote.ANSWER_BOUND_S, identity)
                        got += read_within(line.fd, 0.3)
                        self.assertEqual(got, identity)


class RateConfirmation(unittest.TestCase):
    """PC answers "0" at the old rate and then switches: a confirmation sent
    as soon as that "0" is read comes after it and is taken, and so is one
    sent a little later, while the firmware still switches (the tries spread
    the confirmations over a tick of 20 ms)."""

    TRIES = int(os.environ.get("KVX_HANDOVER_TRIES", "6"))

    def test_a_confirmation_sent_at_once_is_taken(self):
        line = Line(CLOCKS["real"])
        self.addCleanup(line.close)
        line.switched_on()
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
