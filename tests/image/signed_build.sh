#!/bin/sh
# A signed build of the whole installer with a throwaway certificate authority made here, in a
# scratch build folder: the unsigned image it signs is the one this build links; the signed
# installer verifies against that authority and passes the image checks; one changed byte
# breaks its signature; the signing step in a second folder of a longer name, with the same
# SOURCE_DATE_EPOCH, gives the same bytes (that the image itself does not depend on the folder
# is reproducible_build's to show); a local time-stamping service stamps the signature; and the
# password is nowhere in the build tree. The signed installer is left as SIGNED_IMAGE for its
# whole run under Wine (signed_whole_run.sh). What the build refuses, the other routes and
# signing again are tested on the signing step alone (signing_*.sh).
#
# usage: signed_build.sh SOURCE_DIR UNSIGNED_IMAGE SIGNED_IMAGE [CMAKE_CONFIGURE_ARGS...]
set -eu
usage="usage: signed_build.sh SOURCE_DIR UNSIGNED_IMAGE SIGNED_IMAGE [CMAKE_CONFIGURE_ARGS...]"
source_dir=${1:?$usage}
this_unsigned=${2:?$usage}
signed_image=${3:?$usage}
shift 3
rm -f "$signed_image"
linked=$this_unsigned
. "$(dirname "$0")/signing_common.sh"
first="$scratch/a"
second="$scratch/second-signed-build-in-a-folder-with-a-longer-name/b"

signing_args() {
    with_pkcs12
    with_stamps "${1:-}"
}
# build FOLDER LOG [CMAKE_CONFIGURE_ARGS...]: configures FOLDER as asked and builds the signed
# installer.
build() {
    folder=$1 log=$2
    shift 2
    cmake -S "$source_dir" -B "$folder" "$@" >"$log" 2>&1 &&
        SOURCE_DATE_EPOCH=$epoch cmake --build "$folder" -j "$(nproc)" \
            --target KAVRINTOSetup_signed >>"$log" 2>&1
}

echo "signed build in $first"
build "$first" "$scratch/first.log" "$@" $(signing_args) ||
    { tail -n 40 "$scratch/first.log"; fail "the signed build failed"; }
signed="$first/KAVRINTOSetup.exe"
cmp "$first/unsigned/KAVRINTOSetup.exe" "$this_unsigned" ||
    fail "signing changes the unsigned image: it differs from $this_unsigned"

verified "$signed"
shows_the_signer
echo "verified: $signed"

# A byte in the code and the last byte before the certificate table, which the signature covers.
table_offset=$(/usr/bin/python3 -c 'import pefile, sys
pe = pefile.PE(sys.argv[1], fast_load=True)
print(pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].VirtualAddress)' "$signed")
for offset in 2048 $((table_offset - 1)); do
    cp "$signed" "$scratch/tampered.exe"
    old=$(od -An -tu1 -j "$offset" -N1 "$signed" | tr -d ' ')
    printf "\\$(printf '%03o' $(((old + 1) % 256)))" |
        dd of="$scratch/tampered.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    if osslsigncode verify -CAfile "$ca/root.pem" -in "$scratch/tampered.exe" >/dev/null 2>&1; then
        fail "the signed installer with byte $offset changed still verifies"
    fi
done
echo "a changed byte breaks the signature"

secrets_absent "$first" "$scratch/first.log"

echo "the signing step again in $second"
signing_step "$second" "$scratch/second.log" $(signing_args) ||
    { tail -n 40 "$scratch/second.log"; fail "the second signed build failed"; }
cmp "$signed" "$second/KAVRINTOSetup.exe" ||
    fail "two signed builds with SOURCE_DATE_EPOCH=$epoch differ"
echo "reproducible: both signed builds gave $(wc -c <"$signed") identical bytes"

start_tsa
signing_step "$second" "$scratch/stamped.log" $(signing_args "$tsa_url") ||
    {
        tail -n 40 "$scratch/stamped.log"
        fail "the build with the time stamp from $tsa_url failed"
    }
verified "$second/KAVRINTOSetup.exe"
grep -qF "Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
    { cat "$scratch/verify.log"; fail "the installer has no verified time stamp"; }
echo "time-stamped by $tsa_url and verified"

mkdir -p "$(dirname "$signed_image")"
cp "$signed" "$signed_image"
echo "signed builds: all checks passed"
