#!/bin/sh
# Ctrl-C ends the signing step and everything it started at once, whatever it waits for (a
# signing command that never ends, a time-stamping service that never answers), however long
# their time limits: the build is sent SIGINT in its process group, as a terminal sends it, and
# must end within a few seconds with no process of the step left and the installer as it was.
#
# usage: signing_interrupt.sh SOURCE_DIR LINKED_IMAGE
set -eu
. "$(dirname "$0")/signing_common.sh"

folder="$scratch/build"
signing_step "$folder" "$scratch/good.log" $(with_pkcs12) ||
    { cat "$scratch/good.log"; fail "the good signed build failed"; }
cp "$folder/KAVRINTOSetup.exe" "$scratch/good.exe"
start_tsa --silent
silent_tsa=$tsa_url

# await CONDITION WHAT: waits up to 60 s for the shell CONDITION to hold.
await() {
    for _ in $(seq 600); do
        eval "$1" && return 0
        sleep 0.1
    done
    cat "$log"
    fail "$2 within 60 s"
}

# running PID: the process PID runs (and is not only waiting to be reaped).
running() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null
}

# interrupted NAME STARTED [-D...]: builds with these settings in a process group of its own,
# sends that group SIGINT once the shell condition STARTED holds (the step waits), and checks.
interrupted() {
    name=$1 started=$2
    shift 2
    log="$scratch/interrupted.log"
    rm -f "$ca/requests" "$ca/hanging-signer.pid" "$scratch/group"
    configure_step "$folder" "$log" "$@" || { cat "$log"; fail "$name: configuring failed"; }
    SOURCE_DATE_EPOCH=$epoch setsid sh -c 'echo $$ >"$1"; exec cmake --build "$2"' sh \
        "$scratch/group" "$folder" </dev/null >>"$log" 2>&1 &
    build=$!
    await "[ -s '$scratch/group' ] && $started" "$name: the signing step did not start waiting"
    group=$(cat "$scratch/group")
    sent=$(date +%s)
    kill -INT "-$group"
    for _ in $(seq 100); do
        kill -0 "$build" 2>/dev/null || break
        sleep 0.1
    done
    took=$(($(date +%s) - sent))
    if kill -0 "$build" 2>/dev/null; then
        kill -KILL "-$group" 2>/dev/null || true
        fail "$name: the build still ran 10 s after Ctrl-C"
    fi
    # A process just ended may stay a moment until it is reaped (the step does not wait for
    # every grandchild): what is left after 3 s outlived the Ctrl-C.
    for _ in $(seq 30); do
        left=$(pgrep -f -- "$folder/" || true)
        if [ -s "$ca/hanging-signer.pid" ] && running "$(cat "$ca/hanging-signer.pid")"; then
            left="$left $(cat "$ca/hanging-signer.pid")"
        fi
        [ -n "$left" ] || break
        sleep 0.1
    done
    [ -z "$left" ] || { ps -o pid,pgid,stat,args -p "$(echo $left | tr ' ' ',')" || true
                        fail "$name: processes of the signing step outlived Ctrl-C"; }
    cmp -s "$folder/KAVRINTOSetup.exe" "$scratch/good.exe" || fail "$name: the installer changed"
    ls "$folder"/KAVRINTOSetup.exe?* >/dev/null 2>&1 && fail "$name: a half-signed file is left"
    echo "ended by Ctrl-C within ${took} s, the installer as it was ($name)"
}

interrupted "a signing command that never ends" "[ -s '$ca/hanging-signer.pid' ]" \
    "-DKAVRINTO_SIGN_COMMAND=sh $test_dir/outside_signer.sh $ca hangs"
interrupted "a time-stamping service that never answers" "[ -s '$ca/requests' ]" \
    $(with_pkcs12) $(with_stamps "$silent_tsa")
echo "signing interrupted: all checks passed"
