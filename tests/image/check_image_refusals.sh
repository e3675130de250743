#!/bin/sh
# The image check refuses what would keep the image from loading on Windows 98 or 2000: small
# images built here, each with one fault, must fail check_image.py with the line that names it,
# and one without a fault must pass.
#
# usage: check_image_refusals.sh SOURCE_DIR
set -eu
source_dir=${1:?usage: check_image_refusals.sh SOURCE_DIR}
check="$source_dir/tests/image/check_image.py"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kavrinto-image-refusals.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
failures=0

# build NAME SUBSYSTEM_VERSION CALLS...: a GUI image that calls each of CALLS (user32 and
# kernel32 calls without arguments that matter) and claims the subsystem version MAJOR.MINOR.
build() {
    name=$1 version=$2
    shift 2
    {
        echo '#include <windows.h>'
        echo 'int WINAPI WinMain(HINSTANCE a, HINSTANCE b, LPSTR c, int d) {'
        echo '    (void)a; (void)b; (void)c; (void)d;'
        for call in "$@"; do
            echo "    if (::GetTickCount() == 1) return (int)(INT_PTR)(void*)&::$call;"
        done
        echo '    return 0; }'
    } >"$scratch/$name.cpp"
    i686-w64-mingw32-g++-posix -Os -static -s -mwindows -D_WIN32_WINNT=0x0602 \
        -Wl,--major-subsystem-version,"${version%.*}",--minor-subsystem-version,"${version#*.}" \
        -o "$scratch/$name.exe" "$scratch/$name.cpp"
}

# expect NAME EXPECTED_STATUS EXPECTED_LINE...: check_image.py on NAME.exe ends with the status
# and prints every expected line.
expect() {
    name=$1 status=$2
    shift 2
    got=0
    /usr/bin/python3 "$check" "$scratch/$name.exe" >"$scratch/$name.out" 2>&1 || got=$?
    if [ "$got" -ne "$status" ]; then
        echo "FAIL: $name: the check ended with $got, not $status:"
        cat "$scratch/$name.out"
        failures=$((failures + 1))
    fi
    for line in "$@"; do
        if ! grep -qxF -- "$line" "$scratch/$name.out"; then
            echo "FAIL: $name: the check did not say \"$line\":"
            cat "$scratch/$name.out"
            failures=$((failures + 1))
        fi
    done
    echo "checked: $name"
}

# How the lines that name an import end.
missing="the image would not load there"
looked_up="which the installer looks up at run time so that a Windows without it loads the image"
oldest_unknown="which is not among the calls whose oldest Windows is known"

build plain 4.0 GetParent IsWindow SystemParametersInfoA
expect plain 0 "every import is there on Windows 98 and later and on Windows 2000 and later"

build ancestor 4.0 GetAncestor
expect ancestor 1 \
    "FAIL: imports USER32.dll!GetAncestor, which Windows 98 lacks: $missing" \
    "FAIL: imports USER32.dll!GetAncestor, $looked_up"

# There on 98 and 2000, but not on 95 and NT 4.0, where the installer's stand-in does its work.
build monitors 4.0 MonitorFromRect
expect monitors 1 \
    "FAIL: imports USER32.dll!MonitorFromRect, $looked_up"

build dll_directory 4.0 SetDllDirectoryA
expect dll_directory 1 \
    "FAIL: imports KERNEL32.dll!SetDllDirectoryA, which Windows 98 and 2000 lack: $missing"

build unknown 4.0 GetTickCount64
expect unknown 1 \
    "FAIL: imports KERNEL32.dll!GetTickCount64, $oldest_unknown"

build subsystem_5 5.0
expect subsystem_5 1 "FAIL: subsystem version 5.0 is newer than 4.10"

[ "$failures" -eq 0 ] || exit 1
echo "the image check refuses every fault"
