"""Black-box tests of the instrument's stored files: kvx3sim-headless reads
"cable.bin" and "dset.bin" from its FLASH folder at start and writes them
back at the end; a damaged file is set aside and the other still loads; a
file that cannot be read is kept, and a save that fails keeps the previous
file: each says why on standard error and the program ends with 1."""

import os
import shutil
import signal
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


class FlashRoot(unittest.TestCase):
    """A data root of the test's own, its FLASH folder with the UI stores."""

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

    def run_program(self, *options, code=0, **run_options):
        """A run of 1 s of firmware time; its standard error text."""
        env = dict(os.environ, KVX3SIM_ROOT=self.root)
        result = subprocess.run([PROGRAM, "--virtual-clock", "--run-for=1", *options], env=env,
                                capture_output=True, timeout=120, **run_options)
        err = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, code, err)
        return err


class FlashFiles(FlashRoot):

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
        err = self.run_program()
        # The start says so: what is wrong, where the file went.
        self.assertEqual(err, "kvx3sim-headless: %s is damaged: it is not 317436 bytes long; it "
                         "is set aside as %s.bad, and the datasets start empty\n"
                         % (self.path("dset.bin"), self.path("dset.bin")))
        self.assertEqual(self.read("dset.bin.bad"), damaged)
        self.assertEqual(self.read("dset.bin"), empty_dataset_file())
        self.assertEqual(self.read("cable.bin"), cable_file())
        self.assertEqual(self.run_program(), "")
        self.assertEqual(self.read("dset.bin.bad"), damaged)
        self.assertFalse(os.path.exists(self.path("dset.bin.bad2")))


class FilesInAFilesPlace(FlashRoot):
    """What a user may leave in a file's place: a damaged file, a folder, a
    link, a hard link at the temporary. The start says what it set aside;
    a link is read and saved through."""

    def test_garbage_and_another_programs_file_are_set_aside_and_said(self):
        cases = [
            ("garbage of the right size", "dset.bin", (bytes(range(256)) * 1241)[:317436],
             "it holds no sound dataset pool", "datasets"),
            ("another program's file", "cable.bin", b"PK\x03\x04" + bytes(100),
             "it is not 5918 bytes long", "cable models"),
        ]
        for label, name, data, damage, contents in cases:
            with self.subTest(label):
                self.setUp()
                self.write(name, data)
                err = self.run_program()
                self.assertIn("%s is damaged: %s; it is set aside as %s.bad, and the %s start "
                              "empty" % (self.path(name), damage, self.path(name), contents), err)
                self.assertEqual(self.read(name + ".bad"), data)
                self.assertEqual(len(self.read(name)), len(data) if name == "dset.bin" else 5918)

    def test_a_folder_in_a_files_place_is_set_aside_and_the_session_saves(self):
        for name, contents in (("dset.bin", "datasets"), ("cable.bin", "cable models")):
            with self.subTest(name):
                self.setUp()
                os.mkdir(self.path(name))
                self.write(name + "/notes.txt", b"kept")
                err = self.run_program()
                self.assertEqual(err, "kvx3sim-headless: %s is a folder; it is set aside as %s.bad,"
                                 " and the %s start empty\n"
                                 % (self.path(name), self.path(name), contents))
                self.assertEqual(self.read(name + ".bad/notes.txt"), b"kept")
                self.assertTrue(os.path.isfile(self.path(name)))
                # The next run loads what this one saved, without a word.
                self.assertEqual(self.run_program(), "")

    def test_a_linked_file_is_read_and_saved_through_its_link(self):
        store = os.path.join(self.root, "store")
        os.mkdir(store)
        with open(os.path.join(store, "dset.bin"), "wb") as f:
            f.write(dataset_file(0x20000000))
        with open(os.path.join(store, "cable.bin"), "wb") as f:
            f.write(cable_file())
        os.symlink("../store/dset.bin", self.path("dset.bin"))
        os.symlink(os.path.join(store, "cable.bin"), self.path("cable.bin"))
        self.assertEqual(self.run_program(), "")
        self.assertEqual(os.readlink(self.path("dset.bin")), "../store/dset.bin")
        self.assertEqual(os.readlink(self.path("cable.bin")), os.path.join(store, "cable.bin"))
        # Its pool was read (rebased to the firmware's address) and written.
        with open(os.path.join(store, "dset.bin"), "rb") as f:
            self.assertEqual(f.read(), dataset_file(BASE))
        with open(os.path.join(store, "cable.bin"), "rb") as f:
            self.assertEqual(f.read(), cable_file())
        self.assertEqual(sorted(os.listdir(store)), ["cable.bin", "dset.bin"])
        # A link to nowhere is a missing file; the save creates its file.
        os.remove(os.path.join(store, "dset.bin"))
        self.assertEqual(self.run_program(), "")
        self.assertTrue(os.path.islink(self.path("dset.bin")))
        with open(os.path.join(store, "dset.bin"), "rb") as f:
            self.assertEqual(f.read(), empty_dataset_file())

    def test_a_hard_link_at_the_temporary_leaves_its_other_file_alone(self):
        other = os.path.join(self.root, "other.bin")
        with open(other, "wb") as f:
            f.write(b"not the program's")
        os.link(other, self.path("dset.bin.tmp"))
        self.assertEqual(self.run_program(), "")
        with open(other, "rb") as f:
            self.assertEqual(f.read(), b"not the program's")
        self.assertEqual(os.stat(other).st_nlink, 1)
        self.assertEqual(self.read("dset.bin"), empty_dataset_file())
        self.assertFalse(os.path.exists(self.path("dset.bin.tmp")))



def can_unshare():
    """Whether this user may mount in a namespace of its own (a small full
    tmpfs, a read-only bind mount)."""
    try:
        return subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                              capture_output=True, timeout=30).returncode == 0
    except OSError:
        return False


NOBODY = 65534


class FilesThatFail(FlashRoot):
    """Each file that cannot be read or written, in each way a user meets
    it: the start says so, the exit keeps the previous file, names it and
    the reason on standard error, and ends with 1; the other file is saved.
    Ways that need another user or a mount of their own run where this user
    can make them (root runs the program as "nobody"; an ordinary user
    takes the mode from a file of its own)."""

    def setUp(self):
        super().setUp()
        self.write("dset.bin", dataset_file(BASE))
        self.write("cable.bin", cable_file())

    def expect_kept(self, err, name, contents, reason, at_start):
        path = self.path(name)
        lines = [line for line in err.splitlines() if "the %s were not saved" % contents in line]
        self.assertEqual(len(lines), 1, err)
        self.assertTrue(lines[0].startswith("kvx3sim-headless: the %s were not saved: " % contents),
                        err)
        line = lines[0]
        self.assertIn(reason, line)
        self.assertIn(path, line)
        self.assertIn("kept as it was", line)
        if at_start:
            self.assertIn("cannot read %s: %s; the %s start empty" % (path, reason, contents), err)
        self.assertNotIn("ASSERT", err)
        self.assertFalse(os.path.exists(path + ".bad"))
        self.assertFalse(os.path.isfile(path + ".tmp"))

    def expect_whole(self, name):
        expected = {"dset.bin": dataset_file(BASE), "cable.bin": cable_file()}[name]
        self.assertEqual(self.read(name), expected)

    def test_a_file_in_place_that_cannot_be_read_is_kept(self):
        def loop(path):
            os.remove(path)
            os.symlink(path + ".b", path)
            os.symlink(path, path + ".b")

        def fifo(path):
            os.remove(path)
            os.mkfifo(path)

        cases = [("a loop of links", loop, "Too many levels of symbolic links"),
                 ("a FIFO", fifo, "it is not a regular file")]
        for (label, arrange, reason), (name, other, contents) in (
                (c, f) for c in cases for f in (("dset.bin", "cable.bin", "datasets"),
                                                ("cable.bin", "dset.bin", "cable models"))):
            with self.subTest(label, file=name):
                self.setUp()
                arrange(self.path(name))
                err = self.run_program(code=1)
                self.expect_kept(err, name, contents, reason, at_start=True)
                self.assertFalse(os.path.isfile(self.path(name)))
                self.assertTrue(os.path.lexists(self.path(name)))
                self.expect_whole(other)
                self.assertEqual(err.count("were not saved"), 1, err)

    def test_a_file_of_another_owner_is_kept_and_its_datasets_come_back(self):
        if os.geteuid() == 0:
            # The case: dset.bin of another owner, mode 600, in the
            # user's own folder.
            os.chmod(self.root, 0o755)
            for dirpath, _, names in os.walk(self.flash):
                os.chown(dirpath, NOBODY, NOBODY)
                for n in names:
                    os.chown(os.path.join(dirpath, n), NOBODY, NOBODY)
            os.chown(self.path("dset.bin"), 0, 0)
            os.chmod(self.path("dset.bin"), 0o600)
            as_user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        else:
            os.chmod(self.path("dset.bin"), 0)
            as_user = {}
        err = self.run_program(code=1, **as_user)
        self.expect_kept(err, "dset.bin", "datasets", "Permission denied", at_start=True)
        os.chmod(self.path("dset.bin"), 0o600)
        self.expect_whole("dset.bin")
        # Readable again, it loads as it was and the exit writes it.
        os.chown(self.path("dset.bin"), os.geteuid(), os.getegid())
        err = self.run_program()
        self.assertEqual(err, "")
        self.expect_whole("dset.bin")
        self.expect_whole("cable.bin")

    def test_a_calibration_flash_that_cannot_be_read_is_kept_and_named(self):
        self.run_program()  # the first start writes the flash
        flash = os.path.join(self.root, "c", "tmp", "flash.bin")
        with open(flash, "rb") as f:
            before = f.read()
        self.assertEqual(len(before), 32766)
        if os.geteuid() == 0:
            # Another owner's file, mode 600, in the user's own folders.
            os.chmod(self.root, 0o755)
            for top in (self.flash, os.path.join(self.root, "c")):
                for dirpath, _, names in os.walk(top):
                    os.chown(dirpath, NOBODY, NOBODY)
                    for n in names:
                        os.chown(os.path.join(dirpath, n), NOBODY, NOBODY)
            os.chown(flash, 0, 0)
            os.chmod(flash, 0o600)
            as_user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        else:
            os.chmod(flash, 0)
            as_user = {}
        err = self.run_program(code=1, **as_user)
        cannot = "cannot read %s: Permission denied" % flash
        self.assertIn("kvx3sim-headless: %s; the calibration flash starts erased, and no save "
                      "writes over the file\n" % cannot, err)
        self.assertIn("kvx3sim-headless: the calibration flash was not saved: the file is kept as "
                      "it was (at the start: %s)\n" % cannot, err)
        self.assertNotIn("were not saved", err)  # the datasets and cables were
        os.chmod(flash, 0o600)
        with open(flash, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertFalse(os.path.exists(flash + ".tmp"))
        # Readable again, it is read without a word.
        os.chown(flash, os.geteuid(), os.getegid())
        self.assertEqual(self.run_program(), "")

    def test_a_temporary_that_is_a_folder_keeps_the_previous_file(self):
        for name, other, contents in (("dset.bin", "cable.bin", "datasets"),
                                      ("cable.bin", "dset.bin", "cable models")):
            with self.subTest(name):
                self.setUp()
                os.mkdir(self.path(name + ".tmp"))
                err = self.run_program(code=1)
                self.expect_kept(err, name, contents, "Is a directory", at_start=False)
                self.assertIn("cannot create %s.tmp" % self.path(name), err)
                self.expect_whole(name)
                self.expect_whole(other)
                self.assertTrue(os.path.isdir(self.path(name + ".tmp")))

    def in_shell(self, script, *options, **run_options):
        """The program started by a shell that first runs `script`, as a
        user's shell starts it (every signal at its default action); the
        exit code and standard error."""
        env = dict(os.environ, KVX3SIM_ROOT=self.root)
        run_options.setdefault("stderr", subprocess.PIPE)
        result = subprocess.run(
            ["sh", "-c", script + '\nexec "$0" --virtual-clock --run-for=1 "$@"', PROGRAM,
             *options], env=env, stdout=subprocess.PIPE, timeout=120, **run_options)
        return result.returncode, (result.stderr or b"").decode(errors="replace")

    def test_a_write_past_the_file_size_limit_keeps_the_previous_file(self):
        # "ulimit -f 200" (blocks of 1024 bytes): the cable file's 5918
        # bytes fit, the dataset file's 317436 do not, and the write stops
        # part-way as on a full disk, for any user.
        code, err = self.in_shell("ulimit -f 200")
        self.assertEqual(code, 1, err)
        self.expect_kept(err, "dset.bin", "datasets", "File too large", at_start=False)
        self.assertIn("cannot write %s.tmp" % self.path("dset.bin"), err)
        self.expect_whole("dset.bin")
        self.expect_whole("cable.bin")
        self.assertEqual(sorted(n for n in os.listdir(self.flash) if n.endswith(".tmp")), [])

    def test_a_standard_error_whose_reader_has_gone_ends_with_the_saves_code(self):
        cases = [
            ("a failed save", lambda: os.mkdir(self.path("dset.bin.tmp")), 1),
            ("a file set aside at the start, and a good save",
             lambda: self.write("cable.bin", b"short"), 0),
        ]
        for label, arrange, code in cases:
            with self.subTest(label):
                self.setUp()
                arrange()
                reader, writer = os.pipe()
                os.close(reader)
                try:
                    got, _ = self.in_shell("", stderr=writer)
                finally:
                    os.close(writer)
                self.assertEqual(got, code)
                self.assertTrue(os.path.isfile(self.path("dset.bin")))

    def test_a_folder_the_user_may_not_write_keeps_both_files(self):
        os.chmod(self.root, 0o755)
        if os.geteuid() == 0:
            as_user = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
        else:
            as_user = {}
            os.chmod(self.flash, 0o555)
        for name in os.listdir(self.flash):
            os.chmod(self.path(name), 0o444)
        try:
            err = self.run_program(code=1, **as_user)
        finally:
            os.chmod(self.flash, 0o755)
        for name, contents in (("dset.bin", "datasets"), ("cable.bin", "cable models")):
            self.expect_kept(err, name, contents, "Permission denied", at_start=False)
            self.expect_whole(name)

    def test_a_switch_off_for_good_whose_save_fails_ends_with_1(self):
        # RI switches off for good: the shutdown's own save fails, and the
        # end reports it.
        os.mkdir(self.path("dset.bin.tmp"))
        session = Session(self)
        session.store_dataset(b"LOST.001")
        session.client.send(b"RI\r")
        self.assertEqual(session.client.receive_until(), b"0\r")
        code, err = session.program.wait()
        session.client.close()
        session.program.close()
        self.assertEqual(code, 1, err)
        self.assertIn("the instrument switched off", err)
        self.expect_kept(err, "dset.bin", "datasets", "Is a directory", at_start=False)
        self.expect_whole("dset.bin")

    def test_a_switch_off_for_good_with_no_reader_of_standard_error_ends_with_0(self):
        # RI's end says "the instrument switched off" on standard error.
        session = Session(self)
        session.program.process.stderr.close()
        session.client.send(b"RI\r")
        self.assertEqual(session.client.receive_until(), b"0\r")
        code = session.program.process.wait(timeout=kvx_remote.ANSWER_BOUND_S)
        session.client.close()
        session.program.process.stdout.close()
        session.program.close()
        self.assertEqual(code, 0)
        self.expect_whole("dset.bin")

    def run_in_own_mount(self, mount_script):
        """The program in a mount namespace of its own, where `mount_script`
        (sh, with $FLASH) has mounted over the FLASH folder after its files
        were copied aside to $STAGE; the files the run left are copied out
        to the FLASH folder again. The exit code and standard error."""
        if not can_unshare():
            self.skipTest("this user cannot mount in a namespace of its own")
        stage = os.path.join(self.root, "stage")
        shutil.copytree(self.flash, stage)
        script = ('set -e\n' + mount_script + '\nset +e\n'
                  '"$PROGRAM" --virtual-clock --run-for=1 2>"$OUT/err"; code=$?\n'
                  'rm -f "$FLASH/filler"\n'
                  'ls -a "$FLASH" >"$OUT/list"\n'
                  'cp "$FLASH/dset.bin" "$FLASH/cable.bin" "$OUT/" 2>/dev/null\n'
                  'exit $code\n')
        out = os.path.join(self.root, "out")
        os.mkdir(out)
        env = dict(os.environ, KVX3SIM_ROOT=self.root, FLASH=self.flash, STAGE=stage, OUT=out,
                   PROGRAM=PROGRAM)
        result = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                 script], env=env, capture_output=True, timeout=120)
        with open(os.path.join(out, "err"), errors="replace") as f:
            err = f.read()
        self.assertNotIn(b"mount:", result.stderr, result.stderr)
        for name in ("dset.bin", "cable.bin"):
            shutil.copyfile(os.path.join(out, name), self.path(name))
        with open(os.path.join(out, "list")) as f:
            left = f.read().split()
        return result.returncode, err, left

    FILL = ('mount -t tmpfs -o size=1m tmpfs "$FLASH"\n'
            'cp -a "$STAGE/." "$FLASH/"\n'
            'dd if=/dev/zero of="$FLASH/filler" bs=4096 2>/dev/null || true\n')

    def test_a_full_disk_keeps_the_previous_files(self):
        cases = [
            ("full to the last byte", self.FILL, ["dset.bin", "cable.bin"]),
            ("room for the cable file only", self.FILL + 'truncate -s -64K "$FLASH/filler"\n',
             ["dset.bin"]),
        ]
        for label, script, failing in cases:
            with self.subTest(label):
                self.setUp()
                code, err, left = self.run_in_own_mount(script)
                self.assertEqual(code, 1, err)
                for name, contents in (("dset.bin", "datasets"), ("cable.bin", "cable models")):
                    if name in failing:
                        self.expect_kept(err, name, contents, "No space left on device",
                                         at_start=False)
                    else:
                        self.assertNotIn("the %s were not saved" % contents, err)
                    self.expect_whole(name)
                    self.assertNotIn(name + ".tmp", left)

    def test_a_read_only_folder_keeps_the_previous_files(self):
        code, err, left = self.run_in_own_mount(
            'mount --bind "$FLASH" "$FLASH"\nmount -o remount,bind,ro "$FLASH"\n')
        self.assertEqual(code, 1, err)
        for name, contents in (("dset.bin", "datasets"), ("cable.bin", "cable models")):
            self.expect_kept(err, name, contents, "Read-only file system", at_start=False)
            self.expect_whole(name)

    def test_a_damaged_file_that_cannot_be_set_aside_is_kept(self):
        damaged = dataset_file(BASE)[:-1]
        self.write("dset.bin", damaged)
        code, err, left = self.run_in_own_mount(
            'mount --bind "$FLASH" "$FLASH"\nmount -o remount,bind,ro "$FLASH"\n')
        self.assertEqual(code, 1, err)
        self.assertIn("%s is damaged: it is not 317436 bytes long, and cannot be set aside as "
                      "%s.bad: Read-only file system; the datasets start empty"
                      % (self.path("dset.bin"), self.path("dset.bin")), err)
        self.expect_kept(err, "dset.bin", "datasets", "Read-only file system", at_start=False)
        self.assertEqual(self.read("dset.bin"), damaged)


class HangUp(FlashRoot):
    """SIGHUP (the terminal closes, a login drops) ends the program as
    SIGTERM does: the files are saved and the exit code is 0."""

    def test_sighup_saves_what_was_stored(self):
        session = Session(self)
        session.store_cable(OLD_CABLE)
        session.store_dataset(b"HUP.001")
        session.client.close()
        session.program.process.send_signal(signal.SIGHUP)
        code, err = session.program.wait()
        session.program.close()
        self.assertEqual(code, 0, err)
        self.assertIn(b"HUP.001", self.read("dset.bin"))
        self.assertIn(b"OLD CABLE", self.read("cable.bin"))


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
