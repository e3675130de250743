#!/bin/sh
# KAVRINTO_SIGN_COMMAND: an outside signing command (tests/image/outside_signer.sh, from a folder
# with a blank in its name, as a signing service's client would sign) makes the signed copy; the
# build checks it against the root given in KAVRINTO_SIGN_CERTS and delivers it. The command
# gets a copy of the linked image, which stays as it was, and with KAVRINTO_SIGN_TIMESTAMP_URL
# the build adds the time stamp.
#
# usage: signing_command.sh SOURCE_DIR LINKED_IMAGE
set -eu
. "$(dirname "$0")/signing_common.sh"

service="$scratch/signing service"
mkdir -p "$service"
cp "$test_dir/outside_signer.sh" "$service/sign"
chmod 755 "$service/sign"
command="'$service/sign' $ca good"
folder="$scratch/build"
signing_step "$folder" "$scratch/build.log" "-DKAVRINTO_SIGN_COMMAND=$command" \
    -DKAVRINTO_SIGN_CERTS="$ca/root.pem" ||
    { cat "$scratch/build.log"; fail "the build signed by the command failed"; }
cmp -s "$folder/unsigned/KAVRINTOSetup.exe" "$linked" || fail "the command changed the linked image"
verified "$folder/KAVRINTOSetup.exe"
grep -q "^Timestamp is not available" "$scratch/verify.log" ||
    { cat "$scratch/verify.log"; fail "a time stamp came from nowhere"; }
echo "signed by the command \"$command\" and verified"

start_tsa
signing_step "$folder" "$scratch/stamped.log" "-DKAVRINTO_SIGN_COMMAND=$command" \
    -DKAVRINTO_SIGN_CERTS="$ca/root.pem" $(with_stamps "$tsa_url") ||
    { cat "$scratch/stamped.log"; fail "the build signed by the command with a time stamp failed"; }
verified "$folder/KAVRINTOSetup.exe"
grep -q "^Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
    { cat "$scratch/verify.log"; fail "the command's signature got no verified time stamp"; }
echo "signed by the command, time-stamped by $tsa_url and verified"

command="'$service/sign' --stamp $tsa_url $ca good"
signing_step "$folder" "$scratch/own-stamp.log" "-DKAVRINTO_SIGN_COMMAND=$command" \
    -DKAVRINTO_SIGN_CERTS="$ca/root.pem" -DKAVRINTO_SIGN_TIMESTAMP_CERTS="$ca/root.pem" ||
    { cat "$scratch/own-stamp.log"; fail "the build signed and stamped by the command failed"; }
verified "$folder/KAVRINTOSetup.exe"
grep -q "^Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
    { cat "$scratch/verify.log"; fail "the command's own time stamp is not there"; }
grep -q "has no time stamp" "$scratch/own-stamp.log" &&
    { cat "$scratch/own-stamp.log"; fail "a note of no time stamp on a stamped signature"; }
echo "signed and time-stamped by the command, verified"
echo "signing with an outside command: all checks passed"
