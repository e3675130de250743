#!/bin/sh
# KAVRINTO_SIGN_DUAL with KAVRINTO_SIGN_URL and two time-stamping services, the first of which
# never answers: a SHA-1 signature with the SHA-256 one nested in it, both verified, both with
# the publisher's URL and a time stamp from the second service.
#
# usage: signing_dual.sh SOURCE_DIR LINKED_IMAGE
set -eu
. "$(dirname "$0")/signing_common.sh"

start_tsa --silent
silent_tsa=$tsa_url
start_tsa
publisher=https://kavrinto.example/setup
folder="$scratch/build"
signing_step "$folder" "$scratch/build.log" $(with_pkcs12) -DKAVRINTO_SIGN_DUAL=ON \
    -DKAVRINTO_SIGN_URL=$publisher $(with_stamps "$silent_tsa;$tsa_url") \
    -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=2 ||
    { cat "$scratch/build.log"; fail "the dual-signed build failed"; }
signed="$folder/KAVRINTOSetup.exe"
verified "$signed"
log="$scratch/verify.log"

grep -q "^Number of verified signatures: 2" "$log" || { cat "$log"; fail "not two verified signatures"; }
[ "$(grep -c "^Signature verification: ok" "$log")" -eq 2 ] ||
    { cat "$log"; fail "not both signatures verify"; }
[ "$(grep -c "^Timestamp Server Signature verification: ok" "$log")" -eq 2 ] ||
    { cat "$log"; fail "not both signatures have a verified time stamp"; }
[ "$(grep -c "URL description: $publisher" "$log")" -eq 2 ] ||
    { cat "$log"; fail "not both signatures carry the publisher's URL $publisher"; }
digests=$(sed -n 's/^Message digest algorithm  *: *//p' "$log" | tr '\n' ' ')
[ "$digests" = "SHA1 SHA256 " ] || { cat "$log"; fail "the signatures' digests are $digests"; }
sed -n '/^Signature Index: 1/,$p' "$log" | grep -q "^Message digest algorithm  : SHA256" ||
    { cat "$log"; fail "the SHA-256 signature is not the nested one"; }
echo "dual-signed: SHA-1 primary, SHA-256 nested, both verified and time-stamped by $tsa_url"
echo "signing twice: all checks passed"
