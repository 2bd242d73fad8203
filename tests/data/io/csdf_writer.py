#!/usr/bin/env python3
"""Writes the SPICE CSDF fixtures of the import tests (standard library only).

    csdf_wrapped.csd   five nodes, values wrapped over three lines per sample
                       in the layout SPICE writes ("value:index" words), a
                       node name continued over two lines with ";", lines
                       before the header, and samples at 0, 1, 2, 3 ns
    csdf_short.csd     a sample that stops before its last node
    csdf_nonodes.csd   a header without NODES
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

NODES = ["'V(1)'", "'V(2)'", "'V(OUT)'", "'I(VIN)'"]
# Node values per sample (time in seconds, then one value per node; the
# fifth node is the continued name).
SAMPLES = [
    (0.0, [0.0, 5.0, 0.25, -1.5e-3, 7.0]),
    (1e-9, [1.0, 5.0, 2.5, -1.0e-3, 6.0]),
    (2e-9, [3.5, 4.0, 1.25, 2.0e-3, 8.0]),
    (3e-9, [2.0, 5.0, 0.125, 0.0, 1.0]),
]


def header(nodes):
    out = ["* lines before the header are skipped", "#H",
           "SOURCE='HSPICE' VERSION='2003.03'", "TITLE='* rc ladder'", "SUBTITLE=''",
           "TIME= '0'", "ANALYSIS='Transient Analysis' SERIALNO='1'"]
    if nodes is not None:
        out.append("ICWDTH='0' NODES='%d'" % nodes)
    else:
        out.append("ICWDTH='0'")
    return out


def wrapped():
    lines = header(5)
    lines.append("#N")
    lines.append(" ".join(NODES))
    lines.append("'V(LONG;")
    lines.append("NAME)'")
    for t, values in SAMPLES:
        lines.append("#C %.7e %d" % (t, len(values)))
        words = ["%.4e:%d" % (v, i + 1) for i, v in enumerate(values)]
        # Two values on the first line, two on the second, the last alone.
        lines.append(" " + " ".join(words[0:2]))
        lines.append(" " + " ".join(words[2:4]))
        lines.append(" " + words[4])
    lines.append("#;")
    return "\n".join(lines) + "\n"


def short():
    lines = header(3)
    lines.append("#N 'A' 'B' 'C'")
    lines.append("#C 0.0 3")
    lines.append(" 1.0:1 2.0:2")
    lines.append("#C 1.0e-9 3")
    lines.append(" 4.0:1 5.0:2 6.0:3")
    lines.append("#;")
    return "\n".join(lines) + "\n"


def main():
    for name, text in (("csdf_wrapped.csd", wrapped()), ("csdf_short.csd", short()),
                       ("csdf_nonodes.csd", "\n".join(header(None)) + "\n#N\n'A'\n#C 0 1\n1.0\n")):
        with open(os.path.join(HERE, name), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
