#!/bin/sh
# Reads every shortcut that the whole runs left in DIR (name.lnk, beside name.expected) with
# lnkinfo on the host, independently of Wine: its target, working directory and icon location,
# the narrow strings taken as code page 949, must be those of name.expected (UTF-8).
#
# usage: lnkinfo_check.sh DIR
set -eu
dir=${1:?usage: lnkinfo_check.sh DIR}
tab=$(printf '\t')
checked=0
failed=0
for expected in "$dir"/*.expected; do
    [ -e "$expected" ] || break
    name=$(basename "$expected" .expected)
    got=$(lnkinfo -c windows-949 "$dir/$name.lnk" 2>&1 |
        sed -n "s/^$tab\(Local path\|Working directory\|Icon location\)$tab*: \(.*\)\$/\1$tab\2/p") ||
        true
    if [ "$got" = "$(cat "$expected")" ]; then
        echo "ok: $name"
    else
        echo "FAIL: $name: lnkinfo reads"
        echo "$got"
        echo "expected"
        cat "$expected"
        failed=$((failed + 1))
    fi
    checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || { echo "FAIL: no shortcuts in $dir"; exit 1; }
echo "$checked shortcuts read, $failed wrong"
[ "$failed" -eq 0 ]
