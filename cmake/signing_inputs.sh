#!/bin/sh
# Writes what the signed installer depends on beyond the image to INPUTS, and touches INPUTS only
# when that changed, so that the signing step runs again exactly then: the settings, the content
# of the key file, of the certificate file and of the signing command's files, the password
# file's identity and change time (never anything of its content, not even its length, which
# would tell the password's) and SOURCE_DATE_EPOCH. Missing files are noted as missing; the
# signing step names them.
#
# usage: signing_inputs.sh SETTINGS INPUTS
set -eu
settings=$1 inputs=$2
{
    IFS= read -r route; IFS= read -r pkcs12; IFS= read -r module; IFS= read -r key
    IFS= read -r certs; IFS= read -r command; IFS= read -r password_file
} <"$settings"

content() {
    if [ -n "$1" ] && [ -f "$1" ] && [ -r "$1" ]; then
        sha256sum <"$1" | cut -d' ' -f1
    else
        echo missing
    fi
}

# The signing command's program and every file its words name ("sh sign.sh", "python3 sign.py").
programs=
if [ "$route" = command ]; then
    set -f
    set -- $command
    set +f
    if [ $# -gt 0 ]; then
        first=$(command -v "$1" 2>/dev/null || true)
        shift
        for word in "$first" "$@"; do
            [ ! -f "$word" ] || programs="$programs
command's file $word: $(content "$word")"
        done
    fi
fi

{
    cat "$settings"
    echo "SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH-(not set)}"
    echo "key file: $(content "$pkcs12")"
    echo "module: $(content "$module")"
    echo "certificates: $(content "$certs")"
    [ -z "$programs" ] || printf '%s\n' "$programs" | tail -n +2
    if [ -n "$password_file" ] && [ -e "$password_file" ]; then
        echo "password file: $(stat -L -c '%d:%i %y %z' "$password_file")"
    else
        echo "password file: missing"
    fi
} >"$inputs.new"
if cmp -s "$inputs.new" "$inputs"; then
    rm -f "$inputs.new"
else
    mv -f "$inputs.new" "$inputs"
fi
