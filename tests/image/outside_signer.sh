#!/bin/sh
# An outside signing command for the signing tests, as KAVRINTO_SIGN_COMMAND runs it: signs
# UNSIGNED into SIGNED with the test authority's key (as a signing service would, with its own
# key and certificates), or misbehaves as BEHAVIOUR asks:
#   good      a SHA-256 signature of UNSIGNED
#   fails     writes nothing and ends with status 3
#   nothing   writes nothing and ends with status 0
#   unsigned  copies UNSIGNED to SIGNED as it is
#   tampered  signs UNSIGNED with one byte of its code changed
#   foreign   the signature of UNSIGNED with one byte changed, put on UNSIGNED itself
#   forged    a SHA-256 signature of UNSIGNED with one byte of its signature value changed
#   server    signs with the certificate that is for servers only
#   sha1      a SHA-1 signature alone
#   padded    a good signature moved 8 bytes on, zeros before it (checksum and entry mended)
#   other     a SHA-256 signature with another key and certificate of the same authority
#   trailing  a good signature with 8 bytes after it inside the certificate table (the entry's
#             length and the table's size raised, checksum mended)
#   dual-sha256-stamps  a SHA-1 signature with a SHA-256 one nested in it, both time-stamped
#             (--stamp) with SHA-256 hashes
#   lifetime-expired  signs with the expired lifetime-signing certificate, time-stamped (--stamp)
#   hangs     never ends, its process id in AUTHORITY_DIR/hanging-signer.pid
#
# With --config FILE (or --config=FILE) first it reads FILE, as a signing service's client
# reads its configuration; with --stamp URL it has its signature time-stamped by the service at
# URL itself.
#
# usage: outside_signer.sh [--config FILE | --config=FILE] [--stamp URL] AUTHORITY_DIR BEHAVIOUR
#                          UNSIGNED SIGNED
set -eu
case $1 in
    --config) cat "$2" >/dev/null; shift 2 ;;
    --config=*) cat "${1#--config=}" >/dev/null; shift ;;
esac
stamp=
if [ "$1" = --stamp ]; then
    stamp=$2
    shift 2
fi
ca=$1 behaviour=$2 unsigned=$3 signed=$4
work="$signed.command"
trap 'rm -f "$work" "$work".*' EXIT

# sign IN OUT DIGEST CERTIFICATE [OPTION]: osslsigncode with the key as PEM and the chain.
sign() {
    cat "$ca/$4.pem" "$ca/issuers.pem" >"$work.chain"
    osslsigncode sign -certs "$work.chain" -key "$ca/signer.key" -h "$3" -n "KAVRINTO Setup" \
        ${stamp:+-ts "$stamp"} ${5:-} -in "$1" -out "$2" >/dev/null
}

# changed IN OUT: IN with one byte of its code changed.
changed() {
    cp "$1" "$2"
    old=$(od -An -tu1 -j 2048 -N1 "$1" | tr -d ' ')
    printf "\\$(printf '%03o' $(((old + 1) % 256)))" |
        dd of="$2" bs=1 seek=2048 conv=notrunc 2>/dev/null
}

# edited HOW IN OUT: IN, signed, with its certificate table edited HOW and the checksum made
# right again: forged (one byte of the signature value changed), padded (the table moved 8 bytes
# on, zeros before it, its entry mended) or trailing (8 bytes after the signature inside the
# table, the entry's length and the table's size raised).
edited() {
    /usr/bin/python3 - "$@" <<'EOF'
import struct
import sys
import pefile
how, source, target = sys.argv[1:4]
with open(source, "rb") as f:
    signed = bytearray(f.read())
entry = pefile.PE(data=bytes(signed), fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[4]
table = entry.VirtualAddress
length = struct.unpack_from("<I", signed, table)[0]
if how == "forged":
    signed[table + length - 10] ^= 0x01
elif how == "padded":
    signed[table:table] = b"\0" * 8
elif how == "trailing":
    struct.pack_into("<I", signed, table, length + 8)
    signed += b"KAVRINTO"
pe = pefile.PE(data=bytes(signed), fast_load=True)
if how == "padded":
    pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].VirtualAddress = table + 8
elif how == "trailing":
    pe.OPTIONAL_HEADER.DATA_DIRECTORY[4].Size += 8
pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
pe.write(target)
EOF
}

case $behaviour in
    good) sign "$unsigned" "$signed" sha256 signer ;;
    fails) echo "the signing service is not reachable" >&2; exit 3 ;;
    nothing) ;;
    unsigned) cp "$unsigned" "$signed" ;;
    tampered) changed "$unsigned" "$work.changed"; sign "$work.changed" "$signed" sha256 signer ;;
    foreign)
        changed "$unsigned" "$work.changed"
        sign "$work.changed" "$work.signed" sha256 signer
        # The byte put back and the checksum made right: only the signed hash is not this image's.
        /usr/bin/python3 - "$work.signed" "$unsigned" "$signed" <<'EOF'
import sys
import pefile
with open(sys.argv[1], "rb") as f:
    signed = bytearray(f.read())
with open(sys.argv[2], "rb") as f:
    signed[2048] = f.read()[2048]
pe = pefile.PE(data=bytes(signed), fast_load=True)
pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
pe.write(sys.argv[3])
EOF
        ;;
    forged)
        sign "$unsigned" "$work.signed" sha256 signer
        edited forged "$work.signed" "$signed" ;;
    padded)
        sign "$unsigned" "$work.signed" sha256 signer
        edited padded "$work.signed" "$signed" ;;
    other)
        cat "$ca/other-signer.pem" "$ca/issuers.pem" >"$work.chain"
        osslsigncode sign -certs "$work.chain" -key "$ca/other-signer.key" -h sha256 \
            -n "KAVRINTO Setup" -in "$unsigned" -out "$signed" >/dev/null ;;
    trailing)
        sign "$unsigned" "$work.signed" sha256 signer
        edited trailing "$work.signed" "$signed" ;;
    dual-sha256-stamps)
        stamp_with=$stamp stamp=
        sign "$unsigned" "$work.sha1" sha1 signer
        osslsigncode add -h sha256 -ts "$stamp_with" -in "$work.sha1" -out "$work.stamped" \
            >/dev/null
        stamp=$stamp_with
        sign "$work.stamped" "$work.nested" sha256 signer -nest
        mv "$work.nested" "$signed" ;;
    lifetime-expired) sign "$unsigned" "$signed" sha256 lifetime-expired ;;
    hangs)
        echo $$ >"$ca/hanging-signer.pid"
        exec sleep 3600 ;;
    server) sign "$unsigned" "$signed" sha256 server ;;
    sha1) sign "$unsigned" "$signed" sha1 signer ;;
    *) echo "unknown behaviour $behaviour" >&2; exit 2 ;;
esac
