#!/usr/bin/env python3
"""Decodes a pattern-generator binary file (the "PGBINARY" export).

The file holds text lines, each ended by a single line feed:

    PGBINARY
    CLOCK INTERNAL <f>e6
    LABEL "<name>" <pod map>      (one per signal)
    MODE FULL
    ORDER "<name>" ...
    DEPTH <vectors>
    WIDTH <bytes>
    BEGIN

then the vector count and the width as 32-bit unsigned big-endian integers
and depth x width bytes of vectors.  A file that stops after an earlier line
(the exporter's answer to a diagram without clock or signals) is reported
as such.

    pgbinary_decode.py FILE            prints a summary and the first vectors
    pgbinary_decode.py --json FILE     prints everything as JSON (vectors as hex)

Exits with 1 and a message on standard error when the file is malformed.
"""
import json
import re
import struct
import sys


class Malformed(Exception):
    pass


def split_lines(data):
    """The text lines up to and including BEGIN, and the offset after it."""
    lines = []
    pos = 0
    while pos < len(data):
        end = data.find(b"\n", pos)
        if end < 0:
            raise Malformed(f"line {len(lines) + 1} has no line feed")
        raw = data[pos:end]
        if raw.endswith(b"\r"):
            raise Malformed(f"line {len(lines) + 1} ends with a carriage return")
        line = raw.decode("latin-1")
        lines.append(line)
        pos = end + 1
        if line == "BEGIN":
            return lines, pos
    return lines, None


def quoted_names(text):
    names = re.findall(r'"([^"]*)"', text)
    rest = re.sub(r'\s*"[^"]*"', "", text)
    if rest.strip():
        raise Malformed(f"unexpected text {rest.strip()!r} between the names")
    return names


def decode(data):
    lines, begin = split_lines(data)
    out = {"complete": begin is not None, "labels": [], "order": None, "mode": None,
           "depth": None, "width": None, "clock_hz": None, "clock_text": None, "vectors": []}
    it = iter(enumerate(lines, 1))

    def expect(prefix, optional=False):
        try:
            n, line = next(it)
        except StopIteration:
            if optional:
                return None, None
            raise Malformed(f"the file ends before its {prefix!r} line")
        if not line.startswith(prefix):
            raise Malformed(f"line {n}: {line!r} does not start with {prefix!r}")
        return n, line[len(prefix):]

    n, rest = expect("PGBINARY")
    if rest:
        raise Malformed("line 1 is not PGBINARY alone")
    n, clock = expect("CLOCK INTERNAL ", optional=True)
    if clock is None:
        return out
    m = re.fullmatch(r"(\d+(?:\.\d+)?)e6", clock)
    if not m:
        raise Malformed(f"line {n}: clock {clock!r} is not <MHz>e6")
    out["clock_text"] = clock
    out["clock_hz"] = float(m.group(1)) * 1e6
    remaining = list(it)
    i = 0
    while i < len(remaining) and remaining[i][1].startswith("LABEL "):
        n, line = remaining[i]
        m = re.fullmatch(r'LABEL "([^"]*)" (.*)', line)
        if not m:
            raise Malformed(f"line {n}: bad label line {line!r}")
        pods = m.group(2)
        for pod in re.findall(r"POD [^P]*", pods):
            if not re.fullmatch(r"POD -?\d+ (?:-?\d+|\[-?\d+:-?\d+\]) ?", pod):
                raise Malformed(f"line {n}: bad pod text {pod!r}")
        out["labels"].append({"name": m.group(1), "pods": pods})
        i += 1
    tail = [line for _, line in remaining[i:]]
    if not tail:
        if out["labels"]:
            raise Malformed("the file ends after its label lines")
        return out
    fields = ["MODE ", "ORDER", "DEPTH ", "WIDTH ", "BEGIN"]
    if len(tail) != len(fields):
        raise Malformed(f"expected the lines {fields}, found {tail}")
    for want, line in zip(fields, tail):
        if not line.startswith(want):
            raise Malformed(f"expected a {want.strip()} line, found {line!r}")
    out["mode"] = tail[0][len("MODE "):]
    out["order"] = quoted_names(tail[1][len("ORDER"):])
    if out["order"] != [label["name"] for label in out["labels"]]:
        raise Malformed("the ORDER line does not list the labels in their order")
    try:
        depth = int(tail[2][len("DEPTH "):])
        width = int(tail[3][len("WIDTH "):])
    except ValueError:
        raise Malformed("DEPTH and WIDTH must be decimal numbers")
    if tail[4] != "BEGIN":
        raise Malformed("the BEGIN line holds more than BEGIN")
    binary = data[begin:]
    if len(binary) < 8:
        raise Malformed("the binary part has no header")
    bin_depth, bin_width = struct.unpack(">II", binary[:8])
    if (bin_depth, bin_width) != (depth, width):
        raise Malformed(f"binary header {bin_depth} x {bin_width} differs from DEPTH {depth} / WIDTH {width}")
    body = binary[8:]
    if len(body) != depth * width:
        raise Malformed(f"{len(body)} bytes of vectors, expected {depth} x {width} = {depth * width}")
    out["depth"] = depth
    out["width"] = width
    out["vectors"] = [body[k * width:(k + 1) * width] for k in range(depth)]
    return out


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    as_json = "--json" in argv[1:]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: pgbinary_decode.py [--json] FILE", file=sys.stderr)
        return 2
    with open(args[0], "rb") as f:
        data = f.read()
    try:
        out = decode(data)
    except Malformed as e:
        print(f"{args[0]}: {e}", file=sys.stderr)
        return 1
    if as_json:
        shown = dict(out)
        shown["vectors"] = [v.hex() for v in out["vectors"]]
        print(json.dumps(shown))
        return 0
    print(f"clock: {out['clock_text']}" if out["clock_text"] else "clock: none (file ends after PGBINARY)")
    for label in out["labels"]:
        print(f"label: {label['name']}: {label['pods']}")
    if not out["complete"]:
        print("no vectors (the file ends before BEGIN)")
        return 0
    print(f"mode {out['mode']}, depth {out['depth']}, width {out['width']} bytes")
    for k, v in enumerate(out["vectors"][:16]):
        print(f"{k:7d}: {v.hex(' ')}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
