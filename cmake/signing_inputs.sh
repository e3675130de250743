#!/bin/sh
# Writes what the signed installer depends on beyond the image to INPUTS, and touches INPUTS only
# when that changed, so that the signing step runs again exactly then: the settings, the content
# of the key file and of the certificate files, the identity and times of the password file and
# of every file the signing command's words name (never anything of their content, not even its
# length: such a file may be a password or configuration the command reads) and
# SOURCE_DATE_EPOCH. Missing files are noted as missing; the signing step names them.
#
# usage: signing_inputs.sh SETTINGS INPUTS
set -eu
settings=$1 inputs=$2
{
    IFS= read -r route; IFS= read -r pkcs12; IFS= read -r module; IFS= read -r key
    IFS= read -r certs; IFS= read -r command; IFS= read -r password_file
    IFS= read -r timestamp_urls; IFS= read -r timestamp_timeout; IFS= read -r dual
    IFS= read -r info_url; IFS= read -r timestamp_certs
} <"$settings"

content() {
    if [ -n "$1" ] && [ -f "$1" ] && [ -r "$1" ]; then
        sha256sum <"$1" | cut -d' ' -f1
    else
        echo missing
    fi
}

identity() {
    if [ -n "$1" ] && [ -e "$1" ]; then
        stat -L -c '%d:%i %y %z' "$1"
    else
        echo missing
    fi
}

# The signing command's program and every file its words name ("sh sign.sh", "python3 sign.py",
# "'/opt/signing service/sign' --config /secure/sign.conf", "sign --config=/secure/sign.conf"),
# its words split as the shell splits them (quotes and backslashes), without running anything of
# it.
programs=
if [ "$route" = command ]; then
    if [ -f "$command" ]; then
        words=$command
    else
        split='import shlex, sys; print("\n".join(shlex.split(sys.argv[1])))'
        words=$(/usr/bin/python3 -c "$split" "$command" 2>/dev/null) || words=
    fi
    first=${words%%"
"*}
    [ -z "$first" ] || first=$(command -v "$first" 2>/dev/null || printf '%s\n' "$first")
    rest=$(printf '%s\n' "$words" | tail -n +2)
    # A word may name a file as itself or as an option's value (--config=FILE).
    programs=$(printf '%s\n%s\n' "$first" "$rest" | while IFS= read -r word; do
        for named in "$word" "${word#*=}"; do
            [ ! -f "$named" ] || echo "command's file $named: $(identity "$named")"
            [ "$word" != "${word#*=}" ] || break
        done
    done)
fi

{
    cat "$settings"
    echo "SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH-(not set)}"
    echo "key file: $(content "$pkcs12")"
    echo "module: $(content "$module")"
    echo "certificates: $(content "$certs")"
    echo "time stamps' certificates: $(content "$timestamp_certs")"
    [ -z "$programs" ] || printf '%s\n' "$programs"
    echo "password file: $(identity "$password_file")"
} >"$inputs.new"
if cmp -s "$inputs.new" "$inputs"; then
    rm -f "$inputs.new"
else
    mv -f "$inputs.new" "$inputs"
fi
