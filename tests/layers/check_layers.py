#!/usr/bin/env python3
"""Reads every #include of the product against its layers, afx <- payload <- engine <- pages <-
app, each resting only on those before it.

The build already fails on an upward include written by folder ("engine/Settings.h" in afx), but
not on one that climbs with "..": "../engine/Settings.h" or "engine/../app/SetupApp.h" resolve
through the folder of the including file or the layer links in the build tree. So this check
refuses every "..", every include of a layer above the includer's and every include of a product
folder that is no layer, and names the file, the include and both layers.

usage: check_layers.py SOURCE_DIR
"""

import os
import posixpath
import re
import sys

# The layers in order, each with the folder that holds it. res holds the resource numbers that the
# pages and the application's resources share: it stands with the pages.
LAYERS = ["afx", "payload", "engine", "pages", "app"]
LEVEL = {"afx": 0, "payload": 1, "engine": 2, "pages": 3, "res": 3, "app": 4}
TABLE = "afx <- payload <- engine <- pages (and res) <- app"
# Product folders that are no layer: an include of one is refused from the product.
NO_LAYER = ["bench", "cmake", "docs", "scripts", "tests"]
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".inc", ".rc")

INCLUDE = re.compile(r"^\s*#\s*include\b\s*(.*?)\s*$")
SPELLED = re.compile(r'^("([^"]+)"|<([^>]+)>)(\s*(//.*|/\*.*)?)$')


def product_files(source_dir):
    """(path relative to source_dir, layer folder) of every product source file."""
    for folder in LEVEL:
        root = os.path.join(source_dir, folder)
        if not os.path.isdir(root):
            raise SystemExit("check_layers: no folder %s in %s" % (folder, source_dir))
        for parent, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(parent, name)
                    yield os.path.relpath(path, source_dir).replace(os.sep, "/"), folder


def problem_of(file_path, folder, spelled_include):
    """What is wrong with one include line's text, None when nothing is."""
    spelled = SPELLED.match(spelled_include)
    if spelled is None:
        return "an include the check cannot read, in layer %s" % folder
    quoted = spelled.group(2) is not None
    target = (spelled.group(2) if quoted else spelled.group(3)).replace("\\", "/")
    parts = target.split("/")
    if ".." in parts or target.startswith("/"):
        # Where it leads: through a layer's folder when it starts with one, else from the
        # includer's own folder, the first place the compiler looks.
        start = "" if parts[0] in LEVEL else posixpath.dirname(file_path)
        reached = posixpath.normpath(posixpath.join(start, target))
        top = reached.split("/")[0]
        reached_layer = "layer " + top if top in LEVEL else "no layer"
        return ('runs through "..", from layer %s to %s; a header is included by its folder '
                '("engine/Settings.h")' % (folder, reached_layer))
    parts = [part for part in parts if part != "."]
    if len(parts) == 1:
        return None  # the includer's own folder, or a header generated for its layer
    top = parts[0]
    if top in LEVEL:
        if LEVEL[top] > LEVEL[folder]:
            return "layer %s includes layer %s, which stands above it (%s)" % (folder, top, TABLE)
        return None
    if quoted or top in NO_LAYER:
        return "layer %s includes %s/, which is no layer of the product (%s)" % (folder, top, TABLE)
    return None  # a system or toolchain header: <gtest/gtest.h> is none of ours


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    source_dir = argv[1]
    problems = []
    files = includes = 0
    for path, folder in product_files(source_dir):
        files += 1
        with open(os.path.join(source_dir, path), encoding="latin-1") as source:
            for number, line in enumerate(source, 1):
                found = INCLUDE.match(line)
                if found is None:
                    continue
                includes += 1
                problem = problem_of(path, folder, found.group(1))
                if problem is not None:
                    problems.append("%s:%d: #include %s: %s" % (path, number, found.group(1),
                                                                 problem))
    for problem in problems:
        print(problem)
    if problems:
        print("FAIL: %d of %d includes in %d files break the layers %s"
              % (len(problems), includes, files, TABLE))
        return 1
    print("%d includes in %d files keep the layers %s" % (includes, files, TABLE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
