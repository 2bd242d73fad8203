#!/usr/bin/env python3
"""Fails when a source file includes a header of a library above its own.

Every folder under src/ belongs to one layer; a file may include headers of
its own folder's library and of libraries on lower layers, nothing else.  A
lower library reaches upward only through host interfaces it declares itself.
Folders that do not exist yet already have their place, so a new library
starts out in the right layer; a folder the table does not know is an error,
so that it gets a place before it gets includes.

    scripts/check_layering.py [SRC_DIR]
"""
import os
import re
import sys

# Folder (relative to src/, longest match wins) -> layer.  Equal numbers
# would let two libraries include each other, so every library has its own.
LAYERS = {
    "platform": 0,
    "core": 1,
    "graphics": 2,
    "reader": 3,      # the native file's reader frame
    "options": 4,     # holds the style and the time values the model reads
    "model": 5,
    "document": 6,
    "io": 7,          # waveform import and export, HDL writers
    "testbench": 8,
    "project": 9,
    "editor": 10,
    "simulator": 11,
    "app/controls": 11.5,  # the dialog controls: below the view, dialogs and shell that use them
    "editor/ui": 11.7,  # the editor windows: over the dialog controls and the simulator's state
    "view": 12,
    "print": 13,
    "script": 14,
    "dialogs": 15,    # one library: dialogs/signal, dialogs/parameter, dialogs/misc
    "io/ui": 15.2,    # the import and pod dialogs, over the dialog frame
    "testbench/ui": 15.3,  # the test-bench dialogs
    "simulator/ui": 15.5,  # the simulator's dialogs, over the dialog frame
    "project/ui": 15.5,  # the project windows: over the design tree, in the dialogs' frame
    "app": 16,
}
# The Verilog engine stands apart: it knows nothing of the diagram, and
# nothing but the program's hosts of it include its headers.
APART = {"zemblsrc": {"platform"}}
# The top folders of our own libraries.
ROOTS = set(LAYERS) | set(APART)

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".c", ".cc")


def folder_of(rel):
    """The table entry of a path relative to src/ (longest prefix), or None."""
    parts = rel.split("/")
    for n in range(len(parts) - 1, 0, -1):
        key = "/".join(parts[:n])
        if key in LAYERS or key in APART:
            return key
    return None


def library_root(folder):
    return folder.split("/")[0]


def allowed(src, dst):
    """May a file in folder src include a header of folder dst?"""
    if src == dst:
        return True
    if src in APART:
        return dst in APART[src] or library_root(dst) == library_root(src)
    if dst in APART:
        # Only the program's upper layers host the engine.
        return LAYERS.get(src, -1) > LAYERS["document"]
    return LAYERS[dst] < LAYERS[src]


def main():
    src_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src_dir = os.path.normpath(src_dir)
    errors = []
    for root, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith(SOURCE_EXT):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            if "/" not in rel:
                continue  # files at the top of src/ (none today) have no library
            src = folder_of(rel)
            if src is None:
                errors.append(f"src/{rel}: folder '{rel.split('/')[0]}' has no layer in {os.path.basename(__file__)}")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for lineno, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue  # same-folder and system headers
                    target = m.group(1)
                    dst = folder_of(target)
                    if dst is None:
                        if target.split("/")[0] in ROOTS or os.path.exists(os.path.join(src_dir, target)):
                            errors.append(f"src/{rel}:{lineno}: '{target}' lies in a folder without a layer")
                        continue  # a header of a dependency (Qt, gtest, ...)
                    if allowed(src, dst):
                        continue
                    if src in APART:
                        errors.append(f"src/{rel}:{lineno}: {src} stands apart and may include only "
                                      f"{', '.join(sorted(APART[src]))}, not '{target}'")
                    elif dst in APART:
                        errors.append(f"src/{rel}:{lineno}: only layers above document host {dst}, "
                                      f"not {src} ('{target}')")
                    else:
                        errors.append(f"src/{rel}:{lineno}: {src} (layer {LAYERS[src]}) includes '{target}' "
                                      f"of {dst} (layer {LAYERS[dst]}), which is not below it")
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"layering: {len(errors)} problem(s); a lower library reaches upward only through a host "
              "interface it declares", file=sys.stderr)
        return 1
    print("layering: every include reaches downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
