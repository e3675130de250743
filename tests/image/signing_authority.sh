#!/bin/sh
# A throwaway certificate authority for the signing tests, made afresh in DIR: a root, an
# intermediate and, issued by the intermediate for one key, a code-signing certificate valid now
# and the faulty ones the build must refuse (expired, not yet valid, for servers only); each as
# a key file (.p12, with the intermediate and the root; no-intermediate.p12 without the
# intermediate), the key as PEM (signer.key) with the chain (chain.pem: signer, intermediate,
# root), and a time-stamping certificate issued by the root. The key files' password is in
# DIR/password.
#
# usage: signing_authority.sh DIR
set -eu
ca=${1:?usage: signing_authority.sh DIR}
rm -rf "$ca"
mkdir -p "$ca/issued"
printf '%s\n' "throwaway-test-password-9Qv3" >"$ca/password"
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
    openssl req -newkey rsa:2048 -nodes -keyout tsa.key -out tsa.csr \
        -subj "/CN=KAVRINTO Throwaway Test Time Stamps"
    issue root time_stamping tsa.csr tsa.pem -days 1
    cat intermediate.pem root.pem >issuers.pem
    cat signer.pem issuers.pem >chain.pem
    for certificate in signer expired future server; do
        openssl pkcs12 -export -inkey signer.key -in $certificate.pem -certfile issuers.pem \
            -passout file:password -out $certificate.p12
    done
    openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile root.pem \
        -passout file:password -out no-intermediate.p12
) >"$ca.log" 2>&1 || { cat "$ca.log"; echo "FAIL: making the test authority failed"; exit 1; }
rm -f "$ca.log"
echo "test authority made in $ca"
