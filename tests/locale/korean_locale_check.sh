#!/bin/sh
# Korean file names reach the host: a folder made under Wine with a code page 949 name through
# CreateDirectoryA is, on the host, the folder of the same name in UTF-8.
#
# usage: korean_locale_check.sh MAKE_KOREAN_FOLDER.exe   (KAVRINTO_SANDBOX names the sandbox)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sandbox=${KAVRINTO_SANDBOX:?KAVRINTO_SANDBOX names the sandbox folder}
folder="$sandbox/d-drive/한국어 폴더"
rm -rf "$folder"
status=0
"$here/../../scripts/wine-sandbox" "$1" || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: CreateDirectoryA of the Korean name under Wine gave $status (-1: not code page 949)"
    exit 1
fi
if [ ! -d "$folder" ]; then
    echo "FAIL: the host has no folder \"$folder\"; it has:"
    ls "$sandbox/d-drive"
    exit 1
fi
rmdir "$folder"
echo "PASS: D:\\한국어 폴더 made under Wine is \"$folder\" on the host"
