#!/bin/sh
# KAVRINTO_SIGN_DUAL with KAVRINTO_SIGN_URL and two time-stamping services, the first of which
# never answers: a SHA-1 signature with the SHA-256 one nested in it, both verified, both with
# the publisher's URL and a time stamp from the second service, each stamp of a hash of its
# signature's own digest: SHA-1 for the SHA-1 signature, SHA-256 for the SHA-256 one.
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

grep -q "^Number of verified signatures: 2" "$log" ||
    { cat "$log"; fail "not two verified signatures"; }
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
# Each signature's digest and its time stamp's imprint algorithm, read with asn1crypto.
imprints=$(/usr/bin/python3 - "$signed" <<'EOF'
import struct
import sys
import pefile
from asn1crypto import cms, tsp
with open(sys.argv[1], "rb") as f:
    data = f.read()
table = pefile.PE(data=data, fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[4].VirtualAddress
length = struct.unpack_from("<I", data, table)[0]
def show(content_info):
    signer = content_info["content"]["signer_infos"][0]
    for attribute in signer["unsigned_attrs"]:
        for value in attribute["values"]:
            if attribute["type"].native == "microsoft_time_stamp_token":
                info = value["content"]["encap_content_info"]["content"].parse(tsp.TSTInfo)
                print(signer["digest_algorithm"]["algorithm"].native,
                      info["message_imprint"]["hash_algorithm"]["algorithm"].native)
            elif attribute["type"].native == "microsoft_nested_signature":
                show(value)
show(cms.ContentInfo.load(data[table + 8:table + length]))
EOF
)
[ "$(printf '%s\n' "$imprints" | tr '\n' ' ')" = "sha1 sha1 sha256 sha256 " ] ||
    fail "the signatures' digests and their time stamps' imprints are: $imprints"
echo "dual-signed: SHA-1 primary, SHA-256 nested, both verified and time-stamped by $tsa_url," \
     "each of a hash of its own digest"
echo "signing twice: all checks passed"
