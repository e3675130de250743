#!/bin/sh
# Every way a signature can be wrong, from every route, stops the build with one line naming the
# setting and the reason, leaves the installer byte for byte as the good build before made it,
# leaves no half-signed file and puts no secret in its output, on a command line or in the
# environment of a program it runs. A time-stamping service that accepts and never answers ends
# within the time limit.
#
# usage: signing_refusals.sh SOURCE_DIR LINKED_IMAGE
set -eu
. "$(dirname "$0")/signing_common.sh"
make_token

printf '%s\n' "not-the-password" >"$ca/wrong-password"
printf '%s\n' "not-the-pin" >"$ca/wrong-pin"
: >"$ca/empty-password"
printf '\n%s\n' "$password" >"$ca/empty-first-line"
printf '\357\273\277%s\n' "$password" >"$ca/bom-password"
cat "$ca/signer.pem" "$ca/root.pem" >"$ca/no-intermediate.pem"
start_tsa --silent
silent_tsa=$tsa_url
limit=2

stand_ins

folder="$scratch/build"
signing_step "$folder" "$scratch/good.log" $(with_pkcs12) ||
    { cat "$scratch/good.log"; fail "the good signed build failed"; }
cp "$folder/KAVRINTOSetup.exe" "$scratch/good.exe"
verified "$scratch/good.exe"

command="sh $test_dir/outside_signer.sh $ca"
# refused NAME SETTING EXPECTED [-D...]: the build with these settings stops with a message that
# names SETTING and holds EXPECTED (a basic regular expression), and changes nothing.
refused() {
    name=$1 setting=$2 expected=$3
    shift 3
    log="$scratch/refused.log"
    started=$(date +%s)
    if signing_step "$folder" "$log" "$@"; then
        fail "$name: the build signed (expected: $setting: $expected)"
    fi
    took=$(($(date +%s) - started))
    message=$(grep "^KAVRINTOSetup.exe was not signed: " "$log" || true)
    [ "$(printf '%s\n' "$message" | grep -c .)" -eq 1 ] ||
        { cat "$log"; fail "$name: not one message of what was not signed"; }
    printf '%s\n' "$message" | grep -q "^KAVRINTOSetup.exe was not signed: $setting: .*$expected" ||
        { cat "$log"; fail "$name: the message does not name $setting ($expected)"; }
    cmp -s "$folder/KAVRINTOSetup.exe" "$scratch/good.exe" || fail "$name: the installer changed"
    ls "$folder"/KAVRINTOSetup.exe?* >/dev/null 2>&1 && fail "$name: a half-signed file is left"
    for secret in "$password" "$pin" not-the-password not-the-pin; do
        grep -qF -- "$secret" "$log" && fail "$name: the build printed a password or PIN"
    done
    echo "refused ($name, ${took} s): ${message#KAVRINTOSetup.exe was not signed: }"
}

refused "no code-signing usage" KAVRINTO_SIGN_PKCS12 "is not for code signing: .*serverAuth" \
    $(with_pkcs12 server)
refused "not yet valid" KAVRINTO_SIGN_PKCS12 "is not yet valid now" $(with_pkcs12 future)
refused "expired" KAVRINTO_SIGN_PKCS12 "has expired now" $(with_pkcs12 expired)
good_epoch=$epoch epoch=1700000000
refused "valid now, not at SOURCE_DATE_EPOCH" KAVRINTO_SIGN_PKCS12 \
    "is not yet valid at the signing time, 2023-11-14 22:13:20 UTC (SOURCE_DATE_EPOCH)" \
    $(with_pkcs12)
epoch=$good_epoch
refused "intermediate missing" KAVRINTO_SIGN_PKCS12 \
    "from \"CN=KAVRINTO Throwaway Test Signer\" to a trusted root now: unable to get local issuer" \
    $(with_pkcs12 no-intermediate)
refused "wrong password" KAVRINTO_SIGN_PASSWORD_FILE "does not open the key file" \
    $(with_pkcs12) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/wrong-password"
refused "empty password file" KAVRINTO_SIGN_PASSWORD_FILE "\"$ca/empty-password\" is empty" \
    $(with_pkcs12) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/empty-password"
refused "empty first line" KAVRINTO_SIGN_PASSWORD_FILE "the first line .* is empty" \
    $(with_pkcs12) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/empty-first-line"
refused "byte order mark" KAVRINTO_SIGN_PASSWORD_FILE "starts with a UTF-8 byte order mark" \
    $(with_pkcs12) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/bom-password"
refused "missing key file" KAVRINTO_SIGN_PKCS12 "cannot read the key file" \
    $(with_pkcs12 no-such-key)
refused "wrong PIN" KAVRINTO_SIGN_PASSWORD_FILE "the PIN in \"$ca/wrong-pin\" does not open the token" \
    $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/wrong-pin"
refused "PKCS#11 chain without the intermediate" KAVRINTO_SIGN_CERTS \
    "to a trusted root now: unable to get local issuer certificate" \
    $(with_token) -DKAVRINTO_SIGN_CERTS="$ca/no-intermediate.pem"
refused "empty PIN file" KAVRINTO_SIGN_PASSWORD_FILE "is empty" \
    $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/empty-password"
refused "time-stamping service refuses" KAVRINTO_SIGN_TIMESTAMP_URL \
    "the last, \"http://127.0.0.1:1/\", gave none: ." \
    $(with_pkcs12) -DKAVRINTO_SIGN_TIMESTAMP_URL=http://127.0.0.1:1/
refused "time-stamping service never answers" KAVRINTO_SIGN_TIMESTAMP_URL \
    "the last, \"$silent_tsa\", did not answer within $limit s" \
    $(with_pkcs12) -DKAVRINTO_SIGN_TIMESTAMP_URL="$silent_tsa" -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=$limit
# The bound leaves the build's own few seconds beside the limit; without one it hung for minutes.
[ "$took" -le $((limit + 8)) ] || fail "the silent time-stamping service held the build ${took} s"
refused "two services, neither answers" KAVRINTO_SIGN_TIMESTAMP_URL \
    "the last, \"http://127.0.0.1:1/\", gave none" \
    $(with_pkcs12) "-DKAVRINTO_SIGN_TIMESTAMP_URL=$silent_tsa;http://127.0.0.1:1/" \
    -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=$limit
refused "signing command fails" KAVRINTO_SIGN_COMMAND "failed (exit status 3)" \
    "-DKAVRINTO_SIGN_COMMAND=$command fails"
refused "signing command writes nothing" KAVRINTO_SIGN_COMMAND "wrote no signed copy" \
    "-DKAVRINTO_SIGN_COMMAND=$command nothing"
refused "signing command does not sign" KAVRINTO_SIGN_COMMAND "has no certificate table" \
    "-DKAVRINTO_SIGN_COMMAND=$command unsigned"
refused "signing command changes the image" KAVRINTO_SIGN_COMMAND \
    "changes the image at byte 2048" "-DKAVRINTO_SIGN_COMMAND=$command tampered"
refused "signature of another image" KAVRINTO_SIGN_COMMAND \
    "the sha256 signature's Authenticode hash is not the unsigned image's" \
    "-DKAVRINTO_SIGN_COMMAND=$command foreign"
refused "signature value changed" KAVRINTO_SIGN_COMMAND \
    "the sha256 signature was not made by the key of the certificate" \
    "-DKAVRINTO_SIGN_COMMAND=$command forged"
refused "signing command's certificate not for code signing" KAVRINTO_SIGN_COMMAND \
    "is not for code signing" "-DKAVRINTO_SIGN_COMMAND=$command server"
refused "signing command's SHA-1 signature alone" KAVRINTO_SIGN_COMMAND \
    "signatures are sha1; wanted: sha256, or sha1 with sha256" "-DKAVRINTO_SIGN_COMMAND=$command sha1"
refused "signing command's root not given" KAVRINTO_SIGN_COMMAND \
    "to a trusted root now: self-signed certificate in certificate chain" \
    "-DKAVRINTO_SIGN_COMMAND=$command good"
grep -q -- "-pkcs12" "$record" && grep -q -- "-pkcs11module" "$record" ||
    fail "the stand-ins did not see osslsigncode sign with both keys"
for secret in "$password" "$pin" not-the-password not-the-pin; do
    grep -qF -- "$secret" "$record" &&
        fail "a password or PIN was on a command line or in a child's environment"
done
echo "no password or PIN on a command line or in a child's environment"
echo "signing refusals: all checks passed"
