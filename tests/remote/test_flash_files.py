"""Black-box tests of the instrument's stored files: kvx3sim-headless reads
"cable.bin" and "dset.bin" from its FLASH folder at start and writes them
back at the end; a damaged file is set aside and the other still loads."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import kvx_remote

PROGRAM = None

MARKER = 0xA5A5A5A5
BASE = 0x00A00000  # the address the firmware gives Dataset[0] in its file
RECORD = 3112
NO_VALUE = 2147483647

# The default measurement setup, field by field: (offset, format, value).
SETUP_FIELDS = [
    (0, "i", 1), (4, "i", 0), (8, "i", 0), (12, "d", 0.0), (20, "d", 3e9), (28, "d", 1e6),
    (36, "i", 0), (40, "i", 2), (44, "i", 0), (48, "B", 1), (52, "d", 0.1), (60, "B", 50),
    (64, "d", 0.0), (72, "i", 0), (76, "i", 6), (80, "B", 1), (84, "i", 10), (88, "B", 1),
    (92, "d", -20.0), (100, "d", 0.0), (108, "i", 0), (112, "i", 0), (116, "i", 0),
    (120, "B", 0), (124, "i", 0), (128, "i", 2), (132, "d", -1.0), (140, "d", -1.0),
    (148, "d", -1.0), (156, "d", -1.0), (164, "d", 0.0), (172, "d", 0.0), (180, "d", 0.5),
    (188, "B", 25), (196, "i", 2), (200, "i", 2), (204, "i", 2), (208, "d", 3840000.0),
    (216, "B", 1), (220, "d", 0.00047), (228, "B", 1), (232, "16s", b"<none>"),
    (248, "d", 20.0), (256, "i", 0), (260, "i", 2), (264, "d", -25.0), (272, "B", 0),
    (276, "d", 2e9), (284, "i", 0), (288, "d", 0.0), (296, "d", 0.0), (304, "i", 1),
    (308, "B", 0),
]


def dataset_file(base, slot=3):
    data = bytearray(12 + 102 * RECORD)
    address = base + slot * RECORD
    struct.pack_into("<III", data, 0, address, MARKER, base)
    at = 12 + slot * RECORD
    struct.pack_into("<BB22sIHB", data, at, 1, 1, b"PY.007", 12345, 500, 0)
    struct.pack_into("<BxxxiII", data, at + 32, 1, 1, address, address)
    for offset, fmt, value in SETUP_FIELDS:
        struct.pack_into("<" + fmt, data, at + 48 + offset, value)
    trace = at + 360
    struct.pack_into("<I", data, trace, 1)
    struct.pack_into("<i", data, trace + 48, 4)
    struct.pack_into("<602i", data, trace + 60, *([NO_VALUE] * 602))
    marker = at + 2860
    struct.pack_into("<I", data, marker, 2)
    struct.pack_into("<ii", data, marker + 28, NO_VALUE, NO_VALUE)
    struct.pack_into("<ii", data, marker + 52, NO_VALUE, NO_VALUE)
    struct.pack_into("<i", data, marker + 104, 1)
    return bytes(data)


def cable_file():
    data = bytearray(5918)
    nodes = [(255, 255)] * 17
    nodes[15], nodes[4], nodes[16] = (255, 4), (15, 16), (4, 255)
    for n, (prev, nxt) in enumerate(nodes):
        data[2 * n], data[2 * n + 1] = prev, nxt
    at = 34 + 4 * 392
    struct.pack_into("<B16s33sxxIHB", data, at, 1, b"PYCABLE", b"from python", 777, 5, 0)
    struct.pack_into("<dH", data, at + 60, 2.5e8, 2)
    struct.pack_into("<4d", data, at + 72, 0.0, 0.1, 3000.0, 0.2)
    struct.pack_into("<I", data, 5914, MARKER)
    return bytes(data)


def empty_dataset_file():
    data = bytearray(12 + 102 * RECORD)
    struct.pack_into("<III", data, 0, 0, MARKER, BASE)
    return bytes(data)


class FlashFiles(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="kvx_flash_")
        self.addCleanup(shutil.rmtree, self.root)
        self.flash = os.path.join(self.root, "FLASH")
        stores = os.environ.get("KVX_UI_FLASH_DIR")
        if stores:
            # The UI stores the start binds its fonts from.
            shutil.copytree(stores, self.flash)
        else:
            os.makedirs(self.flash)

    def path(self, name):
        return os.path.join(self.flash, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run_program(self, *options):
        env = dict(os.environ, KVX3SIM_ROOT=self.root)
        result = subprocess.run([PROGRAM, "--virtual-clock", "--run-for=1", *options], env=env,
                                capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_run_without_files_writes_an_empty_pool_and_list(self):
        self.run_program()
        self.assertEqual(self.read("dset.bin"), empty_dataset_file())
        cables = self.read("cable.bin")
        self.assertEqual(len(cables), 5918)
        self.assertEqual(cables[30:34], bytes([255, 16, 15, 255]))

    def test_the_files_are_written_while_the_spectrum_runs(self):
        # Switched on, the sweep runs up to the exit.
        self.run_program("--power-on", "--run-for=3")
        self.assertEqual(self.read("dset.bin"), empty_dataset_file())
        self.assertEqual(len(self.read("cable.bin")), 5918)

    def test_files_come_back_unchanged_and_another_base_is_rebased(self):
        self.write("dset.bin", dataset_file(0x20000000))
        self.write("cable.bin", cable_file())
        self.run_program()
        self.assertEqual(self.read("dset.bin"), dataset_file(BASE))
        self.assertEqual(self.read("cable.bin"), cable_file())
        self.run_program()
        self.assertEqual(self.read("dset.bin"), dataset_file(BASE))

    def test_a_damaged_dataset_file_is_set_aside_and_the_cables_still_load(self):
        damaged = dataset_file(BASE)[:-1]
        self.write("dset.bin", damaged)
        self.write("cable.bin", cable_file())
        self.run_program()
        self.assertEqual(self.read("dset.bin.bad"), damaged)
        self.assertEqual(self.read("dset.bin"), empty_dataset_file())
        self.assertEqual(self.read("cable.bin"), cable_file())
        self.run_program()
        self.assertEqual(self.read("dset.bin.bad"), damaged)
        self.assertFalse(os.path.exists(self.path("dset.bin.bad2")))



IS_SWITCHED_ON = 0x2000
KEY_SAVE, KEY_F1, KEY_ENTER = 9, 24, 15
OLD_CABLE = b'"OLD CABLE",2010,6,15,12,30,45,"before the clear",2.0e8,1.0e2,1.0e-01,1.0e3,2.5e-01'
NEW_CABLE = b'"NEW CABLE",2011,7,16,13,31,46,"after the clear",2.0e8,1.0e2,1.0e-01,1.0e3,2.5e-01'


class Session:
    """One run of the program on the test's data root, switched on, with a
    client on its remote line; `stop` ends it as the user does (SIGTERM,
    which writes the files)."""

    def __init__(self, test):
        self.test = test
        self.program = kvx_remote.Headless(PROGRAM, "--virtual-clock", "--power-on",
                                           "--remote=pty", root=test.root)
        self.client = kvx_remote.RemoteClient(self.program.read_remote_line())
        self.client.sync()
        for _ in range(50):
            if int(self.ask(b"IS")) & IS_SWITCHED_ON:
                return
        test.fail("the instrument never switched on")

    def lines(self, data, count):
        self.client.send(data)
        return [self.client.receive_until() for _ in range(count)]

    def ask(self, header):
        acknowledge, answer = self.lines(header + b"\r", 2)
        self.test.assertEqual(acknowledge, b"0\r", header)
        return answer

    def datasets(self):
        return self.ask(b"LD")

    def cables(self):
        return self.ask(b"LK")

    def store_cable(self, line):
        self.test.assertEqual(self.lines(b"PK\r" + line + b"\r", 2), [b"0\r", b"0\r"])

    def store_dataset(self, name):
        """The live measurement (QD of the empty name) sent back under `name`."""
        self.client.send(b"QD\r''\r")
        self.test.assertEqual([self.client.receive_until(), self.client.receive_until()],
                              [b"0\r", b"0\r"])
        header = b""
        while not header.endswith(b",#0"):
            header += self.client.receive(1)
        body = b"#0" + self.blocks()
        while self.client.receive(1) != b"\r":
            body += b"," + self.client.receive(2) + self.blocks()
        named = b'"' + name + b'",' + b",".join(header[:-3].split(b",")[1:])
        self.test.assertEqual(self.lines(b"PD\r" + named + b"," + body + b"\r", 2),
                              [b"0\r", b"0\r"])

    def blocks(self):
        raw = b""
        while True:
            head = self.client.receive(3)
            raw += head + self.client.receive(head[1] * 256 + head[2] + 1)
            if head[0] & 0x80:
                return raw

    def save_on_the_panel(self):
        """SAVE, then F1 and ENTER store the live measurement under the name
        the save screen proposes; waits until the list shows it."""
        count = int(self.datasets().split(b",")[0])
        for key in (KEY_SAVE, KEY_F1, KEY_ENTER):
            self.test.assertEqual(self.lines(b"EX\r1990,%d\r" % key, 2), [b"0\r", b"0\r"])
        for _ in range(50):
            if int(self.datasets().split(b",")[0]) == count + 1:
                return
        self.test.fail("the panel save stored nothing")

    def clear(self):
        self.test.assertEqual(self.lines(b"CM\r", 1), [b"0\r"])

    def stop(self):
        self.client.close()
        self.program.terminate()
        code, err = self.program.wait()
        self.program.close()
        self.test.assertEqual(code, 0, err)


class DataAfterTheMemoryClear(FlashFiles):
    """CM empties the pool and the cable table and asks the next start for
    the defaults; what a user stores after it is kept across the exit and a
    new start, and no file is set aside for it."""

    def after_the_clear(self, store):
        """A run that stores a cable and a dataset, clears the memory and
        calls `store`; then the lists a new start shows."""
        first = Session(self)
        first.store_cable(OLD_CABLE)
        first.store_dataset(b"OLD.001")
        first.clear()
        # The lists show at once what the next start will have.
        self.assertEqual(first.datasets(), b"0\r")
        self.assertEqual(first.cables(), b"0\r")
        store(first)
        first.stop()
        second = Session(self)
        lists = second.datasets(), second.cables()
        second.stop()
        aside = [name for name in os.listdir(self.flash) if ".bad" in name]
        self.assertEqual(aside, [])
        return lists

    def test_each_store_after_the_clear_is_kept_and_nothing_else(self):
        cases = [
            ("the clear alone", lambda s: None, 0, 0),
            ("a panel save", lambda s: s.save_on_the_panel(), 1, 0),
            ("a dataset sent", lambda s: s.store_dataset(b"NEW.001"), 1, 0),
            ("a cable sent", lambda s: s.store_cable(NEW_CABLE), 0, 1),
        ]
        for label, store, dataset_count, cable_count in cases:
            with self.subTest(label):
                for name in os.listdir(self.flash):
                    if name.startswith(("dset.bin", "cable.bin")):
                        os.remove(self.path(name))
                datasets, cable_list = self.after_the_clear(store)
                self.assertEqual(int(datasets.split(b",")[0]), dataset_count, datasets)
                self.assertNotIn(b"OLD.001", datasets)
                self.assertEqual(int(cable_list.split(b",")[0]), cable_count, cable_list)
                self.assertNotIn(b"OLD CABLE", cable_list)
                if cable_count:
                    self.assertIn(b'"NEW CABLE"', cable_list)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
