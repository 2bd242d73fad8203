#!/usr/bin/env python3
"""Writes the logic-analyzer fast binary fixtures of the import tests.

The writer follows the file layout on its own (text tokens, big-endian
binary blocks) so that it and the program's reader check each other.
Standard library only.  Run it from anywhere; it rewrites

    fastbin_two_sets.bin   two data sets (periodic and time-tag x-axes,
                           time correlation offsets 500 and 200): every
                           label kind, integral arrays of 8/16/32/64 bits,
                           bit-packed data (one bit, three bits, a field
                           across two bytes of a two-byte row, inverted),
                           string data, a scope header, a reference label
                           entry and labels that share data by identifier
    fastbin_axes.bin       two data sets with a femtosecond periodic axis
                           and an abscissa axis
    fastbin_version11.bin  a file of version 1.1
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


class Writer:
    def __init__(self):
        self.out = bytearray()

    def text(self, s):
        self.out += s.encode("latin-1")

    def line(self, *fields):
        self.text(" ".join(str(f) for f in fields) + "\n")

    def raw(self, b):
        self.out += b

    # --- records -------------------------------------------------------------
    def header(self, corr_bits, cross, sets, version=(1, 0), ident="HPLogic_Fast_Binary_Format_Data_File"):
        self.text(ident + "\n")
        self.line(*version)
        self.line(len(corr_bits), *corr_bits)
        self.line(*cross)
        self.line(sets)

    def attributes(self, values):
        self.line(len(values), *values)

    def integral_array(self, ident, kind, values, shared=False):
        """kind like 'signed16' or 'unsigned8'."""
        self.line("IntegralArray<%s>" % kind)
        self.line(ident)
        if shared:
            return
        width = int("".join(c for c in kind if c.isdigit()))
        fmt = {8: "B", 16: "H", 32: "I", 64: "Q"}[width]
        self.line(len(values))
        self.line("Array of %d-bit elements" % width)
        mask = (1 << width) - 1
        for v in values:
            self.raw(struct.pack(">" + fmt, v & mask))
        self.text("\n")

    def bit_packed(self, ident, start, width, invert, row_size, rows_id, row_bytes, shared=False):
        self.line("BitPackedData")
        self.line(ident)
        if shared:
            return
        self.line(start, width, invert)
        self.line("stuck 00000000")
        self.line(row_size, 0)
        self.integral_array(rows_id, "unsigned8", list(row_bytes))

    def string_data(self, ident, strings, shared=False):
        self.line("StringData")
        self.line(ident)
        if shared:
            return
        self.line(len(strings))
        for s in strings:
            b = s.encode("latin-1") + b"\0"
            self.raw(struct.pack(">I", len(b)) + b)
        self.text("\n")

    def label(self, ident, name=None, kind=None, body=None, data_attrs=(), label_attrs=(9,)):
        self.line(ident)
        if name is None:  # a reference entry: its identifier only
            return
        self.text("`%s`\n" % name)
        self.line(kind)
        if body:
            body(self)
        self.attributes(list(data_attrs))
        self.attributes(list(label_attrs))

    def scope_header(self, a, b, i, j):
        self.line("ScopeHeader")
        self.raw(struct.pack(">ff", a, b))
        self.line(i, j)

    def periodic(self, samples, origin, increment, femto=False):
        self.line("PeriodicFemto" if femto else "Periodic")
        self.line(samples, 0)
        self.line(origin, increment)
        self.attributes([77])

    def abscissa(self, samples):
        self.line("AbscissaData")
        self.line(samples, 0)

    def time_tags(self, ident, tags):
        self.line("TimeTags")
        self.line(len(tags), 0)
        self.integral_array(ident, "signed64", tags)
        self.attributes([])

    def correlation(self, offset):
        self.line("TimeCorrelationInfo")
        self.line(1, 2, offset)
        self.line("StateCorrelationInfo 0")
        self.line("0 0")
        self.text("`data set trailer`\n")
        self.line(0, 0)
        self.line(0)
        self.line(0)
        self.line(0)
        self.line(0)


def two_sets():
    w = Writer()
    w.header([1, 2, 3], (7, 8), 2)
    # Data set 0: periodic x-axis, 3 samples at 1000, 1010, 1020 ps.
    w.line(9)
    w.label(1, "ADDR BUS", "States", lambda w: w.integral_array(101, "unsigned16", [0x000A, 0x00FF, 0xFFFF]),
            data_attrs=(5, 6), label_attrs=(9,))
    w.label(2, "CLK", "States", lambda w: w.bit_packed(102, 4, 1, 0, 1, 103, [0x00, 0x00, 0x08]))
    def glitch(w):
        w.bit_packed(104, 4, 3, 0, 1, 105, [0xB6, 0x12, 0xFF])
        w.integral_array(106, "unsigned8", [1, 0, 1])
    w.label(3, "GL", "Glitch", glitch)
    w.label(4, "WIDE", "States", lambda w: w.bit_packed(107, 4, 8, 1, 2, 108, [0x12, 0x34, 0x00, 0x00, 0xFF, 0xFF]))
    def analog(w):
        w.integral_array(109, "signed32", [-1, 5, 7])
        w.scope_header(1.5, -2.0, 3, 4)
        w.line("V")
    w.label(5, "VOLT", "Analog", analog)
    w.label(6, "MSG", "TextLines", lambda w: w.string_data(110, ["hello", "two words", "x"]))
    w.label(7, "NOTHING", "NoData")
    w.label(8, "BIG", "States", lambda w: w.integral_array(111, "signed64", [0xFFFFFFFF00000000, 1, 0x123456789]))
    w.label(9, "CNT", "StateCount", lambda w: w.integral_array(112, "signed8", [1, 2, 3]))
    w.periodic(3, 1000, 10)
    w.correlation(500)
    # Data set 1: time tags 0, 15, 40, 90 ps.
    w.line(5)
    w.label(1)  # the label ADDR BUS again: a reference entry
    w.label(10, "ADDR2", "States", lambda w: w.integral_array(101, "unsigned16", [], shared=True))
    w.label(11, "CLK2", "States", lambda w: w.bit_packed(102, 0, 0, 0, 0, 0, [], shared=True),
            data_attrs=(42,), label_attrs=(43,))
    w.label(12, "DATA", "States", lambda w: w.integral_array(202, "unsigned32", [1, 2, 3, 0xFFFFFFFF]))
    def analog2(w):
        w.integral_array(203, "unsigned8", [1, 2, 3, 4])
        w.line("DefaultOrdinateHeader")
        w.line("mV")
    w.label(13, "SIG", "Analog", analog2)
    w.time_tags(201, [0, 15, 40, 90])
    w.correlation(200)
    return bytes(w.out)


def axes():
    w = Writer()
    w.header([], (0, 0), 2)
    w.line(1)
    w.label(1, "A", "States", lambda w: w.integral_array(11, "unsigned8", [1, 2]))
    w.periodic(2, -40, 2500000, femto=True)
    w.correlation(0)
    w.line(1)
    w.label(2, "B", "States", lambda w: w.integral_array(12, "unsigned8", [3, 4]))
    w.abscissa(2)
    w.correlation(0)
    return bytes(w.out)


def version11():
    w = Writer()
    w.header([], (0, 0), 1, version=(1, 1))
    w.line(1)
    w.label(1, "A", "States", lambda w: w.integral_array(11, "unsigned8", [1, 2]))
    w.periodic(2, 0, 10)
    w.correlation(0)
    return bytes(w.out)


def main():
    for name, data in (("fastbin_two_sets.bin", two_sets()), ("fastbin_axes.bin", axes()),
                       ("fastbin_version11.bin", version11())):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
