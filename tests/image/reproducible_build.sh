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

for build in "$first" "$second"; do
    echo "building KAVRINTOSetup in $build"
    if ! cmake -S "$source_dir" -B "$build" "$@" >"$scratch/configure.log" 2>&1; then
        cat "$scratch/configure.log"
        echo "FAIL: configuring in $build failed"
        exit 1
    fi
    if ! cmake --build "$build" --target KAVRINTOSetup -j "$(nproc)" \
        >"$scratch/build.log" 2>&1; then
        tail -n 40 "$scratch/build.log"
        echo "FAIL: building in $build failed"
        exit 1
    fi
done

first_image="$first/KAVRINTOSetup.exe"
second_image="$second/KAVRINTOSetup.exe"
if cmp "$first_image" "$second_image"; then
    echo "reproducible: both builds gave $(wc -c <"$first_image") identical bytes"
else
    echo "FAIL: the two builds differ ($(cmp -l "$first_image" "$second_image" | wc -l) bytes)"
    exit 1
fi
