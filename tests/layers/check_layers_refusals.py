#!/usr/bin/env python3
"""The layer check refuses what breaks the layers: small trees made here, each the product's
folders with one fault planted, must fail check_layers.py with the line that names the file, the
include and both layers; the same tree without a fault must pass.

usage: check_layers_refusals.py SOURCE_DIR
"""

import os
import subprocess
import sys
import tempfile

TABLE = "afx <- payload <- engine <- pages (and res) <- app"

# A tree that keeps the layers: each folder includes its own headers, those of the layers below,
# system headers and a header generated for it.
CLEAN = {
    "afx/afxwin.h": '#pragma once\n#include <windows.h>\n#include "afxstr.h"\n',
    "afx/wnd.cpp": '#include "afxwin.h"\n#include "afx/afxstr.h"\n',
    "payload/PayloadTable.h": '#include <windows.h>\n#include "PayloadPositions.h"\n',
    "payload/standins/DriverSetup.rc": '#include <windows.h>\n'
                                       '#include "payload/standins/StandinResource.h"\n',
    "engine/Settings.cpp": '#include "engine/Settings.h"\n#include "afx/afxstr.h"\n'
                           '#include "payload/PayloadTable.h"\n',
    "pages/WelcomePage.cpp": '#include "engine/Settings.h"\n#include "pages/SetupRun.h"\n'
                             '#include "res/resource.h"\n#include "AccessCode.h"\n',
    "res/setup.rc": '#include <windows.h>\n#include "resource.h"\n',
    "app/SetupApp.cpp": '#include "app/SetupApp.h"\n#include "pages/WelcomePage.h"\n'
                        '#include <gtest/gtest.h>  // a system or toolchain header\n',
}

# name, file, the line planted as its second line, the line the check must print
FAULTS = [
    ("UpwardByFolder", "afx/wnd.cpp", '#include "engine/Settings.h"',
     'afx/wnd.cpp:2: #include "engine/Settings.h": layer afx includes layer engine, which stands '
     'above it (%s)' % TABLE),
    ("UpwardInAngleBrackets", "engine/Settings.cpp", "#include <pages/WelcomePage.h>",
     "engine/Settings.cpp:2: #include <pages/WelcomePage.h>: layer engine includes layer pages, "
     "which stands above it (%s)" % TABLE),
    ("UpwardFromAStandIn", "payload/standins/DriverSetup.rc", '#include "engine/Settings.h"',
     'payload/standins/DriverSetup.rc:2: #include "engine/Settings.h": layer payload includes '
     'layer engine, which stands above it (%s)' % TABLE),
    ("UpwardFromTheResources", "res/setup.rc", '#include "app/SetupApp.h"',
     'res/setup.rc:2: #include "app/SetupApp.h": layer res includes layer app, which stands above '
     'it (%s)' % TABLE),
    ("DotDotFromAfx", "afx/wnd.cpp", '#include "../engine/Settings.h"',
     'afx/wnd.cpp:2: #include "../engine/Settings.h": runs through "..", from layer afx to layer '
     'engine; a header is included by its folder ("engine/Settings.h")'),
    # A header of the framework, compiled by a higher target, where the ".." runs through the
    # layer links of the build tree.
    ("DotDotInAnAfxHeader", "afx/afxwin.h", '#include "../pages/SetupRun.h"',
     'afx/afxwin.h:2: #include "../pages/SetupRun.h": runs through "..", from layer afx to layer '
     'pages; a header is included by its folder ("engine/Settings.h")'),
    ("DotDotFromEngine", "engine/Settings.cpp", '#include "../pages/WelcomePage.h"',
     'engine/Settings.cpp:2: #include "../pages/WelcomePage.h": runs through "..", from layer '
     'engine to layer pages; a header is included by its folder ("engine/Settings.h")'),
    ("DotDotFromPages", "pages/WelcomePage.cpp", '#include "../app/SetupApp.h"',
     'pages/WelcomePage.cpp:2: #include "../app/SetupApp.h": runs through "..", from layer pages '
     'to layer app; a header is included by its folder ("engine/Settings.h")'),
    ("DotDotDownward", "pages/WelcomePage.cpp", '#include "../engine/Settings.h"',
     'pages/WelcomePage.cpp:2: #include "../engine/Settings.h": runs through "..", from layer '
     'pages to layer engine; a header is included by its folder ("engine/Settings.h")'),
    ("DotDotInsideAFolderName", "engine/Settings.cpp", '#include "engine/../app/SetupApp.h"',
     'engine/Settings.cpp:2: #include "engine/../app/SetupApp.h": runs through "..", from layer '
     'engine to layer app; a header is included by its folder ("engine/Settings.h")'),
    ("DotDotWithBackslashes", "afx/wnd.cpp", '#include "..\\engine\\Settings.h"',
     'afx/wnd.cpp:2: #include "..\\engine\\Settings.h": runs through "..", from layer afx to '
     'layer engine; a header is included by its folder ("engine/Settings.h")'),
    ("NoLayer", "engine/Settings.cpp", '#include "tests/support/Wait.h"',
     'engine/Settings.cpp:2: #include "tests/support/Wait.h": layer engine includes tests/, which '
     'is no layer of the product (%s)' % TABLE),
    ("Unreadable", "app/SetupApp.cpp", "#include KAVRINTO_HEADER",
     "app/SetupApp.cpp:2: #include KAVRINTO_HEADER: an include the check cannot read, in layer "
     "app"),
]


def make_tree(root, planted=None):
    for path, text in CLEAN.items():
        if planted is not None and planted[0] == path:
            first, rest = text.split("\n", 1)
            text = first + "\n" + planted[1] + "\n" + rest
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)


def run_check(check, root):
    done = subprocess.run([sys.executable, check, root], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, universal_newlines=True)
    return done.returncode, done.stdout.splitlines()


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    check = os.path.join(argv[1], "tests", "layers", "check_layers.py")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="kavrinto-layers-") as scratch:
        clean = os.path.join(scratch, "Clean")
        make_tree(clean)
        status, lines = run_check(check, clean)
        if status != 0 or len(lines) != 1 or "keep the layers" not in lines[0]:
            print("FAIL: Clean: the check ended with %d and said:\n  %s"
                  % (status, "\n  ".join(lines)))
            failures += 1
        print("checked: Clean")
        for name, path, planted, expected in FAULTS:
            root = os.path.join(scratch, name)
            make_tree(root, (path, planted))
            status, lines = run_check(check, root)
            # Only the planted line is wrong: the one it names, and the closing count.
            if status != 1 or lines[:1] != [expected] or len(lines) != 2:
                print("FAIL: %s: the check ended with %d; expected the line\n  %s\nand said:\n  %s"
                      % (name, status, expected, "\n  ".join(lines)))
                failures += 1
            print("checked: %s" % name)
    if failures:
        print("FAIL: %d of %d trees" % (failures, len(FAULTS) + 1))
        return 1
    print("PASS: the layer check refuses every planted fault")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
