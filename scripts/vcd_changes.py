#!/usr/bin/env python3
"""The value changes of a VCD file as plain lines, for comparing the dumps
of two simulators of one design.

Each line is "time name value": the time in femtoseconds, the variable's
hierarchical name (scopes joined by dots), and its value at the end of that
time, binary digits expanded to the declared width by the format's left
extension rule (a leading 0, x or z repeats, a leading 1 extends with 0).
A line is written only when the value differs from the one before, so
identifier codes, declaration order, sections, repeated and overwritten
values and empty time lines do not matter. An event is listed at each time
it is triggered, whatever value its record shows.

  vcd_changes.py FILE                   prints the lines
  vcd_changes.py --compare A B          compares the names both declare;
                                        exit 1 on a difference or when B
                                        declares a name that A lacks
"""
import sys

TRIGGER = "triggered"
UNITS = {"s": 10**15, "ms": 10**12, "us": 10**9, "ns": 10**6, "ps": 10**3, "fs": 1}


class VcdError(Exception):
    pass


def tokens(path):
    with open(path, "r", encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            for word in line.split():
                yield number, word


def expand(digits, width):
    if len(digits) >= width:
        return digits[len(digits) - width:]
    pad = "0" if digits[0] == "1" else digits[0]
    return pad * (width - len(digits)) + digits


def parse(path):
    """Returns ({name: width}, [(time_fs, name, value)] in file order)."""
    scale = None
    scopes = []
    codes = {}
    widths = {}
    changes = []
    time = 0
    words = tokens(path)
    in_definitions = True
    in_section = False

    def until_end():
        out = []
        for number, word in words:
            if word == "$end":
                return out
            out.append(word)
        raise VcdError("%s: unterminated section" % path)

    for number, word in words:
        where = "%s: line %d" % (path, number)
        if in_definitions:
            if word == "$timescale":
                text = "".join(until_end())
                digits = text.rstrip("afmnpsu")
                unit = text[len(digits):]
                if unit not in UNITS or not digits.isdigit():
                    raise VcdError("%s: bad timescale '%s'" % (where, text))
                scale = int(digits) * UNITS[unit]
            elif word == "$scope":
                body = until_end()
                scopes.append(body[-1])
            elif word == "$upscope":
                until_end()
                if not scopes:
                    raise VcdError("%s: $upscope without $scope" % where)
                scopes.pop()
            elif word == "$var":
                body = until_end()
                if len(body) < 4:
                    raise VcdError("%s: short $var" % where)
                kind, width, code, ref = body[0], body[1], body[2], body[3]
                name = ".".join(scopes + [ref])
                w = 64 if kind == "real" else int(width)
                codes.setdefault(code, []).append(name)
                widths[name] = (kind, w)
            elif word == "$enddefinitions":
                until_end()
                if scopes:
                    raise VcdError("%s: scopes left open" % where)
                in_definitions = False
            elif word in ("$date", "$version", "$comment"):
                until_end()
            else:
                raise VcdError("%s: unexpected '%s' in the header" % (where, word))
            continue
        if word in ("$dumpvars", "$dumpall", "$dumpon", "$dumpoff"):
            in_section = True
            continue
        if word == "$end":
            in_section = False
            continue
        if word == "$comment":
            until_end()
            continue
        if word[0] == "#":
            t = int(word[1:])
            if t * scale < time:
                raise VcdError("%s: time goes back to %s" % (where, word))
            time = t * scale
            continue
        if word[0] in "bBrR":
            value = word[1:]
            _, code = next(words)
        else:
            value, code = word[0], word[1:]
        if code not in codes:
            raise VcdError("%s: unknown identifier code '%s'" % (where, code))
        for name in codes[code]:
            kind, w = widths[name]
            if kind == "event":
                # A record outside the sections is a trigger, whatever value
                # it shows; the sections only restate the state.
                if not in_section:
                    changes.append((time, name, TRIGGER))
                continue
            if word[0] in "rR":
                v = "r%r" % float(value)
            else:
                v = value.lower()
                if v.strip("01xz") or not v:
                    raise VcdError("%s: bad value '%s'" % (where, word))
                v = expand(v, w)
            changes.append((time, name, v))
    if in_definitions:
        raise VcdError("%s: no $enddefinitions" % path)
    if scale is None:
        raise VcdError("%s: no $timescale" % path)
    return widths, changes


def change_lines(changes, names=None):
    # The value each name has at the end of each time, then only the
    # values that differ from the one before.
    final = {}
    order = []
    for time, name, value in changes:
        if names is not None and name not in names:
            continue
        key = (time, name)
        if key not in final:
            order.append(key)
        final[key] = value
    order.sort()
    last = {}
    lines = []
    for time, name in order:
        value = final[(time, name)]
        if last.get(name) == value and value != TRIGGER:
            continue
        last[name] = value
        lines.append("%d %s %s" % (time, name, value))
    return lines


def main(argv):
    try:
        if len(argv) == 2:
            _, changes = parse(argv[1])
            sys.stdout.write("".join(l + "\n" for l in change_lines(changes)))
            return 0
        if len(argv) == 4 and argv[1] == "--compare":
            wa, ca = parse(argv[2])
            wb, cb = parse(argv[3])
            lacking = sorted(n for n in wb if n not in wa)
            common = set(wa) & set(wb)
            la = change_lines(ca, common)
            lb = change_lines(cb, common)
            status = 0
            for n in lacking:
                print("only in %s: %s" % (argv[3], n))
                status = 1
            for n in sorted(common):
                if wa[n][1] != wb[n][1]:
                    print("width of %s: %d against %d" % (n, wa[n][1], wb[n][1]))
                    status = 1
            if la != lb:
                status = 1
                import difflib
                for l in difflib.unified_diff(la, lb, argv[2], argv[3], lineterm="", n=2):
                    print(l)
            if status == 0:
                print("%d names, %d changes equal" % (len(common), len(la)))
            return status
    except (VcdError, ValueError, StopIteration, OSError) as e:
        print("error: %s" % e, file=sys.stderr)
        return 2
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
