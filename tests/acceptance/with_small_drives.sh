#!/bin/sh
# Runs a command (scripts/lib/run-test and its test program) with two small file systems as the
# sandbox's drives E: (300 KB, too small for the driver package) and F: (760 KB, room for the
# driver package but not for the main program beside it), where real writes run out of space,
# and a read-only one as G:, where no folder can be made. Each is a tmpfs mounted in a mount namespace of the command's own: it is gone with the command,
# however that ends, and nothing outside it sees it. As root the namespace is the system's own
# kind; otherwise a user namespace in which the caller is root makes the mounts possible.
#
# usage: KAVRINTO_SANDBOX=DIR with_small_drives.sh COMMAND [ARGS...]
set -eu
drives="${KAVRINTO_SANDBOX:?KAVRINTO_SANDBOX names the test sandbox}.drives"
mkdir -p "$drives/e" "$drives/f" "$drives/g"
export KAVRINTO_SANDBOX_DRIVES="e:=$drives/e f:=$drives/f g:=$drives/g"
userns=
[ "$(id -u)" -eq 0 ] || userns=--map-root-user
# The mounts are made inside the namespace, before the command runs there; the empty mount points
# go with the command.
status=0
unshare --mount $userns --propagation private sh -c '
    drives=$1
    shift
    mount -t tmpfs -o size=300k,mode=0777 kavrinto-small-e "$drives/e"
    mount -t tmpfs -o size=760k,mode=0777 kavrinto-small-f "$drives/f"
    mount -t tmpfs -o size=64k,mode=0777,ro kavrinto-readonly-g "$drives/g"
    exec "$@"' sh "$drives" "$@" || status=$?
rmdir "$drives/e" "$drives/f" "$drives/g" "$drives" 2>/dev/null || true
exit $status
