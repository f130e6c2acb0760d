"""Black-box tests of a client that closes the line inside a data block, on
the real and the virtual clock: its close ends the block as a pulled cable
ends a frame, so the next client, however soon it opens, comes into step
with the documented recipe (RemoteClient.sync_after_another) within a
second and its commands are answered; and every byte a client wrote before
its close still reaches the command loop, also when the firmware had not
read them yet."""

import os
import struct
import sys
import time
import unittest

import kvx_remote

PROGRAM = None
CLOCKS = {"real": ("--power-on", "--remote=pty"),
          "virtual": ("--virtual-clock", "--power-on", "--remote=pty")}
IS_SWITCHED_ON = 0x2000  # IS: the instrument is on
START_NODE = 10  # setup node: the start frequency (Hz), a double
SENT_DATA = 10  # data bytes the leaving client sends of its block
IN_STEP_BOUND_S = 1.0
# How much later than meant the next client may open: past that the host
# held the client off and the round is run again.
GAP_ROOM_S = 0.015
ROUND_TRIES = 4


def switched_on(client):
    for _ in range(100):
        client.send(b"IS\r")
        answer = client.receive_until() + client.receive_until()
        if int(answer.split(b"\r")[1]) & IS_SWITCHED_ON:
            return
    raise AssertionError("the instrument never came on")


def identity(client):
    client.send(b"ID\r")
    return client.receive_until() + client.receive_until()


class Line:
    """A program and the client that holds its line."""

    def __init__(self, options):
        self.program = kvx_remote.Headless(PROGRAM, *options)
        self.path = self.program.read_remote_line()
        self.client = kvx_remote.RemoteClient(self.path)
        self.client.sync()
        switched_on(self.client)
        self.identity = identity(self.client)

    def hand_over(self, first, gap_s):
        """The client sends `first` and closes; the next one opens `gap_s`
        later. How late it opened against that."""
        self.client.send(first)
        self.client.close()
        closed = time.monotonic()
        if gap_s:
            time.sleep(gap_s)
        self.client = kvx_remote.RemoteClient(self.path)
        return time.monotonic() - closed - gap_s

    def close(self):
        self.client.close()
        self.program.close()


def cut_block(length):
    """PS, then a block of the start frequency's node announced `length`
    bytes long, with only its first SENT_DATA bytes."""
    header = bytes([0x80 | START_NODE, length >> 8, length & 0xFF])
    return b"PS\r#0" + header + bytes(range(1, SENT_DATA + 1))


def long_put(start_hz, blocks=5):
    """The line of a PS (after its header) of `blocks` blocks of the start
    frequency, each padded to the longest block there is; the last one
    carries `start_hz`."""
    pad = bytes(2500 - 8)
    line = b"#0"
    for i in range(blocks):
        last = i == blocks - 1
        value = start_hz if last else start_hz - 1e6 * (i + 1)
        line += kvx_remote.block(START_NODE, struct.pack(">d", value) + pad, last=last)
    return line + b"\r"


def query_start(client):
    client.send(b"QS\r")
    if client.receive(4) != b"0\r#0":
        raise AssertionError("QS answered otherwise")
    start = None
    while True:
        head = client.receive(3)
        body = client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & 0x7F == START_NODE:
            start = struct.unpack(">d", body[:8])[0]
        if head[0] & 0x80:
            break
    if client.receive(1) != b"\r":
        raise AssertionError("QS without its CR")
    return start


class CloseInsideBlock(unittest.TestCase):
    def each_clock(self, one_clock):
        for clock, options in CLOCKS.items():
            with self.subTest(clock=clock):
                line = Line(options)
                try:
                    one_clock(line)
                finally:
                    line.close()

    def test_the_next_client_is_in_step_within_a_second(self):
        """Each reopen gap and block length: the next client's recipe ends
        within a second of its open, and ID then answers as before."""

        def one_clock(line):
            for gap_ms in (0, 20, 100):
                for length in (40, 2500):
                    with self.subTest(gap_ms=gap_ms, length=length):
                        self.one_round(line, gap_ms / 1000.0, length)

        self.each_clock(one_clock)

    def one_round(self, line, gap_s, length):
        late = []
        for _ in range(ROUND_TRIES):
            lateness = line.hand_over(cut_block(length), gap_s)
            opened = time.monotonic()
            line.client.sync_after_another()
            took = time.monotonic() - opened
            if lateness <= GAP_ROOM_S:
                if late:
                    print("run again %d times, the client late by up to %s ms" % (
                        len(late), max(late)), file=sys.stderr)
                self.assertLessEqual(took, IN_STEP_BOUND_S, "in step only after %.2f s" % took)
                self.assertEqual(identity(line.client), line.identity)
                return
            late.append(round(1000 * lateness))
        self.skipTest("the host never opened the next client in time: late by %s ms" % late)

    def test_a_long_put_sent_just_before_a_close_runs_whole(self):
        """A PS of five padded blocks of the start frequency (12.5 kB, far
        more than the firmware's ring and the host's buffer of the line
        hold), sent whole and closed at once: however soon the next client
        opens, it finds the last block's frequency put and the line in
        step. A close that ended the line before the last of the bytes on
        their way would cut the put."""

        def one_clock(line):
            for round_, gap_ms in enumerate((0, 20)):
                with self.subTest(gap_ms=gap_ms):
                    put = 100e6 + 1e6 * round_
                    # PS answers "0" at once and again once the blocks are
                    # in: the first is taken here, so that a slow firmware's
                    # pause between the two cannot pass for the recipe's end.
                    line.client.send(b"PS\r")
                    self.assertEqual(line.client.receive_until(), b"0\r")
                    line.hand_over(long_put(put), gap_ms / 1000.0)
                    line.client.sync_after_another()
                    self.assertEqual(query_start(line.client), put)

        self.each_clock(one_clock)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
