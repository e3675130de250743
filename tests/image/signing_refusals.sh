#!/bin/sh
# Every way a signature can be wrong, from every route, stops the build with one line naming the
# setting and the reason, leaves the installer byte for byte as the good build before made it,
# leaves no half-signed file and puts no secret in its output or on a command line or in the
# environment of a program it runs. A time-stamping service that accepts and never answers, and
# a signing command that never ends, end within their time limits. A few cases beside them sign:
# what Windows accepts is not refused. One table in shards that run side by side:
#   certificates  the rules on the signer's certificate and on every certificate of its chain
#   accepted      what signs (with a note or a warning where Windows would differ), and a chain
#                 that does not reach a root or ends in another signer
#   secrets       passwords, PINs and a PIN in the key's URI; no secret in any process's
#                 command line or environment while the builds run (/proc is watched)
#   services      time-stamping services that give no stamp
#   stamps        stamps that do not hold
#   mends         what no stamp mends, refused before any service is asked
#   command       what an outside signing command delivers: its image and certificate table
#   command_signatures  the signatures and time stamps it delivers
#
# usage: signing_refusals.sh SOURCE_DIR LINKED_IMAGE SHARD
set -eu
shard=${3:?usage: signing_refusals.sh SOURCE_DIR LINKED_IMAGE SHARD}
. "$(dirname "$0")/signing_common.sh"

limit=2
# The subjects of the test authority's signer and root, as the messages quote them.
test_signer='"CN=KAVRINTO Throwaway Test Signer"'
test_authority='"CN=KAVRINTO Throwaway Test Authority"'
fingerprint() {
    openssl x509 -in "$1" -outform DER | sha256sum | cut -d' ' -f1
}
# requests: how many time stamps the local services were asked for so far.
requests() {
    if [ -f "$ca/requests" ]; then wc -l <"$ca/requests"; else echo 0; fi
}

stand_ins
folder="$scratch/build"
good_build() {
    signing_step "$folder" "$scratch/good.log" $(with_pkcs12) ||
        { cat "$scratch/good.log"; fail "the good signed build failed"; }
}

# accepted NAME [-D...]: the build with these settings signs, and the result verifies.
accepted() {
    name=$1
    shift
    log="$scratch/accepted.log"
    signing_step "$folder" "$log" "$@" || { cat "$log"; fail "$name: the build did not sign"; }
    verified "$folder/KAVRINTOSetup.exe"
    echo "signed ($name)"
}
# refused NAME SETTING EXPECTED [-D...]: the build with these settings stops with a message that
# names SETTING and holds EXPECTED (a basic regular expression), and changes nothing; the
# installer is then the good build's again.
refused() {
    name=$1 setting=$2 expected=$3
    shift 3
    log="$scratch/refused.log"
    started=$(date +%s)
    status=0
    signing_step "$folder" "$log" "$@" || status=$?
    took=$(($(date +%s) - started))
    [ $status -ne 0 ] || fail "$name: the build signed (expected: $setting: $expected)"
    [ $status -ne 124 ] || fail "$name: the build had not ended after $build_bound s"
    message=$(grep "^KAVRINTOSetup.exe was not signed: " "$log" || true)
    [ "$(printf '%s\n' "$message" | grep -c .)" -eq 1 ] ||
        { cat "$log"; fail "$name: not one message of what was not signed"; }
    printf '%s\n' "$message" | grep -q "^KAVRINTOSetup.exe was not signed: $setting: .*$expected" ||
        { cat "$log"; fail "$name: the message does not name $setting ($expected)"; }
    cmp -s "$folder/KAVRINTOSetup.exe" "$scratch/good.exe" || fail "$name: the installer changed"
    ls "$folder"/KAVRINTOSetup.exe?* >/dev/null 2>&1 && fail "$name: a half-signed file is left"
    grep -qFf "$secret_words_file" "$log" && fail "$name: the build printed a password or PIN"
    echo "refused ($name, ${took} s): ${message#KAVRINTOSetup.exe was not signed: }"
}
# within_limit NAME [-D...]: refused, but a build that is not over within the limit and the
# build's own few seconds fails at once (it hung for minutes before there was a limit).
within_limit() {
    outer_bound=$build_bound build_bound=$((limit + 8))
    refused "$@"
    build_bound=$outer_bound
}

shard_certificates() {
    refused "no code-signing usage" KAVRINTO_SIGN_PKCS12 "is not for code signing: .*serverAuth" \
        $(with_pkcs12 server)
    refused "not yet valid" KAVRINTO_SIGN_PKCS12 "is not yet valid now" $(with_pkcs12 future)
    refused "expired" KAVRINTO_SIGN_PKCS12 "has expired now" $(with_pkcs12 expired)
    refused "a certificate authority's certificate" KAVRINTO_SIGN_PKCS12 \
        "the certificate $test_signer is a certificate authority's, not a signer's" \
        $(with_pkcs12 authority)
    expected="the certificate authority \"CN=KAVRINTO Throwaway Server Intermediate\" above .*"
    expected="$expected limits its certificates to serverAuth, not code signing"
    refused "under an authority for servers only" KAVRINTO_SIGN_PKCS12 "$expected" \
        $(with_pkcs12 restricted)
    # OpenSSL's security level 2 on every certificate of the chain, the signer's as any other.
    while IFS='|' read -r key_file subject expected; do
        refused "$key_file" KAVRINTO_SIGN_PKCS12 \
            "the certificate \"CN=KAVRINTO Throwaway $subject\" $expected" \
            $(with_pkcs12 "$key_file")
    done <<EOF
sha1-signed|Test Signer|is signed with SHA-1, a digest too weak
md5-signed|Test Signer|is signed with MD5, a digest too weak
md5-intermediate|Test Intermediate|is signed with MD5, a digest too weak
sha1-intermediate|Test Intermediate|is signed with SHA-1, a digest too weak
small-key|Small Key|has an RSA key of 1024 bits; at least 2048 are needed
small-intermediate|Small Key Intermediate|has an RSA key of 1024 bits; at least 2048 are needed
EOF
}

shard_accepted() {
    # Without a time stamp Windows checks the certificate when it verifies, not at the signing
    # time the signature states; a note says when the signature stops verifying.
    good_epoch=$epoch epoch=1700000000
    accepted "valid now, not at SOURCE_DATE_EPOCH" $(with_pkcs12)
    note="^Note: KAVRINTOSetup.exe has no time stamp: it stops verifying when the certificate"
    grep -q "$note $test_signer expires, at " "$log" ||
        { cat "$log"; fail "no note of when the signature without a time stamp stops verifying"; }
    epoch=$good_epoch
    # Revocation is not checked, and nothing fetched: a certificate that names a CRL
    # distribution point signs.
    accepted "a certificate that names a CRL distribution point" $(with_pkcs12 crl-named)
    # No extended key usage at all is every usage to Windows.
    accepted "a certificate without extended key usage" $(with_pkcs12 no-usage)
    # A lifetime-signing certificate's signature ends with it, time stamp or not: noted.
    start_tsa
    accepted "lifetime signing, time-stamped" $(with_pkcs12 lifetime) $(with_stamps "$tsa_url")
    grep -q "^Note: .* is signed with a lifetime-signing certificate: it stops verifying" \
        "$log" || { cat "$log"; fail "no note that the lifetime-signing signature ends"; }
    # A self-signed signer, its own root in the key file, signs; Windows would not trust it.
    log="$scratch/accepted.log"
    signing_step "$folder" "$log" $(with_pkcs12 self-signed) ||
        { cat "$log"; fail "a self-signed certificate alone: the build did not sign"; }
    osslsigncode verify -CAfile "$ca/self-signed.pem" $offline -in "$folder/KAVRINTOSetup.exe" \
        >"$scratch/verify.log" 2>&1 ||
        { cat "$scratch/verify.log"; fail "the self-signed signature does not verify"; }
    grep -q "^Warning: .* \"CN=KAVRINTO Throwaway Self-Signed Signer\", .*Windows will not trust" \
        "$log" || { cat "$log"; fail "no warning that Windows will not trust a self-signed one"; }
    echo "signed, with a warning (a self-signed certificate alone)"
    good_build
    cat "$ca/signer.pem" "$ca/root.pem" >"$ca/no-intermediate.pem"
    expected="the sha256 signature does not verify: unable to get local issuer certificate; from"
    expected="$expected $test_signer, the issuer of $test_signer is neither in the signature nor"
    refused "intermediate missing" KAVRINTO_SIGN_PKCS12 "$expected given" \
        $(with_pkcs12 no-intermediate)
    refused "another signer than the one expected" KAVRINTO_SIGN_PKCS12 \
        "signer $test_signer is not the one expected: .* (KAVRINTO_SIGN_SIGNER_SHA256)" \
        $(with_pkcs12) -DKAVRINTO_SIGN_SIGNER_SHA256="$(fingerprint "$ca/other-signer.pem")"
}

shard_secrets() {
    make_token
    printf '%s\n' "not-the-password" >"$ca/wrong-password"
    printf '%s\n' "not-the-pin" >"$ca/wrong-pin"
    secret_words not-the-password not-the-pin
    : >"$ca/empty-password"
    printf '\n%s\n' "$password" >"$ca/empty-first-line"
    printf '\357\273\277%s\n' "$password" >"$ca/bom-password"
    cat "$ca/signer.pem" "$ca/root.pem" >"$ca/no-intermediate.pem"
    watch_proc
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
    # A token counts wrong PINs and locks: a PIN it refused is not tried again until the
    # password file or the key changes.
    expected="the PIN in \"$ca/wrong-pin\" does not open the token .*; it is not tried again"
    expected="$expected until the password file or KAVRINTO_SIGN_KEY changes"
    refused "wrong PIN" KAVRINTO_SIGN_PASSWORD_FILE "$expected" \
        $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/wrong-pin"
    tries=$(grep -c -- "^-pkcs11module$" "$record")
    refused "the same wrong PIN again" KAVRINTO_SIGN_PASSWORD_FILE \
        "refused the PIN in \"$ca/wrong-pin\" before; it is not tried again until" \
        $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/wrong-pin"
    [ "$(grep -c -- "^-pkcs11module$" "$record")" -eq "$tries" ] ||
        fail "the PIN the token refused was tried again"
    printf '%s\n' "not-the-pin" >"$ca/wrong-pin"
    refused "the wrong PIN written again" KAVRINTO_SIGN_PASSWORD_FILE \
        "the PIN in \"$ca/wrong-pin\" does not open the token" \
        $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/wrong-pin"
    [ "$(grep -c -- "^-pkcs11module$" "$record")" -gt "$tries" ] ||
        fail "the rewritten password file was not tried"
    refused "PKCS#11 chain without the intermediate" KAVRINTO_SIGN_CERTS \
        "does not verify: unable to get local issuer certificate" \
        $(with_token) -DKAVRINTO_SIGN_CERTS="$ca/no-intermediate.pem"
    refused "empty PIN file" KAVRINTO_SIGN_PASSWORD_FILE "is empty" \
        $(with_token) -DKAVRINTO_SIGN_PASSWORD_FILE="$ca/empty-password"
    grep -q -- "-pkcs12" "$record" && grep -q -- "-pkcs11module" "$record" ||
        fail "the stand-ins did not see osslsigncode sign with both keys"
    grep -qFf "$secret_words_file" "$record" &&
        fail "a password or PIN was on a command line or in a child's environment"
    echo "no password or PIN on a command line or in a child's environment"
    unwatch_proc
    # A PIN in the key's URI, wherever it stands and however it is written, is refused when
    # configuring, whichever route is set (or none), before anything runs with it, and stays
    # nowhere in the build tree. (Here the test itself hands cmake the PIN on its command line,
    # as such a packager would: /proc is no longer watched.)
    command="sh $test_dir/outside_signer.sh $ca good"
    for route in token key-file command none; do
        case $route in
            token) settings=$(with_token) ;;
            key-file) settings=$(with_pkcs12) ;;
            command) settings="-DKAVRINTO_SIGN_COMMAND=$command" ;;
            none) settings= ;;
        esac
        while IFS= read -r uri; do
            IFS='
'
            if signing_step "$folder" "$scratch/uri.log" $settings "-DKAVRINTO_SIGN_KEY=$uri"
            then
                fail "$route: the key's URI with a PIN was taken: $uri"
            fi
            unset IFS
            grep -q "KAVRINTO_SIGN_KEY holds a PIN (pin-value or pin-source)" "$scratch/uri.log" ||
                { cat "$scratch/uri.log"; fail "$route: the PIN in the URI is not named: $uri"; }
            cmp -s "$folder/KAVRINTOSetup.exe" "$scratch/good.exe" ||
                fail "$route, $uri: the installer changed"
            secrets_absent "$folder" "$scratch/uri.log"
            grep -rqiF -e "pin-source" -e "pin%2d" "$folder" &&
                fail "$route: the key's URI with a PIN is in $folder"
        done <<EOF
pkcs11:pin-value=$pin;token=kavrinto;object=signer;type=private
pkcs11:token=kavrinto;object=signer;Pin-Value=$pin;type=private
$key_uri?pin-value=$pin
$key_uri?module-name=softhsm2&pin-source=file:$ca/pin
pkcs11:token=kavrinto;object=signer;pin%2dvalue=$pin;type=private
pkcs11:token=kavrinto;object=signer; pin-value=$pin
EOF
        echo "refused when configuring ($route): a PIN anywhere in the key's URI"
    done
    secrets_absent "$folder"
    echo "no password or PIN in the build tree after all these builds"
}

shard_services() {
    start_tsa --silent
    silent_tsa=$tsa_url
    start_tsa --error
    error_tsa=$tsa_url
    start_tsa --garbage
    garbage_tsa=$tsa_url
    refused "time-stamping service refuses" KAVRINTO_SIGN_TIMESTAMP_URL \
        "the last, \"http://127.0.0.1:1/\", gave none: ." \
        $(with_pkcs12) -DKAVRINTO_SIGN_TIMESTAMP_URL=http://127.0.0.1:1/
    within_limit "time-stamping service never answers" KAVRINTO_SIGN_TIMESTAMP_URL \
        "the last, \"$silent_tsa\", did not answer within $limit s" \
        $(with_pkcs12) -DKAVRINTO_SIGN_TIMESTAMP_URL="$silent_tsa" \
        -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=$limit
    within_limit "two services, neither answers" KAVRINTO_SIGN_TIMESTAMP_URL \
        "the last, \"http://127.0.0.1:1/\", gave none" \
        $(with_pkcs12) "-DKAVRINTO_SIGN_TIMESTAMP_URL=$silent_tsa;http://127.0.0.1:1/" \
        -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=$limit
    refused "a service's HTTP error" KAVRINTO_SIGN_TIMESTAMP_URL \
        "the last, \"$error_tsa\", gave none: it answered with HTTP status 500" \
        $(with_pkcs12) $(with_stamps "$error_tsa")
    refused "a service's answer that is no time stamp" KAVRINTO_SIGN_TIMESTAMP_URL \
        "the last, \"$garbage_tsa\", gave none: its answer.* is not a time-stamp reply" \
        $(with_pkcs12) $(with_stamps "$garbage_tsa")
}

shard_stamps() {
    start_tsa --other-hash
    other_hash_tsa=$tsa_url
    start_tsa --unknown
    unknown_tsa=$tsa_url
    start_tsa --no-usage
    no_usage_tsa=$tsa_url
    start_tsa --md5
    md5_tsa=$tsa_url
    start_tsa
    good_tsa=$tsa_url
    expected="the last, \"$other_hash_tsa\", gave one that does not hold:"
    expected="$expected the time stamp of the sha256 signature does not verify: it is a time"
    expected="$expected stamp of another hash than the signature's"
    refused "a time stamp of another hash" KAVRINTO_SIGN_TIMESTAMP_URL "$expected" \
        $(with_pkcs12) $(with_stamps "$other_hash_tsa")
    expected="the last, \"$unknown_tsa\", gave one that does not hold: .*its root"
    expected="$expected \"CN=KAVRINTO Throwaway Unknown Authority\" is not one given"
    refused "a time stamp of an authority nobody named" KAVRINTO_SIGN_TIMESTAMP_URL "$expected" \
        $(with_pkcs12) $(with_stamps "$other_hash_tsa;$unknown_tsa")
    refused "a good time stamp of a root not given" KAVRINTO_SIGN_TIMESTAMP_URL \
        "gave one that does not hold: .*its root $test_authority is not one given" \
        $(with_pkcs12) -DKAVRINTO_SIGN_TIMESTAMP_URL="$good_tsa"
    expected="gave one that does not hold: the time stamp of the sha256 signature is signed by"
    expected="$expected \"CN=KAVRINTO Throwaway Test Time Stamps\", a time-stamping certificate"
    refused "a time stamp by a certificate not for time stamping" KAVRINTO_SIGN_TIMESTAMP_URL \
        "$expected without timeStamping usage" $(with_pkcs12) $(with_stamps "$no_usage_tsa")
    expected="gave one that does not hold: the time stamp of the sha256 signature is signed by a"
    expected="$expected chain Windows refuses: the certificate \"CN=KAVRINTO Throwaway Test Time"
    refused "a time stamp by a certificate signed with MD5" KAVRINTO_SIGN_TIMESTAMP_URL \
        "$expected Stamps\" is signed with MD5" $(with_pkcs12) $(with_stamps "$md5_tsa")
    expected="gave one that does not hold: the time stamp of the sha1 signature does not verify:"
    expected="$expected it is a time stamp of another hash"
    refused "dual, the SHA-1 signature's time stamp of another hash" KAVRINTO_SIGN_TIMESTAMP_URL \
        "$expected" $(with_pkcs12) $(with_stamps "$other_hash_tsa") -DKAVRINTO_SIGN_DUAL=ON
}

shard_mends() {
    start_tsa --other-hash
    other_hash_tsa=$tsa_url
    start_tsa --unknown
    unknown_tsa=$tsa_url
    start_tsa
    good_tsa=$tsa_url
    # What no time stamp can mend is refused before any service is asked.
    asked=$(requests)
    refused "not yet valid, with time stamps" KAVRINTO_SIGN_PKCS12 "is not yet valid now" \
        $(with_pkcs12 future) $(with_stamps "$good_tsa")
    refused "expired, with time stamps" KAVRINTO_SIGN_PKCS12 "has expired now" \
        $(with_pkcs12 expired) $(with_stamps "$good_tsa")
    refused "for servers, with time stamps" KAVRINTO_SIGN_PKCS12 "is not for code signing" \
        $(with_pkcs12 server) $(with_stamps "$good_tsa")
    [ "$(requests)" -eq "$asked" ] ||
        fail "a time stamp was asked for a signature refused whatever the stamp"
    echo "no time stamp asked for what no time stamp mends"
    accepted "a bad time stamp, then a good one" $(with_pkcs12) \
        $(with_stamps "$other_hash_tsa;$unknown_tsa;$good_tsa")
    grep -q "^Timestamp Server Signature verification: ok" "$scratch/verify.log" ||
        { cat "$scratch/verify.log"; fail "the time stamp of the good service is not there"; }
}

shard_command_signatures() {
    signer="sh $test_dir/outside_signer.sh"
    command="$signer $ca"
    start_tsa --other-hash
    other_hash_tsa=$tsa_url
    start_tsa --in-2020
    tsa_of_2020=$tsa_url
    start_tsa
    good_tsa=$tsa_url
    refused "the command's own time stamp of another hash" KAVRINTO_SIGN_COMMAND \
        "the time stamp of the sha256 signature does not verify: it is a time stamp of another" \
        "-DKAVRINTO_SIGN_COMMAND=$signer --stamp $other_hash_tsa $ca good" \
        -DKAVRINTO_SIGN_CERTS="$ca/root.pem" -DKAVRINTO_SIGN_TIMESTAMP_CERTS="$ca/root.pem"
    # The build's own time stamp takes the place of the command's.
    accepted "the command's time stamp of another hash, replaced by the build's" \
        "-DKAVRINTO_SIGN_COMMAND=$signer --stamp $other_hash_tsa $ca good" \
        -DKAVRINTO_SIGN_CERTS="$ca/root.pem" $(with_stamps "$good_tsa")
    good_build
    refused "the command's SHA-1 signature with a SHA-256 time stamp" KAVRINTO_SIGN_COMMAND \
        "the time stamp of the sha1 signature is of a sha256 hash, not of a sha1 one" \
        "-DKAVRINTO_SIGN_COMMAND=$signer --stamp $good_tsa $ca dual-sha256-stamps" \
        -DKAVRINTO_SIGN_CERTS="$ca/root.pem" -DKAVRINTO_SIGN_TIMESTAMP_CERTS="$ca/root.pem"
    expected="the certificate $test_signer has expired now: .*; it has the lifetime-signing usage"
    refused "an expired lifetime-signing certificate, stamped while it was valid" \
        KAVRINTO_SIGN_COMMAND "$expected" \
        "-DKAVRINTO_SIGN_COMMAND=$signer --stamp $tsa_of_2020 $ca lifetime-expired" \
        -DKAVRINTO_SIGN_CERTS="$ca/root.pem" -DKAVRINTO_SIGN_TIMESTAMP_CERTS="$ca/root.pem"
    refused "signature value changed" KAVRINTO_SIGN_COMMAND \
        "the sha256 signature does not verify: signature failure" \
        "-DKAVRINTO_SIGN_COMMAND=$command forged" -DKAVRINTO_SIGN_CERTS="$ca/root.pem"
    refused "the command signs with another key" KAVRINTO_SIGN_COMMAND \
        "signer \"CN=KAVRINTO Throwaway Other Signer\" is not the one expected" \
        "-DKAVRINTO_SIGN_COMMAND=$command other" -DKAVRINTO_SIGN_CERTS="$ca/root.pem" \
        -DKAVRINTO_SIGN_SIGNER_SHA256="$(fingerprint "$ca/signer.pem")"
    refused "signing command's certificate not for code signing" KAVRINTO_SIGN_COMMAND \
        "is not for code signing" "-DKAVRINTO_SIGN_COMMAND=$command server"
    refused "signing command's SHA-1 signature alone" KAVRINTO_SIGN_COMMAND \
        "signatures are sha1; wanted: sha256, or sha1 with sha256" \
        "-DKAVRINTO_SIGN_COMMAND=$command sha1"
    expected="does not verify: self-signed certificate in certificate chain; from $test_signer,"
    expected="$expected its root $test_authority is not one given or in the system's trust store"
    refused "signing command's root not given" KAVRINTO_SIGN_COMMAND "$expected" \
        "-DKAVRINTO_SIGN_COMMAND=$command good"
}

shard_command() {
    command="sh $test_dir/outside_signer.sh $ca"
    refused "signing command fails" KAVRINTO_SIGN_COMMAND "failed (exit status 3)" \
        "-DKAVRINTO_SIGN_COMMAND=$command fails"
    within_limit "signing command never ends" KAVRINTO_SIGN_COMMAND \
        "the signing command did not finish within $limit s (KAVRINTO_SIGN_COMMAND_TIMEOUT)" \
        "-DKAVRINTO_SIGN_COMMAND=$command hangs" -DKAVRINTO_SIGN_COMMAND_TIMEOUT=$limit
    refused "signature after 8 zero bytes" KAVRINTO_SIGN_COMMAND \
        "the signed copy's certificate table does not start right after the image" \
        "-DKAVRINTO_SIGN_COMMAND=$command padded" -DKAVRINTO_SIGN_CERTS="$ca/root.pem"
    refused "bytes after the signature inside the certificate table" KAVRINTO_SIGN_COMMAND \
        "the certificate table holds .* bytes after its signature, 8 of them not zero" \
        "-DKAVRINTO_SIGN_COMMAND=$command trailing" -DKAVRINTO_SIGN_CERTS="$ca/root.pem"
    refused "signing command writes nothing" KAVRINTO_SIGN_COMMAND "wrote no signed copy" \
        "-DKAVRINTO_SIGN_COMMAND=$command nothing"
    refused "signing command does not sign" KAVRINTO_SIGN_COMMAND "has no certificate table" \
        "-DKAVRINTO_SIGN_COMMAND=$command unsigned"
    refused "signing command changes the image" KAVRINTO_SIGN_COMMAND \
        "changes the image at byte 2048" "-DKAVRINTO_SIGN_COMMAND=$command tampered"
    refused "signature of another image" KAVRINTO_SIGN_COMMAND \
        "the sha256 signature's Authenticode hash is not that of the signed copy" \
        "-DKAVRINTO_SIGN_COMMAND=$command foreign"
}

case $shard in
    certificates | accepted | secrets | services | stamps | mends | command | command_signatures)
        ;;
    *) fail "unknown shard $shard" ;;
esac
good_build
cp "$folder/KAVRINTOSetup.exe" "$scratch/good.exe"
verified "$scratch/good.exe"
shard_$shard
grep -qFf "$secret_words_file" "$record" &&
    fail "a password or PIN was on a command line or in a child's environment"
echo "signing refusals ($shard): all checks passed"
