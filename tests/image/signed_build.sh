#!/bin/sh
# Signed builds with a throwaway certificate authority made here, in two scratch build folders:
# the unsigned image they sign is the one this build links; the signed installer verifies
# against that authority and passes the image checks; one changed byte breaks its signature; a
# second signed build with the same SOURCE_DATE_EPOCH gives the same bytes; a wrong password, an
# expired certificate, a missing key file and a time-stamping service that does not answer each
# stop the build with a message naming the setting and leave the installer as it was; a local
# time-stamping service stamps the signature; and the password is nowhere in the build tree. The
# signed installer is left as SIGNED_IMAGE for its whole run under Wine (signed_whole_run.sh).
#
# usage: signed_build.sh SOURCE_DIR UNSIGNED_IMAGE SIGNED_IMAGE [CMAKE_CONFIGURE_ARGS...]
set -eu
usage="usage: signed_build.sh SOURCE_DIR UNSIGNED_IMAGE SIGNED_IMAGE [CMAKE_CONFIGURE_ARGS...]"
source_dir=${1:?$usage}
this_unsigned=${2:?$usage}
signed_image=${3:?$usage}
shift 3
rm -f "$signed_image"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kavrinto-signing.XXXXXX")
first="$scratch/a"
second="$scratch/second-signed-build-in-a-folder-with-a-longer-name/b"
tsa_pid=
cleanup() {
    [ -n "$tsa_pid" ] && kill "$tsa_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

# The authority, a code-signing certificate valid now and one that expired long ago, both for
# the same key, the two key files, and a time-stamping certificate.
ca="$scratch/ca"
mkdir -p "$ca/issued"
password="throwaway-test-password-9Qv3"
printf '%s\n' "$password" >"$ca/password"
printf '%s\n' "not-the-password" >"$ca/wrong-password"
cat >"$ca/ca.cnf" <<'EOF'
[ ca ]
default_ca = throwaway
[ throwaway ]
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
[ any_name ]
commonName = supplied
[ code_signing ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
[ time_stamping ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
[ tsa ]
default_tsa = throwaway_tsa
[ throwaway_tsa ]
serial = tsa-serial
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256
ess_cert_id_alg = sha256
EOF
(
    cd "$ca"
    : >index.txt
    echo 01 >serial
    echo 01 >tsa-serial
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
        -subj "/CN=KAVRINTO Throwaway Test Authority" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign"
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
        -subj "/CN=KAVRINTO Throwaway Test Signer"
    openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -extensions code_signing \
        -in signer.csr -out signer.pem -days 1
    openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -extensions code_signing \
        -in signer.csr -out expired.pem -startdate 20200101000000Z -enddate 20200201000000Z
    openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr \
        -subj "/CN=KAVRINTO Throwaway Test Time Stamps"
    openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -extensions time_stamping \
        -in tsa.csr -out tsa.pem -days 1
    for certificate in signer expired; do
        openssl pkcs12 -export -inkey signer.key -in $certificate.pem -certfile ca.pem \
            -passout file:password -out $certificate.p12
    done
) >"$scratch/ca.log" 2>&1 || { cat "$scratch/ca.log"; fail "making the test authority failed"; }

epoch=1700000000
signing_args() {
    echo "-DKAVRINTO_SIGN_PKCS12=${1:-$ca/signer.p12}"
    echo "-DKAVRINTO_SIGN_PASSWORD_FILE=${2:-$ca/password}"
    echo "-DKAVRINTO_SIGN_TIMESTAMP_URL=${3:-}"
}
# build FOLDER LOG TARGETS [SIGNING_ARGS]: configures FOLDER as asked and builds TARGETS.
build() {
    folder=$1 log=$2 targets=$3
    shift 3
    cmake -S "$source_dir" -B "$folder" "$@" >"$log" 2>&1 &&
        SOURCE_DATE_EPOCH=$epoch cmake --build "$folder" -j "$(nproc)" $targets >>"$log" 2>&1
}

echo "signed build in $first"
build "$first" "$scratch/first.log" "--target KAVRINTOSetup_signed" \
    "$@" $(signing_args) || { tail -n 40 "$scratch/first.log"; fail "the signed build failed"; }
signed="$first/KAVRINTOSetup.exe"
cmp "$first/unsigned/KAVRINTOSetup.exe" "$this_unsigned" ||
    fail "signing changes the unsigned image: it differs from $this_unsigned"

verification="$scratch/verify.log"
osslsigncode verify -CAfile "$ca/ca.pem" -in "$signed" >"$verification" 2>&1 ||
    { cat "$verification"; fail "the signed installer does not verify against the authority"; }
signing_time=$(date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
for expected in "Signature verification: ok" "Message digest algorithm  : SHA256" \
                "Text description: KAVRINTO Setup" "Signing time: $signing_time" \
                "Subject: /CN=KAVRINTO Throwaway Test Signer"; do
    grep -qF "$expected" "$verification" ||
        { cat "$verification"; fail "verification does not show \"$expected\""; }
done
echo "verified: $signed"

/usr/bin/python3 "$(dirname "$0")/check_image.py" "$signed" --unsigned \
    "$first/unsigned/KAVRINTOSetup.exe" || fail "the signed installer fails the image checks"

# A byte in the code and the last byte before the certificate table, which the signature covers.
table_offset=$(/usr/bin/python3 -c 'import pefile, sys
pe = pefile.PE(sys.argv[1], fast_load=True)
print(pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].VirtualAddress)' "$signed")
for offset in 2048 $((table_offset - 1)); do
    cp "$signed" "$scratch/tampered.exe"
    old=$(od -An -tu1 -j "$offset" -N1 "$signed" | tr -d ' ')
    printf "\\$(printf '%03o' $(((old + 1) % 256)))" |
        dd of="$scratch/tampered.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    if osslsigncode verify -CAfile "$ca/ca.pem" -in "$scratch/tampered.exe" >/dev/null 2>&1; then
        fail "the signed installer with byte $offset changed still verifies"
    fi
done
echo "a changed byte breaks the signature"

grep -rqF "$password" "$first" && fail "the password is written in the build tree $first"

echo "second signed build in $second"
build "$second" "$scratch/second.log" "--target KAVRINTOSetup_signed" "$@" $(signing_args) ||
    { tail -n 40 "$scratch/second.log"; fail "the second signed build failed"; }
cmp "$signed" "$second/KAVRINTOSetup.exe" ||
    fail "two signed builds with SOURCE_DATE_EPOCH=$epoch differ"
echo "reproducible: both signed builds gave $(wc -c <"$signed") identical bytes"

# refused SETTING EXPECTED_TEXT PKCS12 PASSWORD_FILE TIMESTAMP_URL: the second build, signed with
# these settings, stops with a message naming SETTING, and its installer stays as it was.
refused() {
    setting=$1 expected=$2
    shift 2
    log="$scratch/refused.log"
    if build "$second" "$log" "--target KAVRINTOSetup_signed" $(signing_args "$@"); then
        fail "the build signed with $setting=$* (expected: $expected)"
    fi
    grep -q "^KAVRINTOSetup.exe was not signed: $setting: .*$expected" "$log" ||
        { cat "$log"; fail "no message naming $setting ($expected)"; }
    cmp -s "$signed" "$second/KAVRINTOSetup.exe" || fail "$setting: the installer was replaced"
    ls "$second"/KAVRINTOSetup.exe?* >/dev/null 2>&1 && fail "$setting: a half-signed file is left"
    grep -qF "$password" "$log" && fail "$setting: the build printed the password"
    grep -qF "not-the-password" "$log" && fail "$setting: the build printed the wrong password"
    echo "refused: $(grep "^KAVRINTOSetup.exe was not signed" "$log")"
}
refused KAVRINTO_SIGN_PASSWORD_FILE "does not open" "$ca/signer.p12" "$ca/wrong-password"
refused KAVRINTO_SIGN_PKCS12 "has expired" "$ca/expired.p12"
refused KAVRINTO_SIGN_PKCS12 "cannot read" "$ca/no-such-key.p12"
refused KAVRINTO_SIGN_TIMESTAMP_URL "gave no time stamp" "" "" "http://127.0.0.1:1/"

/usr/bin/python3 "$(dirname "$0")/local_tsa.py" "$ca" >"$scratch/tsa-port" &
tsa_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/tsa-port" ] && break
    sleep 0.1
done
[ -s "$scratch/tsa-port" ] || fail "the local time-stamping service did not start"
tsa_url="http://127.0.0.1:$(cat "$scratch/tsa-port")/"
build "$second" "$scratch/stamped.log" "--target KAVRINTOSetup_signed" "$@" \
    $(signing_args "" "" "$tsa_url") ||
    { tail -n 40 "$scratch/stamped.log"; fail "the build with the time stamp from $tsa_url failed"; }
osslsigncode verify -CAfile "$ca/ca.pem" -TSA-CAfile "$ca/ca.pem" -in "$second/KAVRINTOSetup.exe" \
    >"$verification" 2>&1 || { cat "$verification"; fail "the time-stamped installer does not verify"; }
grep -qF "Timestamp Server Signature verification: ok" "$verification" ||
    { cat "$verification"; fail "the installer has no verified time stamp"; }
/usr/bin/python3 "$(dirname "$0")/check_image.py" "$second/KAVRINTOSetup.exe" --unsigned \
    "$second/unsigned/KAVRINTOSetup.exe" || fail "the time-stamped installer fails the image checks"
echo "time-stamped by $tsa_url and verified"

mkdir -p "$(dirname "$signed_image")"
cp "$signed" "$signed_image"
echo "signed builds: all checks passed"
