#!/bin/sh
# Reads every shortcut that the whole runs kept with lnkinfo, a reader of its own on the host, its
# narrow strings taken as code page 949, and checks that it shows each "Field: value" line of the
# run's .expected file (UTF-8) and no arguments.
#
# usage: lnkinfo_check.sh FOLDER COUNT   (COUNT: how many runs must have kept a shortcut)
set -eu
folder=${1:?usage: lnkinfo_check.sh FOLDER COUNT}
count=${2:?usage: lnkinfo_check.sh FOLDER COUNT}
status=0
found=0
for expected in "$folder"/*.expected; do
    [ -e "$expected" ] || break
    found=$((found + 1))
    link="${expected%.expected}.lnk"
    if ! shown=$(lnkinfo -c windows-949 "$link" 2>&1); then
        printf 'FAIL: lnkinfo cannot read %s:\n%s\n' "$link" "$shown"
        status=1
        continue
    fi
    # "<tab>Local path<tabs>: C:\..." becomes "Local path: C:\...".
    fields=$(printf '%s\n' "$shown" |
        sed -n 's/^[[:space:]]*\([A-Za-z][A-Za-z ]*[A-Za-z]\)[[:space:]]*: /\1: /p')
    while IFS= read -r line; do
        if ! printf '%s\n' "$fields" | grep -qxF -- "$line"; then
            echo "FAIL: $link: lnkinfo does not show \"$line\""
            status=1
        fi
    done <"$expected"
    if printf '%s\n' "$shown" | grep -qi "arguments"; then
        echo "FAIL: $link carries command line arguments"
        status=1
    fi
done
if [ "$found" -ne "$count" ]; then
    echo "FAIL: $found runs kept a shortcut in $folder, not $count"
    status=1
fi
[ $status -ne 0 ] || echo "lnkinfo read the $found shortcuts as the runs expect"
exit $status
