#!/bin/sh
# Two clean builds of the installer from the same sources, in two fresh folders of different
# path lengths, must give byte-identical program images: no build time, build folder or other
# accident of the build in the image.
#
# usage: reproducible_build.sh SOURCE_DIR [CMAKE_CONFIGURE_ARGS...]
set -eu
source_dir=${1:?usage: reproducible_build.sh SOURCE_DIR [CMAKE_CONFIGURE_ARGS...]}
shift

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kavrinto-repro.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
first="$scratch/a"
second="$scratch/second-build-in-a-folder-with-a-much-longer-name/b"

# Configures (with the arguments after $1) and builds in $1, the log beside it.
build_in() {
    build=$1
    shift
    log="$build.log"
    mkdir -p "$(dirname "$build")"
    echo "building KAVRINTOSetup in $build"
    if ! cmake -S "$source_dir" -B "$build" "$@" >"$log" 2>&1; then
        cat "$log"
        echo "FAIL: configuring in $build failed"
        return 1
    fi
    if ! cmake --build "$build" --target KAVRINTOSetup -j "$jobs" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "FAIL: building in $build failed"
        return 1
    fi
}

# The two builds side by side, each with half the CPUs.
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
build_in "$first" "$@" &
first_build=$!
status=0
build_in "$second" "$@" || status=1
wait "$first_build" || status=1
[ $status -eq 0 ] || exit 1

first_image="$first/KAVRINTOSetup.exe"
second_image="$second/KAVRINTOSetup.exe"
if cmp "$first_image" "$second_image"; then
    echo "reproducible: both builds gave $(wc -c <"$first_image") identical bytes"
else
    echo "FAIL: the two builds differ ($(cmp -l "$first_image" "$second_image" | wc -l) bytes)"
    exit 1
fi
