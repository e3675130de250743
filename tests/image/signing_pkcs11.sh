#!/bin/sh
# The key in hardware: a SoftHSM 2 token holds the test authority's signing key, and the build
# signs through its PKCS#11 module with the chain in KAVRINTO_SIGN_CERTS and the expected signer
# in KAVRINTO_SIGN_SIGNER_SHA256. The result verifies, passes the image checks and is byte for
# byte the same from a second build folder. The PIN is never on a command line or in the
# environment of any program the signing step runs (each of them runs through a stand-in here
# that notes both, and a watcher reads every process's in /proc while the builds run), nor in the
# build tree or its output.
#
# usage: signing_pkcs11.sh SOURCE_DIR LINKED_IMAGE
set -eu
. "$(dirname "$0")/signing_common.sh"
make_token

stand_ins

first="$scratch/a"
second="$scratch/second-signed-build-in-a-folder-with-a-longer-name/b"
signer_sha256=$(openssl x509 -in "$ca/signer.pem" -outform DER | openssl dgst -sha256 -c |
                sed 's/.*= *//')
watch_proc
signing_step "$first" "$scratch/first.log" $(with_token) \
    -DKAVRINTO_SIGN_SIGNER_SHA256="$signer_sha256" ||
    { cat "$scratch/first.log"; fail "the PKCS#11 build failed"; }
signing_step "$second" "$scratch/second.log" $(with_token) ||
    { cat "$scratch/second.log"; fail "the second PKCS#11 build failed"; }
unwatch_proc
grep -q "osslsigncode" "$record" || fail "the stand-ins saw no osslsigncode"
grep -q -- "-pkcs11module" "$record" || fail "osslsigncode was not run with the PKCS#11 module"
secrets_absent "$record" "$first" "$scratch/first.log" "$second" "$scratch/second.log"
echo "the PIN is on no command line, in no child's environment, in no file of $first or $second"

signed="$first/KAVRINTOSetup.exe"
verified "$signed"
shows_the_signer
echo "verified: $signed"
cmp "$signed" "$second/KAVRINTOSetup.exe" ||
    fail "two PKCS#11 builds with SOURCE_DATE_EPOCH=$epoch differ"
echo "reproducible: both PKCS#11 builds gave $(wc -c <"$signed") identical bytes"
echo "signing with PKCS#11: all checks passed"
