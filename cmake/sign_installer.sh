#!/bin/sh
# The build's signing step: signs a copy of the freshly linked installer with Authenticode, checks
# that copy (check_signature.py) and only then puts it in place of SIGNED.exe, so that a failure
# leaves the installer as it was and nothing half-written. It always signs the linker's output,
# never an already signed file, and leaves that output as it is.
#
# usage: sign_installer.sh UNSIGNED.exe SIGNED.exe SETTINGS
#
# SETTINGS holds one setting a line, in this order: the route (pkcs12, pkcs11 or command),
# KAVRINTO_SIGN_PKCS12, KAVRINTO_SIGN_PKCS11_MODULE, KAVRINTO_SIGN_KEY, KAVRINTO_SIGN_CERTS,
# KAVRINTO_SIGN_COMMAND, KAVRINTO_SIGN_PASSWORD_FILE, KAVRINTO_SIGN_TIMESTAMP_URL (";" between
# addresses), KAVRINTO_SIGN_TIMESTAMP_TIMEOUT, KAVRINTO_SIGN_DUAL (1 or 0), KAVRINTO_SIGN_URL,
# KAVRINTO_SIGN_TIMESTAMP_CERTS, KAVRINTO_SIGN_SIGNER_SHA256 (bare lower-case hex) and
# KAVRINTO_SIGN_COMMAND_TIMEOUT.
# They come in a file rather than as arguments so that a changed setting is a changed input of
# this step, not a changed command, which CMake's Makefile generator would answer by deleting the
# installer before the step runs.
#
# The password (or PIN) is the first line of PASSWORD_FILE, without its line end (LF or CR LF).
# It is read once into this shell, never exported, and handed to openssl and osslsigncode on
# their standard input by the shell's own printf: it never appears on a command line, in the
# environment of a child, in a file or in any message. SOURCE_DATE_EPOCH, when set, is the
# signing time written into the signature; it is not the time the certificate is checked at.
#
# A PIN the token refused is not tried again, so that builds and their retries do not lock the
# token: REFUSED_PIN beside SETTINGS notes the module, the key and the password file's identity
# and times it was refused with, until one of them changes.
set -eu
unsigned=$1 signed=$2
{
    IFS= read -r route; IFS= read -r pkcs12; IFS= read -r module; IFS= read -r key
    IFS= read -r certs; IFS= read -r command; IFS= read -r password_file
    IFS= read -r timestamp_urls; IFS= read -r timestamp_timeout; IFS= read -r dual
    IFS= read -r info_url; IFS= read -r timestamp_certs; IFS= read -r signer_sha256
    IFS= read -r command_timeout
} <"$3"
here=$(dirname "$0")
refused_pin="$(dirname "$3")/SigningRefusedPin.txt"

stop() {
    echo "KAVRINTOSetup.exe was not signed: $*" >&2
    exit 1
}

readable() {
    [ -f "$3" ] && [ -r "$3" ] || stop "$1: cannot read the $2 \"$3\"."
}

case ${SOURCE_DATE_EPOCH:-0} in
    *[!0-9]* | '') stop "SOURCE_DATE_EPOCH must be a number of seconds." ;;
esac

# Which setting a problem with the signer or its certificates is about.
case $route in
    pkcs12)
        readable KAVRINTO_SIGN_PKCS12 "key file" "$pkcs12"
        signer_setting=KAVRINTO_SIGN_PKCS12 certificates_setting=KAVRINTO_SIGN_PKCS12 ;;
    pkcs11)
        readable KAVRINTO_SIGN_PKCS11_MODULE "PKCS#11 module" "$module"
        signer_setting=KAVRINTO_SIGN_KEY certificates_setting=KAVRINTO_SIGN_CERTS ;;
    command)
        signer_setting=KAVRINTO_SIGN_COMMAND certificates_setting=KAVRINTO_SIGN_COMMAND ;;
    *) stop "unknown signing route \"$route\"." ;;
esac
[ -z "$certs" ] || readable KAVRINTO_SIGN_CERTS "certificate file" "$certs"
[ -z "$timestamp_certs" ] ||
    readable KAVRINTO_SIGN_TIMESTAMP_CERTS "certificate file" "$timestamp_certs"

password=
if [ "$route" != command ]; then
    readable KAVRINTO_SIGN_PASSWORD_FILE "password file" "$password_file"
    [ -s "$password_file" ] ||
        stop "KAVRINTO_SIGN_PASSWORD_FILE: the password file \"$password_file\" is empty; its" \
             "first line must be the password."
    [ "$(head -c 3 "$password_file" | od -An -tx1 | tr -d ' \n')" != efbbbf ] ||
        stop "KAVRINTO_SIGN_PASSWORD_FILE: the password file \"$password_file\" starts with a" \
             "UTF-8 byte order mark, which would count as part of the password; save it without."
    IFS= read -r password <"$password_file" || true
    password=${password%"$(printf '\r')"}
    [ -n "$password" ] ||
        stop "KAVRINTO_SIGN_PASSWORD_FILE: the first line of the password file" \
             "\"$password_file\" is empty; it must be the password."
fi

not_again="it is not tried again until the password file or KAVRINTO_SIGN_KEY changes"
if [ "$route" = pkcs11 ]; then
    pin_identity=$(printf '%s\n' "$module" "$key" "$(stat -L -c '%d:%i %y %z' "$password_file")")
    if [ -f "$refused_pin" ] && [ "$(cat "$refused_pin")" = "$pin_identity" ]; then
        stop "KAVRINTO_SIGN_PASSWORD_FILE: the token of the key \"$key\" (KAVRINTO_SIGN_KEY)" \
             "refused the PIN in \"$password_file\" before; $not_again."
    fi
fi

work="$signed.signing"
rm -f "$work" "$work".*
trap 'set +f; rm -f "$work" "$work".*' EXIT

# A tool with a time limit runs under timeout, which puts it in a process group of its own:
# Ctrl-C (SIGINT to the build's process group) reaches this shell but not that group, so the
# trap ends the group at once, and the installer stays as it was.
running= notes=
interrupted() {
    if [ -n "$running" ]; then
        kill -TERM "-$running" 2>/dev/null || kill -TERM "$running" 2>/dev/null || true
        wait "$running" 2>/dev/null || true
    fi
    exit 1
}
trap interrupted INT TERM

# keyed COMMAND...: runs COMMAND with the password on its standard input.
keyed() {
    printf '%s\n' "$password" | "$@"
}

# The certificates of a key file, the root among them, read as the signing tool reads them
# (older key files need OpenSSL's legacy algorithms).
if [ "$route" = pkcs12 ]; then
    pkcs12_certificates() {
        keyed openssl pkcs12 -in "$pkcs12" -passin stdin -nokeys "$@"
    }
    if ! certificates=$(pkcs12_certificates 2>/dev/null) || [ -z "$certificates" ]; then
        if ! certificates=$(pkcs12_certificates -legacy 2>&1); then
            case $certificates in
                *"invalid password"*)
                    stop "KAVRINTO_SIGN_PASSWORD_FILE: the password in \"$password_file\" does" \
                         "not open the key file \"$pkcs12\" (KAVRINTO_SIGN_PKCS12)." ;;
            esac
            stop "KAVRINTO_SIGN_PKCS12: \"$pkcs12\" is not a PKCS#12 key file that can be read."
        fi
    fi
    case $certificates in
        *"BEGIN CERTIFICATE"*) printf '%s\n' "$certificates" >"$work.certificates" ;;
        *) stop "KAVRINTO_SIGN_PKCS12: \"$pkcs12\" holds no certificates." ;;
    esac
fi

# tool [--keyed] COMMAND...: runs COMMAND, with the password on its standard input when keyed,
# its output in $work.output and its exit status in status; within $limit seconds when it is set
# (a time-stamping service's turn, the signing command's), then ended (status 124 or 137).
limit=
tool() {
    status=0 keyed=no
    if [ "$1" = --keyed ]; then
        keyed=yes
        shift
    fi
    if [ -z "$limit" ]; then
        if [ $keyed = yes ]; then
            keyed "$@" >"$work.output" 2>&1 || status=$?
        else
            "$@" </dev/null >"$work.output" 2>&1 || status=$?
        fi
        return 0
    fi
    if [ $keyed = yes ]; then
        printf '%s\n' "$password" | timeout -k 5 "$limit" "$@" >"$work.output" 2>&1 &
    else
        timeout -k 5 "$limit" "$@" </dev/null >"$work.output" 2>&1 &
    fi
    running=$!
    wait "$running" || status=$?
    running=
}

# osslsigncode_sign IN OUT DIGEST [OPTION...]: an osslsigncode signature with the route's key,
# the password on osslsigncode's standard input.
osslsigncode_sign() {
    in=$1 out=$2 digest=$3
    shift 3
    set -- -h "$digest" -n "KAVRINTO Setup" "$@" -in "$in" -out "$out"
    [ -z "$info_url" ] || set -- -i "$info_url" "$@"
    [ -z "${SOURCE_DATE_EPOCH:-}" ] || set -- -time "$SOURCE_DATE_EPOCH" "$@"
    # -readpass /dev/stdin rather than "-": osslsigncode 2.5, Debian 12's, knows no "-". The
    # PKCS#11 engine takes it as the token's PIN.
    if [ "$route" = pkcs12 ]; then
        set -- -pkcs12 "$pkcs12" -readpass /dev/stdin "$@"
    else
        set -- -pkcs11module "$module" -certs "$certs" -key "$key" -readpass /dev/stdin "$@"
    fi
    tool --keyed osslsigncode sign "$@"
}

# osslsigncode_add IN OUT DIGEST [OPTION...]: adds to the primary signature.
osslsigncode_add() {
    in=$1 out=$2 digest=$3
    shift 3
    tool osslsigncode add -h "$digest" "$@" -in "$in" -out "$out"
}

# signed_with_key IN OUT DIGEST [OPTION...]: signs once without a time stamp, naming what went
# wrong.
signed_with_key() {
    rm -f "$2"
    osslsigncode_sign "$@"
    [ $status -ne 0 ] || return 0
    output=$(cat "$work.output")
    case $output in
        *"PIN incorrect"* | *"CKR_PIN_INCORRECT"*)
            printf '%s\n' "$pin_identity" >"$refused_pin"
            stop "KAVRINTO_SIGN_PASSWORD_FILE: the PIN in \"$password_file\" does not open the" \
                 "token of the key \"$key\" (KAVRINTO_SIGN_KEY); $not_again." ;;
        *"PIN locked"* | *"CKR_PIN_LOCKED"*)
            stop "KAVRINTO_SIGN_KEY: the token of the key \"$key\" has locked its PIN." ;;
    esac
    printf '%s\n' "$output" >&2
    if [ "$route" = pkcs12 ]; then
        stop "KAVRINTO_SIGN_PKCS12: osslsigncode could not sign with the key file \"$pkcs12\"."
    fi
    stop "KAVRINTO_SIGN_KEY: osslsigncode could not sign with the key \"$key\" of the module" \
         "\"$module\" and the certificates \"$certs\" (KAVRINTO_SIGN_CERTS)."
}

# tool_reason OUTPUT: osslsigncode's own words for what failed, on one line: a service's HTTP
# error status or an answer that is no time-stamp reply named as such (2.9 and 2.5 word them
# differently), else its first "... failure: ..." line and the reason of the first OpenSSL error
# under it.
tool_reason() {
    http=$(printf '%s\n' "$1" | sed -n -e 's/.*HTTP status \([0-9][0-9]*\).*/\1/p' \
                                     -e 's/.*code=\([0-9][0-9]*\).*/\1/p' | head -n 1)
    if [ -n "$http" ] && [ "$http" != 200 ]; then
        echo "it answered with HTTP status $http"
        return
    fi
    case $1 in
        *"Failed to convert timestamp reply"*)
            echo "its answer${http:+ (HTTP status $http)} is not a time-stamp reply"
            return ;;
    esac
    failure=$(printf '%s\n' "$1" | grep -m 1 'failure: ' || true)
    cause=$(printf '%s\n' "$1" |
            sed -n 's/^[0-9A-F]*:error:[0-9A-F]*:[^:]*:[^:]*:\([^:]*\):.*/\1/p' | head -n 1)
    [ -n "$failure" ] || failure=$(printf '%s\n' "$1" | grep -v -e '^Failed$' | tail -n 1)
    printf '%s%s\n' "$failure" "${cause:+ ($cause)}"
}

# The roots the check trusts besides the system's: those beside the key and in
# KAVRINTO_SIGN_CERTS for the signer, KAVRINTO_SIGN_TIMESTAMP_CERTS for the time stamps.
roots() {
    [ ! -f "$work.certificates" ] || printf '%s\n' --roots "$work.certificates"
    [ -z "$certs" ] || printf '%s\n' --roots "$certs"
    [ -z "$timestamp_certs" ] || printf '%s\n' --timestamp-roots "$timestamp_certs"
    [ -z "$signer_sha256" ] || printf '%s\n' --signer-sha256 "$signer_sha256"
}
if [ -n "$timestamp_urls" ]; then
    stamps_setting=KAVRINTO_SIGN_TIMESTAMP_URL
else
    stamps_setting=$signer_setting
fi

# checked FILE DIGESTS [--stamp-to-come]: check_signature.py's verdict on FILE, with the
# signatures DIGESTS (and a time stamp still to come), in problem (one line, or the check's own
# words when it could not check; for a good copy, its notes); its exit status: 0 good, 2 a time
# stamp does not hold, 1 anything else.
checked() {
    status=0
    set -f
    problem=$(IFS='
'; /usr/bin/python3 "$here/check_signature.py" "$1" "$unsigned" \
              --signer "$signer_setting" --certificates "$certificates_setting" \
              --stamps "$stamps_setting" --digests "$2" ${3:-} $(roots) 2>&1) || status=$?
    set +f
    if [ $status -gt 2 ] ||
           { [ $status -ne 0 ] && [ "$(printf '%s\n' "$problem" | wc -l)" -ne 1 ]; }; then
        printf '%s\n' "$problem" >&2
        stop "$signer_setting: the signed copy could not be checked."
    fi
    return $status
}

# stamped DIGESTS TOOL IN OUT DIGEST [OPTION...]: runs TOOL (osslsigncode_sign or
# osslsigncode_add) with each time-stamping service in turn, each within the time limit, until
# one gives OUT with time stamps that hold (OUT then has the signatures DIGESTS and is
# checked). An RFC 3161 time stamp keeps the signature valid after the certificate expires;
# without the one asked for, the signature is not wanted.
stamped() {
    reason= digests=$1 in=$3 out=$4
    shift
    # What no time stamp can mend (the certificates, the signature) stops the build before any
    # service is asked; the stamp comes now, so the certificate must be valid now.
    checked "$in" "$(printf '%s\n' "$digests" | sed 's/,sha256$//')" --stamp-to-come ||
        stop "$problem"
    set -f
    for url in $(printf '%s\n' "$timestamp_urls" | tr ';' '\n'); do
        rm -f "$out"
        limit=$timestamp_timeout
        "$@" -ts "$url"
        limit=
        output=$(cat "$work.output")
        if [ $status -eq 0 ] && [ -s "$out" ]; then
            if checked "$out" "$digests"; then
                set +f
                notes=$problem
                return 0
            fi
            [ $status -eq 2 ] || stop "$problem"
            problem=${problem#*: }
            reason="\"$url\", gave one that does not hold: ${problem%.}"
            continue
        fi
        case $status in
            124 | 137) reason="\"$url\", did not answer within $timestamp_timeout s"
                       reason="$reason (KAVRINTO_SIGN_TIMESTAMP_TIMEOUT)" ;;
            *) reason="\"$url\", gave none: $(tool_reason "$output")" ;;
        esac
    done
    stop "KAVRINTO_SIGN_TIMESTAMP_URL: no time-stamping service gave a good time stamp; the" \
         "last, $reason."
}

if [ "$route" = command ]; then
    # The command signs a copy, so that whatever it does the linker's output stays as it is.
    cp "$unsigned" "$work.unsigned"
    limit=$command_timeout
    if [ -f "$command" ]; then
        # The program alone, at a path with blanks that a shell's quotes around the whole
        # setting left unquoted.
        tool "$command" "$work.unsigned" "$work.signed"
    else
        tool sh -c "$command"' "$@"' sign-command "$work.unsigned" "$work.signed"
    fi
    limit=
    output=$(cat "$work.output")
    if [ $status -ne 0 ] || [ ! -s "$work.signed" ]; then
        [ -z "$output" ] || printf '%s\n' "$output" >&2
        case $status in
            124 | 137) stop "KAVRINTO_SIGN_COMMAND: the signing command did not finish within" \
                            "$command_timeout s (KAVRINTO_SIGN_COMMAND_TIMEOUT)." ;;
        esac
        [ $status -eq 0 ] ||
            stop "KAVRINTO_SIGN_COMMAND: the signing command failed (exit status $status)."
        stop "KAVRINTO_SIGN_COMMAND: the signing command wrote no signed copy to the file named" \
             "by its second argument."
    fi
    if [ -n "$timestamp_urls" ]; then
        stamped any osslsigncode_add "$work.signed" "$work" sha256
    else
        mv "$work.signed" "$work"
    fi
elif [ "$dual" = 1 ]; then
    # A SHA-1 signature for Windows that knows no SHA-256 Authenticode, the SHA-256 one nested in
    # it; each gets its own time stamp, of a hash of its own digest.
    signed_with_key "$unsigned" "$work.sha1" sha1
    if [ -n "$timestamp_urls" ]; then
        stamped sha1 osslsigncode_add "$work.sha1" "$work.sha1-stamped" sha1
        mv -f "$work.sha1-stamped" "$work.sha1"
        stamped sha1,sha256 osslsigncode_sign "$work.sha1" "$work" sha256 -nest
    else
        signed_with_key "$work.sha1" "$work" sha256 -nest
    fi
else
    signed_with_key "$unsigned" "$work.signed" sha256
    if [ -n "$timestamp_urls" ]; then
        stamped sha256 osslsigncode_add "$work.signed" "$work" sha256
    else
        mv "$work.signed" "$work"
    fi
fi

# Whatever signed and stamped it, the copy must be a good signature of this image before it is
# delivered (a stamped copy was checked as it got its time stamp).
if [ -z "$timestamp_urls" ]; then
    case $route:$dual in
        command:*) digests=any ;;
        *:1) digests=sha1,sha256 ;;
        *) digests=sha256 ;;
    esac
    checked "$work" "$digests" || stop "$problem"
    notes=$problem
fi
# When the signature stops verifying, a signer that is its own root.
[ -z "$notes" ] || printf '%s\n' "$notes" >&2
rm -f "$refused_pin"

chmod 755 "$work"
mv -f "$work" "$signed"
