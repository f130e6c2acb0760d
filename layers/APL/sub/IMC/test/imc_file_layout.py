#!/usr/bin/env python3
"""Decodes "cable.bin" and "dset.bin" of a FLASH folder with struct, field
by field at the offsets of their layout, and checks the contents that
imc_files_test.cpp's KnownContents wrote. Exit status 0 when all hold."""
import math
import struct
import sys

failures = []


def expect(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


def field(data, fmt, offset):
    return struct.unpack_from("<" + fmt, data, offset)[0]


def text(data, offset, size):
    raw = data[offset:offset + size]
    return raw.split(b"\0", 1)[0].decode("latin-1"), raw


def check_zero(what, data, offset, size):
    expect(what + " (padding)", bytes(data[offset:offset + size]), bytes(size))


def check_cables(data):
    expect("cable.bin size", len(data), 5918)
    expect("cable marker", field(data, "I", 5914), 0xA5A5A5A5)
    nodes = [(data[2 * n], data[2 * n + 1]) for n in range(17)]
    expect("head sentinel", nodes[15], (255, 1))  # LMR400 (entry 1) is newer
    expect("node of LMR400", nodes[1], (15, 0))
    expect("node of RG58", nodes[0], (1, 16))
    expect("tail sentinel", nodes[16], (0, 255))
    entry = 34
    expect("inUse", data[entry], 1)
    name, raw = text(data, entry + 1, 16)
    expect("name", name, "RG58")
    expect("byte 16", raw[15], 0)
    description, raw = text(data, entry + 17, 33)
    expect("description", description, "test cable")
    expect("byte 49", data[entry + 49], 0)
    check_zero("entry 50", data, entry + 50, 2)
    expect("seconds", field(data, "I", entry + 52), 1000)
    expect("milliseconds", field(data, "H", entry + 56), 250)
    expect("negative", data[entry + 58], 0)
    check_zero("entry 59", data, entry + 59, 1)
    spec = entry + 60
    expect("velocity", field(data, "d", spec), 2e8)
    expect("loss points", field(data, "H", spec + 8), 20)
    check_zero("spec 10", data, spec + 10, 2)
    for i in range(20):
        point = spec + 12 + 16 * i
        expect(f"point {i} MHz", field(data, "d", point), 150.0 * i)
        expect(f"point {i} dB/m", field(data, "d", point + 8), 0.01 * i)
    expect("entry 1 name", text(data, 34 + 392 + 1, 16)[0], "LMR400")
    check_zero("free entries", data, 34 + 2 * 392, 13 * 392)


SETUP_PADDING = [(49, 3), (61, 3), (81, 3), (89, 3), (121, 3), (194, 2), (217, 3), (229, 3),
                 (273, 3), (309, 3)]


def check_datasets(data):
    expect("dset.bin size", len(data), 317436)
    head, marker, base = struct.unpack_from("<III", data, 0)
    expect("pool marker", marker, 0xA5A5A5A5)
    if base == 0:
        failures.append("base address is 0")
    expect("head (ALPHA.000 in slot 1)", head, base + 1 * 3112)

    def record(slot):
        return 12 + slot * 3112

    meas, alpha = record(0), record(1)
    for at, name, seconds, locked, other in ((meas, "MEAS.001", 500, 0, 1), (alpha, "ALPHA.000", 600, 1, 0)):
        expect(name + " inUse", data[at], 1)
        expect(name + " complete", data[at + 1], 1)
        expect(name + " name", text(data, at + 2, 22)[0], name)
        expect(name + " seconds", field(data, "I", at + 24), seconds)
        expect(name + " locked", data[at + 32], locked)
        check_zero(name + " 33", data, at + 33, 3)
        expect(name + " type", field(data, "i", at + 36), 1)
        expect(name + " pNext", field(data, "I", at + 40), base + other * 3112)
        expect(name + " pPrev", field(data, "I", at + 44), base + other * 3112)
        check_zero(name + " 3110", data, at + 3110, 2)
    setup = meas + 48
    expect("MeasurementType", field(data, "i", setup + 0), 1)
    expect("StartFreq", field(data, "d", setup + 12), 1e6)
    expect("StopFreq", field(data, "d", setup + 20), 2e9)
    expect("SweepMode", field(data, "i", setup + 40), 2)
    expect("SweepTime", field(data, "d", setup + 52), 0.1)
    expect("RbwIndex", field(data, "i", setup + 76), 3)
    expect("VbwIndex", field(data, "i", setup + 84), 10)
    expect("RefLevelDbm", field(data, "d", setup + 92), -30.0)
    expect("Detector", field(data, "i", setup + 128), 2)
    expect("Marker1Freq", field(data, "d", setup + 132), -1.0)
    expect("Volume", data[setup + 188], 25)
    expect("DemodType", field(data, "i", setup + 196), 2)
    expect("ChannelBandwidth", field(data, "d", setup + 208), 3840000.0)
    expect("CableModel", text(data, setup + 232, 16)[0], "RG58")
    expect("CableLength", field(data, "d", setup + 248), 20.0)
    expect("DtfThreshold", field(data, "d", setup + 264), -25.0)
    expect("PowerSensorFreq", field(data, "d", setup + 276), 2e9)
    expect("PowerMeasTime", field(data, "i", setup + 304), 1)
    for offset, size in SETUP_PADDING:
        check_zero(f"setup {offset}", data, setup + offset, size)
    trace = meas + 360
    expect("trace objectType", field(data, "I", trace), 1)
    expect("trace detector", field(data, "i", trace + 48), 3)
    expect("trace minValues[0]", field(data, "i", trace + 60), 123)
    expect("trace minValues[1]", field(data, "i", trace + 64), 2147483647)
    expect("trace maxValues[300]", field(data, "i", trace + 1264 + 4 * 300), -456)
    for offset, size in ((5, 3), (15, 1), (17, 3), (39, 1), (45, 3), (58, 2)):
        check_zero(f"trace {offset}", data, trace + offset, size)
    check_zero("behind the trace", data, trace + 2468, 2500 - 2468)
    marker_image = meas + 2860
    expect("marker objectType", field(data, "I", marker_image), 2)
    expect("marker1Position", field(data, "h", marker_image + 44), 150)
    expect("marker linLog", field(data, "i", marker_image + 104), 1)
    expect("marker1Level", field(data, "i", marker_image + 32), 2147483647)
    check_zero("behind the marker", data, marker_image + 108, 250 - 108)
    check_zero("free, remote and save slots", data, record(2), 100 * 3112)


def main():
    folder = sys.argv[1]
    with open(folder + "/cable.bin", "rb") as f:
        check_cables(f.read())
    with open(folder + "/dset.bin", "rb") as f:
        check_datasets(f.read())
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
