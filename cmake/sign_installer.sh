#!/bin/sh
# The build's signing step: signs a copy of the freshly linked installer with Authenticode
# (SHA-256, osslsigncode) and only then puts it in place of SIGNED.exe, so that a failure leaves
# the installer as it was and nothing half-written. It always signs the linker's output, never an
# already signed file, and leaves that output as it is.
#
# usage: sign_installer.sh UNSIGNED.exe SIGNED.exe SETTINGS
#
# SETTINGS has three lines: the key file (KAVRINTO_SIGN_PKCS12), the password file
# (KAVRINTO_SIGN_PASSWORD_FILE) and the time-stamping service's address, empty for none
# (KAVRINTO_SIGN_TIMESTAMP_URL). They come in a file rather than as arguments so that a changed
# setting is a changed input of this step, not a changed command, which CMake's Makefile
# generator would answer by deleting the installer before the step runs.
#
# The password is the first line of PASSWORD_FILE, without its line end (LF or CR LF). It is read
# once into this shell and handed to openssl and osslsigncode on their standard input by the
# shell's own printf: it never appears on a command line, in the environment, in a file or in
# any message. SOURCE_DATE_EPOCH, when set, is the signing time.
set -eu
unsigned=$1 signed=$2
{ IFS= read -r pkcs12; IFS= read -r password_file; IFS= read -r timestamp_url; } <"$3"

stop() {
    echo "KAVRINTOSetup.exe was not signed: $*" >&2
    exit 1
}

[ -f "$pkcs12" ] && [ -r "$pkcs12" ] ||
    stop "KAVRINTO_SIGN_PKCS12: cannot read the key file \"$pkcs12\"."
[ -f "$password_file" ] && [ -r "$password_file" ] ||
    stop "KAVRINTO_SIGN_PASSWORD_FILE: cannot read the password file \"$password_file\"."
case ${SOURCE_DATE_EPOCH:-0} in
    *[!0-9]* | '') stop "SOURCE_DATE_EPOCH must be a number of seconds." ;;
esac

password=
IFS= read -r password <"$password_file" || true
password=${password%"$(printf '\r')"}

# The certificate that belongs to the key, read as the signing tool reads it (older key files
# need OpenSSL's legacy algorithms).
leaf_certificate() {
    printf '%s\n' "$password" | openssl pkcs12 -in "$pkcs12" -passin stdin -nokeys -clcerts "$@"
}
if ! certificate=$(leaf_certificate 2>/dev/null) || [ -z "$certificate" ]; then
    if ! certificate=$(leaf_certificate -legacy 2>&1); then
        case $certificate in
            *"invalid password"*)
                stop "KAVRINTO_SIGN_PASSWORD_FILE: the password in \"$password_file\" does not" \
                     "open the key file \"$pkcs12\" (KAVRINTO_SIGN_PKCS12)." ;;
        esac
        stop "KAVRINTO_SIGN_PKCS12: \"$pkcs12\" is not a PKCS#12 key file that can be read."
    fi
fi
case $certificate in
    *"BEGIN CERTIFICATE"*) ;;
    *) stop "KAVRINTO_SIGN_PKCS12: \"$pkcs12\" holds no certificate for its key." ;;
esac
if ! printf '%s\n' "$certificate" | openssl x509 -noout -checkend 0 >/dev/null; then
    expiry=$(printf '%s\n' "$certificate" | openssl x509 -noout -enddate)
    stop "KAVRINTO_SIGN_PKCS12: the certificate in \"$pkcs12\" has expired" \
         "(${expiry#notAfter=})."
fi

work="$signed.signing"
rm -f "$work" "$work.stamped"
trap 'rm -f "$work" "$work.stamped"' EXIT
trap 'exit 1' INT TERM

# -readpass /dev/stdin rather than "-": osslsigncode 2.5, Debian 12's, knows no "-".
set -- -h sha256 -n "KAVRINTO Setup"
[ -n "${SOURCE_DATE_EPOCH:-}" ] && set -- "$@" -time "$SOURCE_DATE_EPOCH"
if ! output=$(printf '%s\n' "$password" |
              osslsigncode sign -pkcs12 "$pkcs12" -readpass /dev/stdin "$@" -in "$unsigned" -out "$work" 2>&1)
then
    printf '%s\n' "$output" >&2
    stop "osslsigncode could not sign with the key file \"$pkcs12\" (KAVRINTO_SIGN_PKCS12)."
fi

# An RFC 3161 time stamp keeps the signature valid after the certificate expires; without the
# one asked for, the signature is not wanted.
if [ -n "$timestamp_url" ]; then
    if ! osslsigncode add -h sha256 -ts "$timestamp_url" -in "$work" -out "$work.stamped" \
         >/dev/null 2>&1; then
        stop "KAVRINTO_SIGN_TIMESTAMP_URL: the time-stamping service \"$timestamp_url\" gave" \
             "no time stamp."
    fi
    mv -f "$work.stamped" "$work"
fi

chmod 755 "$work"
mv -f "$work" "$signed"
