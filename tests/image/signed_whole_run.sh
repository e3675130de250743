#!/bin/sh
# The signed installer that signed_build.sh left goes through a whole run under Wine: this build's
# whole-run test, on one of its rows, in a sandbox of its own copied from the template.
#
# usage: signed_whole_run.sh SOURCE_DIR SIGNED_IMAGE WHOLE_RUN_TEST
#        (KAVRINTO_SANDBOX names the sandbox, KAVRINTO_SANDBOX_TEMPLATE the template)
set -eu
usage="usage: signed_whole_run.sh SOURCE_DIR SIGNED_IMAGE WHOLE_RUN_TEST"
source_dir=${1:?$usage}
signed=${2:?$usage}
whole_run_test=${3:?$usage}
sandbox=${KAVRINTO_SANDBOX:?KAVRINTO_SANDBOX names the sandbox folder}
[ -f "$signed" ] || { echo "FAIL: no signed installer at $signed"; exit 1; }

log="$sandbox.log"
shortcuts="$sandbox.shortcuts"
rm -rf "$shortcuts"
mkdir -p "$shortcuts"
status=0
KAVRINTO_INSTALLER="$signed" KAVRINTO_SHORTCUTS_DIR="$shortcuts" \
    "$source_dir/scripts/lib/run-test" "$whole_run_test" \
    --gtest_filter='AllWays/WholeRunTest.*/DefaultFolder_Developer' >"$log" 2>&1 || status=$?
cat "$log"
rm -rf "$shortcuts"
[ $status -eq 0 ] || { echo "FAIL: the signed installer's whole run failed"; exit 1; }
grep -qF "[  PASSED  ] 1 test." "$log" || { echo "FAIL: the whole run did not run"; exit 1; }
rm -f "$log"
echo "whole run of the signed installer: passed"
