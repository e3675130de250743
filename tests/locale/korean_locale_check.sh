#!/bin/sh
# Korean file names reach the host: a folder made under Wine with a code page 949 name through
# CreateDirectoryA is, on the host, the folder of the same name in UTF-8.
#
# usage: korean_locale_check.sh MAKE_KOREAN_FOLDER.exe   (run as scripts/lib/run-test runs a test:
#        KAVRINTO_SANDBOX names its sandbox, KAVRINTO_SANDBOX_TEMPLATE the template)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sandbox=${KAVRINTO_SANDBOX:?KAVRINTO_SANDBOX names the sandbox folder}
folder="$sandbox/d-drive/한국어 폴더"
status=0
KAVRINTO_KEEP_SANDBOX=1 "$here/../../scripts/lib/run-test" "$1" || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: CreateDirectoryA of the Korean name under Wine gave $status (-1: not code page 949)"
    exit 1
fi
if [ ! -d "$folder" ]; then
    echo "FAIL: the host has no folder \"$folder\"; it has:"
    ls "$sandbox/d-drive"
    exit 1
fi
rm -rf "$sandbox"
echo "PASS: D:\\한국어 폴더 made under Wine is \"$folder\" on the host"
