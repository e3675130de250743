#!/bin/sh
# A throwaway certificate authority for the signing tests, made afresh in DIR: a root, an
# intermediate and, issued by the intermediate for one key, a code-signing certificate valid now
# and the faulty ones the build must refuse (expired, not yet valid, for servers only); each as
# a key file (.p12, with the intermediate and the root; no-intermediate.p12 without the
# intermediate), the key as PEM (signer.key) with the chain (chain.pem: signer, intermediate,
# root), and a time-stamping certificate issued by the root. Beside them: a second signer of
# the same intermediate with its own key (other-signer.pem, other-signer.key), a code-signing
# certificate under an intermediate for servers only (restricted.p12), one that names a CRL
# distribution point on 127.0.0.1 where nothing answers (crl-named.p12), one without extended
# key usage (no-usage.p12), one that is a certificate authority's (authority.p12), one signed
# with SHA-1 (sha1-signed.p12), one for a 1024-bit RSA key (small-key.p12), and a time-stamping
# certificate of another root, which nobody names (unknown-tsa.pem, unknown-tsa.key). For the
# rules on the whole chain: a signer signed with MD5 (md5-signed.p12), and the signer under its
# intermediate signed with MD5 (md5-intermediate.p12) or with SHA-1 (sha1-intermediate.p12) or
# under an intermediate with a 1024-bit RSA key (small-intermediate.p12); a signer with the
# lifetime-signing usage, valid (lifetime.p12, lifetime.pem) and expired in January 2020
# (lifetime-expired.pem); a self-signed code-signing certificate alone in its key file
# (self-signed.p12); a certificate of the root for code signing only, which a time stamp may not
# be signed by (tsa-no-usage.pem, with tsa.key), and the time-stamping certificate signed with MD5
# (tsa-md5.pem, with tsa.key). The key files' password, new each time, is in
# DIR/password.
#
# usage: signing_authority.sh DIR
set -eu
ca=${1:?usage: signing_authority.sh DIR}
rm -rf "$ca"
mkdir -p "$ca/issued"
printf '%s\n' "throwaway-test-password-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')" >"$ca/password"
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
[ intermediate ]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
[ code_signing ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
[ server_only ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
[ server_intermediate ]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
extendedKeyUsage = serverAuth
[ no_usage ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
[ authority_signer ]
basicConstraints = critical, CA:TRUE
keyUsage = critical, digitalSignature, keyCertSign
extendedKeyUsage = codeSigning
[ code_signing_crl_named ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
crlDistributionPoints = URI:http://127.0.0.1:1/intermediate.crl
[ code_signing_lifetime ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning, 1.3.6.1.4.1.311.10.3.13
[ self_signed ]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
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
digests = sha1, sha256
ess_cert_id_alg = sha256
EOF
(
    cd "$ca"
    : >index.txt
    echo 01 >serial
    echo 01 >tsa-serial
    issue() { # ISSUER EXTENSIONS CSR OUT [DATES...]
        issuer=$1 extensions=$2 csr=$3 out=$4
        shift 4
        openssl ca -batch -config ca.cnf -cert "$issuer.pem" -keyfile "$issuer.key" \
            -extensions "$extensions" -in "$csr" -out "$out" -notext "$@"
    }
    openssl req -x509 -newkey rsa:2048 -nodes -keyout root.key -out root.pem -days 2 \
        -subj "/CN=KAVRINTO Throwaway Test Authority" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    openssl req -newkey rsa:2048 -nodes -keyout intermediate.key -out intermediate.csr \
        -subj "/CN=KAVRINTO Throwaway Test Intermediate"
    issue root intermediate intermediate.csr intermediate.pem -days 2
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
        -subj "/CN=KAVRINTO Throwaway Test Signer"
    issue intermediate code_signing signer.csr signer.pem -days 1
    issue intermediate code_signing signer.csr expired.pem \
        -startdate 20200101000000Z -enddate 20200201000000Z
    issue intermediate code_signing signer.csr future.pem \
        -startdate 20300101000000Z -enddate 20310101000000Z
    issue intermediate server_only signer.csr server.pem -days 1
    issue intermediate code_signing_crl_named signer.csr crl-named.pem -days 1
    issue intermediate no_usage signer.csr no-usage.pem -days 1
    issue intermediate authority_signer signer.csr authority.pem -days 1
    issue intermediate code_signing signer.csr sha1-signed.pem -days 1 -md sha1
    openssl req -newkey rsa:1024 -nodes -keyout small-key.key -out small-key.csr \
        -subj "/CN=KAVRINTO Throwaway Small Key"
    issue intermediate code_signing small-key.csr small-key.pem -days 1
    openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr \
        -subj "/CN=KAVRINTO Throwaway Test Time Stamps"
    issue root time_stamping tsa.csr tsa.pem -days 1
    openssl req -newkey rsa:2048 -nodes -keyout other-signer.key -out other-signer.csr \
        -subj "/CN=KAVRINTO Throwaway Other Signer"
    issue intermediate code_signing other-signer.csr other-signer.pem -days 1
    openssl req -newkey rsa:2048 -nodes -keyout server-intermediate.key \
        -out server-intermediate.csr -subj "/CN=KAVRINTO Throwaway Server Intermediate"
    issue root server_intermediate server-intermediate.csr server-intermediate.pem -days 2
    issue server-intermediate code_signing signer.csr restricted.pem -days 1
    openssl req -x509 -newkey rsa:2048 -nodes -keyout unknown-root.key -out unknown-root.pem \
        -days 2 -subj "/CN=KAVRINTO Throwaway Unknown Authority" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    openssl req -newkey rsa:2048 -nodes -keyout unknown-tsa.key -out unknown-tsa.csr \
        -subj "/CN=KAVRINTO Throwaway Unknown Time Stamps"
    issue unknown-root time_stamping unknown-tsa.csr unknown-tsa.pem -days 1
    # The intermediate again, with the same key and name, signed with MD5 or SHA-1.
    issue root intermediate intermediate.csr md5-intermediate.pem -days 2 -md md5
    issue root intermediate intermediate.csr sha1-intermediate.pem -days 2 -md sha1
    issue intermediate code_signing signer.csr md5-signed.pem -days 1 -md md5
    openssl req -newkey rsa:1024 -nodes -keyout small-intermediate.key \
        -out small-intermediate.csr -subj "/CN=KAVRINTO Throwaway Small Key Intermediate"
    issue root intermediate small-intermediate.csr small-intermediate.pem -days 2
    issue small-intermediate code_signing signer.csr small-issued.pem -days 1
    issue intermediate code_signing_lifetime signer.csr lifetime.pem -days 1
    issue intermediate code_signing_lifetime signer.csr lifetime-expired.pem \
        -startdate 20200101000000Z -enddate 20200201000000Z
    issue root code_signing tsa.csr tsa-no-usage.pem -days 1
    issue root time_stamping tsa.csr tsa-md5.pem -days 1 -md md5
    openssl req -x509 -key signer.key -out self-signed.pem -days 1 -config ca.cnf \
        -extensions self_signed -subj "/CN=KAVRINTO Throwaway Self-Signed Signer"
    openssl pkcs12 -export -inkey signer.key -in self-signed.pem -passout file:password \
        -out self-signed.p12
    for variant in md5 sha1 small; do
        case $variant in
            small) leaf=small-issued.pem ;;
            *) leaf=signer.pem ;;
        esac
        cat $variant-intermediate.pem root.pem >$variant-issuers.pem
        openssl pkcs12 -export -inkey signer.key -in $leaf -certfile $variant-issuers.pem \
            -passout file:password -out $variant-intermediate.p12
    done
    cat server-intermediate.pem root.pem >restricted-issuers.pem
    openssl pkcs12 -export -inkey signer.key -in restricted.pem -certfile restricted-issuers.pem \
        -passout file:password -out restricted.p12
    cat intermediate.pem root.pem >issuers.pem
    cat signer.pem issuers.pem >chain.pem
    for certificate in signer expired future server crl-named no-usage authority sha1-signed \
                       md5-signed lifetime; do
        openssl pkcs12 -export -inkey signer.key -in $certificate.pem -certfile issuers.pem \
            -passout file:password -out $certificate.p12
    done
    openssl pkcs12 -export -inkey small-key.key -in small-key.pem -certfile issuers.pem \
        -passout file:password -out small-key.p12
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile root.pem \
        -passout file:password -out no-intermediate.p12
) >"$ca.log" 2>&1 || { cat "$ca.log"; echo "FAIL: making the test authority failed"; exit 1; }
# A failing step above does not end the subshell (set -e does not hold on the left of ||): the
# files it makes are looked for instead.
for file in chain.pem issuers.pem restricted-issuers.pem tsa.pem unknown-tsa.pem \
            other-signer.pem signer.p12 expired.p12 future.p12 server.p12 crl-named.p12 \
            no-usage.p12 authority.p12 sha1-signed.p12 small-key.p12 restricted.p12 \
            no-intermediate.p12 md5-signed.p12 md5-intermediate.p12 sha1-intermediate.p12 \
            small-intermediate.p12 lifetime.p12 lifetime-expired.pem self-signed.p12 \
            tsa-no-usage.pem tsa-md5.pem; do
    [ -s "$ca/$file" ] || { cat "$ca.log"; echo "FAIL: the test authority has no $file"; exit 1; }
done
rm -f "$ca.log"
echo "test authority made in $ca"
