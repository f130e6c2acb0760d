"""Black-box tests of the exit while the firmware waits: kvx3sim-headless
on the real clock, as a user runs it, a PC client on its pty, and SIGTERM
while a remote command is in the middle of its work. The exit must write
the dataset and cable files and end with 0, whatever the sweep engine, the
remote loop or a viewer waits for at that moment. The terminal the
program runs in closing (SIGHUP) ends it the same way."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import kvx_remote

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "kvx3sim-headless"

# How long the instrument runs before the command: switched on, its first
# sweeps done.
SETTLE_S = 3.0

CABLE_NAME = b"Exit cable"
DATASET_NAME = b"EXIT.001"
LAST = 0x80


def lines(client, data, count):
    client.send(data)
    return [client.receive_until() for _ in range(count)]


def receive_blocks(client):
    """The blocks of a sequence whose "#0" has been read: raw bytes."""
    raw = b""
    while True:
        head = client.receive(3)
        raw += head + client.receive(head[1] * 256 + head[2] + 1)
        if head[0] & LAST:
            return raw


def store_cable_and_dataset(test, client):
    """Stores a cable model (PK) and the live measurement as a dataset (QD,
    then PD), each answered "0", "0"."""
    cable = CABLE_NAME.join([b'"', b'",2010,6,15,12,30,45,"exit test",2.0e8'])
    cable += b",1.0e2,1.0e-01,1.0e3,2.5e-01"
    test.assertEqual(lines(client, b"PK\r" + cable + b"\r", 2), [b"0\r", b"0\r"])
    client.send(b"QD\r''\r")
    test.assertEqual([client.receive_until(), client.receive_until()], [b"0\r", b"0\r"])
    header = b""
    while not header.endswith(b",#0"):
        header += client.receive(1)
    body = b"#0" + receive_blocks(client)
    while True:
        terminator = client.receive(1)
        if terminator == b"\r":
            break
        body += terminator + client.receive(2) + receive_blocks(client)
    fields = header[:-3].split(b",")
    named = b'"' + DATASET_NAME + b'",' + b",".join(fields[1:])
    test.assertEqual(lines(client, b"PD\r" + named + b"," + body + b"\r", 2), [b"0\r", b"0\r"])
    return named, body


def setup_nodes(test, client):
    client.send(b"QS\r")
    test.assertEqual(client.receive_until(), b"0\r")
    test.assertEqual(client.receive(2), b"#0")
    raw = receive_blocks(client)
    test.assertEqual(client.receive(1), b"\r")
    return raw


# Commands left waiting for their client at the exit: each sends its part
# and reads what the instrument answers to it, then the client goes quiet.
def pending_parameter_line(test, client, stored):
    test.assertEqual(lines(client, b"WD\r", 1), [b"0\r"])


def half_sent_dataset(test, client, stored):
    named, body = stored
    client.send(b"PD\r" + named.replace(DATASET_NAME, b"EXIT.002") + b"," + body[:40])
    test.assertEqual(client.receive_until(), b"0\r")


def screen_between_blocks(test, client, stored):
    client.send(b"QP\r")
    test.assertEqual(client.receive_until(), b"0\r")
    test.assertEqual(client.receive(2), b"#0")
    receive_blocks(client)
    test.assertEqual(client.receive(1), b",")
    size = client.receive_until(b",")
    test.assertGreater(int(size[:-1]), 500)
    # The first block alone (each block of the image comes with its own
    # "#0"); the client then requests no more.
    client.send(b"0\r")
    test.assertEqual(client.receive_until(), b"0\r")
    test.assertEqual(client.receive(2), b"#0")
    head = client.receive(3)
    test.assertFalse(head[0] & LAST)
    client.receive(head[1] * 256 + head[2] + 1)
    test.assertEqual(client.receive(1), b"\r")


def setup_cut_in_the_middle(test, client, stored):
    nodes = setup_nodes(test, client)
    client.send(b"PS\r#0" + nodes[:len(nodes) // 2])
    test.assertEqual(client.receive_until(), b"0\r")


WAITING_COMMANDS = [
    ("a parameter line that never comes", pending_parameter_line),
    ("a dataset sent half", half_sent_dataset),
    ("a screen transfer between two blocks", screen_between_blocks),
    ("a setup's block sequence cut in the middle", setup_cut_in_the_middle),
]


class ExitCase(unittest.TestCase):
    def run_and_stop(self, before_stop, settle_s=SETTLE_S, files=None):
        """Starts the program switched on, syncs, lets it settle, runs
        `before_stop(client)` and sends SIGTERM at once; the exit code and
        the standard error text, and whether the files were written. With
        `files` (a dict) it also gets their contents."""
        with kvx_remote.Headless(PROGRAM, "--power-on", "--remote=pty") as program:
            client = kvx_remote.RemoteClient(program.read_remote_line())
            try:
                client.sync(tries=30)
                time.sleep(settle_s)
                before_stop(client)
                program.terminate()
                code, err = program.wait(bound_s=20)
            finally:
                client.close()
            flash = os.path.join(program.root.name, "FLASH")
            written = [name for name in ("cable.bin", "dset.bin")
                       if os.path.exists(os.path.join(flash, name))]
            for name in written:
                if files is not None:
                    with open(os.path.join(flash, name), "rb") as f:
                        files[name] = f.read()
            return code, err, written

    def check_clean_exit(self, before_stop, settle_s=SETTLE_S):
        code, err, written = self.run_and_stop(before_stop, settle_s)
        self.assertNotIn("ASSERT", err)
        self.assertEqual(code, 0, err)
        self.assertEqual(written, ["cable.bin", "dset.bin"])


def set_sweep_time(test, client, seconds):
    """Sets the sweep time by hand (PS of node 13, from QS's node)."""
    client.send(b"QS\r")
    test.assertEqual(client.receive_until(), b"0\r")
    test.assertEqual(client.receive(2), b"#0")
    nodes = {}
    while True:
        head = client.receive(3)
        body = client.receive(head[1] * 256 + head[2] + 1)
        nodes[head[0] & 0x7F] = body[:-1]
        if head[0] & 0x80:
            break
    test.assertEqual(client.receive(1), b"\r")
    slow = nodes[13][:2] + b"\x00" + struct.pack(">d", seconds)
    data = bytes([0x80 | 13, 0, len(slow)]) + slow + bytes([sum(slow) & 0xFF])
    client.send(b"PS\r#0" + data + b"\r")
    test.assertEqual(client.receive_until(), b"0\r")
    test.assertEqual(client.receive_until(), b"0\r")


def trace_requests_waiting(test, client, requests):
    """With sweeps of 5 s, `requests` QW 'A' sent and the first one's
    acknowledge read: none can be answered before a whole sweep, so at the
    signal right after the firmware still waits for it. What came after the
    header's acknowledge confirms it: at most the parameter's "0" (taken,
    not refused), no trace data yet."""
    set_sweep_time(test, client, 5.0)
    client.send(b"QW\r'A'\r" * requests)
    test.assertEqual(client.receive_until(), b"0\r")
    early = b""
    while not client.nothing_within(0):
        early += client.port.read(client.port.in_waiting or 1)
    test.assertIn(early, (b"", b"0\r"), "the request was refused or answered before the signal")


class ExitDuringAWait(ExitCase):
    def test_exit_while_a_trace_transfer_waits_for_its_sweep(self):
        # QW 'A' holds the sweep until the next complete one; the viewers
        # hand the trace over waiting for a frame.
        for _ in range(2):
            self.check_clean_exit(lambda client: trace_requests_waiting(self, client, 1))

    def test_exit_after_three_trace_requests(self):
        self.check_clean_exit(lambda client: trace_requests_waiting(self, client, 3))

    def test_exit_while_the_setup_is_sent(self):
        self.check_clean_exit(lambda client: client.send(b"QS\r"))

    def test_exit_while_a_slow_sweep_runs_and_a_trace_waits_for_it(self):
        # The first sweep of 5 s set by hand is under way.
        self.check_clean_exit(lambda client: trace_requests_waiting(self, client, 1))


class ExitWhileACommandWaitsForItsClient(ExitCase):
    """The exit ends a command that waits for its client as a pulled cable
    would, and the files still hold what the client stored before."""

    def test_the_files_hold_what_was_stored(self):
        for name, command in WAITING_COMMANDS:
            with self.subTest(name):
                files = {}

                def store_then_wait(client):
                    stored = store_cable_and_dataset(self, client)
                    command(self, client, stored)

                started = time.monotonic()
                code, err, written = self.run_and_stop(store_then_wait, settle_s=1.0, files=files)
                self.assertEqual(code, 0, err)
                self.assertEqual(written, ["cable.bin", "dset.bin"])
                self.assertIn(CABLE_NAME, files["cable.bin"])
                self.assertIn(DATASET_NAME, files["dset.bin"])
                # The exit does not wait out the client's time-out.
                self.assertLess(time.monotonic() - started, 30)


class ExitDuringALongServiceCommand(ExitCase):
    """In the service state with a sweep of 100 s, CL 1003 (the mean trace
    level) waits up to 10 s for a complete sweep: an exit 0.5 s into that
    wait ends it and saves, at once, what the client stored before."""

    def test_the_exit_ends_the_wait_and_saves(self):
        files = {}
        stopped = []

        def store_then_wait(client):
            store_cable_and_dataset(self, client)
            self.assertEqual(lines(client, b"EM\rservicework\r", 2), [b"0\r", b"0\r"])
            set_sweep_time(self, client, 100.0)
            client.send(b"CL\r1003\r")
            self.assertEqual(client.receive_until(), b"0\r")
            # Not answered yet: the command waits for its sweep.
            self.assertTrue(client.nothing_within(0.5))
            stopped.append(time.monotonic())

        code, err, written = self.run_and_stop(store_then_wait, settle_s=0.0, files=files)
        took = time.monotonic() - stopped[0]
        self.assertEqual(code, 0, err)
        self.assertEqual(written, ["cable.bin", "dset.bin"])
        self.assertIn(CABLE_NAME, files["cable.bin"])
        self.assertIn(DATASET_NAME, files["dset.bin"])
        # Well before the 5 s the exit gives a busy application.
        self.assertLess(took, 4.0)


class ExitWhenTheTerminalCloses(unittest.TestCase):
    """The program runs in a terminal of its own (it is the terminal's
    controlling process); the terminal closes, so the kernel sends it
    SIGHUP: it ends as on SIGTERM, with 0 and the files holding what the
    client stored."""

    def test_the_files_hold_what_was_stored(self):
        root = tempfile.mkdtemp(prefix="kvx_hangup_")
        self.addCleanup(shutil.rmtree, root)
        flash = os.path.join(root, "FLASH")
        stores = os.environ.get("KVX_UI_FLASH_DIR")
        if stores:
            shutil.copytree(stores, flash)
        master, slave = os.openpty()
        terminal = os.ttyname(slave)
        os.close(slave)

        def in_the_terminal():
            os.setsid()
            # A session leader's first terminal becomes its controlling one.
            fd = os.open(terminal, os.O_RDWR)
            os.dup2(fd, 0)
            os.close(fd)

        program = subprocess.Popen([PROGRAM, "--power-on", "--remote=pty"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=dict(os.environ, KVX3SIM_ROOT=root),
                                   preexec_fn=in_the_terminal)
        try:
            line = kvx_remote._read_line(program.stdout, kvx_remote.ANSWER_BOUND_S)
            self.assertTrue(line.startswith(b"remote: "), line)
            client = kvx_remote.RemoteClient(line[len(b"remote: "):].strip().decode())
            try:
                client.sync(tries=30)
                store_cable_and_dataset(self, client)
                os.close(master)
                master = None
                _, err = program.communicate(timeout=20)
            finally:
                client.close()
        finally:
            if master is not None:
                os.close(master)
            if program.poll() is None:
                program.kill()
                program.communicate()
        self.assertEqual(program.returncode, 0, err)
        with open(os.path.join(flash, "cable.bin"), "rb") as f:
            self.assertIn(CABLE_NAME, f.read())
        with open(os.path.join(flash, "dset.bin"), "rb") as f:
            self.assertIn(DATASET_NAME, f.read())


if __name__ == "__main__":
    unittest.main()
