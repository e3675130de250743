# Shared by the signing tests (sourced, after `set -eu`): their arguments, a scratch folder
# removed at the end with every helper process, the test authority, local time-stamping
# services, a SoftHSM 2 token and the signing step built by itself (tests/image/signing_step),
# which signs the linked image exactly as the installer's build does.
#
# test_dir is the tests' folder. A test of the signing step alone (signing_*.sh SOURCE_DIR
# LINKED_IMAGE) leaves its arguments to this file: source_dir, the source folder, and linked, the
# unsigned image this build linked. A test with other arguments sets both before sourcing it.

test_dir=$(cd "$(dirname "$0")" && pwd)
if [ -z "${linked:-}" ]; then
    usage="usage: $(basename "$0") SOURCE_DIR LINKED_IMAGE"
    source_dir=${1:?$usage}
    linked=${2:?$usage}
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kavrinto-signing.XXXXXX")
helpers=
cleanup() {
    for pid in $helpers; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

ca="$scratch/ca"
sh "$test_dir/signing_authority.sh" "$ca" >/dev/null
password=$(cat "$ca/password")

# The signing time of the tests' builds: after the test authority was made, so that its
# certificates are valid then.
epoch=$(date +%s)

# start_tsa [--silent | --other-hash | --unknown | ...]: a local time-stamping service on
# 127.0.0.1 (tests/image/local_tsa.py: good, silent, or faulty as its MODE says), its address
# in tsa_url; each request it gets adds a line to $ca/requests.
start_tsa() {
    port_file="$scratch/tsa-port"
    rm -f "$port_file"
    if [ "${1:-}" = --silent ]; then
        /usr/bin/python3 "$test_dir/local_tsa.py" --silent "$ca/requests" >"$port_file" &
    else
        /usr/bin/python3 "$test_dir/local_tsa.py" "$ca" "$@" >"$port_file" &
    fi
    helpers="$helpers $!"
    for _ in $(seq 100); do
        [ -s "$port_file" ] && break
        sleep 0.1
    done
    [ -s "$port_file" ] || fail "the local time-stamping service did not start"
    tsa_url="http://127.0.0.1:$(cat "$port_file")/"
}

# A SoftHSM 2 token holding the authority's signing key, with the PIN below (each test's own, as
# is the password, so that a test that looks for them sees no other test's). Only this setup
# gives the PIN on a command line (softhsm2-util has no other way); the build never does.
pin=4096-throwaway-pin-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')

# secret_words WORD...: adds to the secrets the tests look for, one a line in secret_words_file,
# which grep reads with -f: looking for a secret puts none on a command line.
secret_words_file="$scratch/secret-words"
secret_words() {
    printf '%s\n' "$@" >>"$secret_words_file"
}
secret_words "$password" "$pin"
pkcs11_module=/usr/lib/softhsm/libsofthsm2.so
key_uri="pkcs11:token=kavrinto;object=signer;type=private"
make_token() {
    mkdir -p "$scratch/token/objects"
    printf '%s\n' "directories.tokendir = $scratch/token/objects" "objectstore.backend = file" \
        "log.level = ERROR" >"$scratch/token/softhsm2.conf"
    SOFTHSM2_CONF="$scratch/token/softhsm2.conf"
    export SOFTHSM2_CONF
    printf '%s\n' "$pin" >"$ca/pin"
    { softhsm2-util --init-token --free --label kavrinto --so-pin 12345678 --pin "$pin" &&
      softhsm2-util --import "$ca/signer.key" --token kavrinto --label signer --id 01 \
          --pin "$pin"; } >"$scratch/token.log" 2>&1 ||
        { cat "$scratch/token.log"; fail "making the SoftHSM token failed"; }
}

# configure_step FOLDER LOG [-DKAVRINTO_SIGN_...=VALUE...]: configures the signing step alone in
# FOLDER, every signing setting at its default unless given.
# signing_step FOLDER LOG [-DKAVRINTO_SIGN_...=VALUE...]: configures it so and builds it with
# SOURCE_DATE_EPOCH=$epoch and PATH=$step_path. A build that has not ended after $build_bound
# seconds is ended (status 124), so that a hang fails its test with a message of its own.
step_path=$PATH
build_bound=180
configure_step() {
    folder=$1 log=$2
    shift 2
    PATH=$step_path cmake -S "$test_dir/signing_step" -B "$folder" \
        -DKAVRINTO_LINKED_IMAGE="$linked" \
        -DKAVRINTO_SIGN_PKCS12= -DKAVRINTO_SIGN_PKCS11_MODULE= -DKAVRINTO_SIGN_KEY= \
        -DKAVRINTO_SIGN_CERTS= -DKAVRINTO_SIGN_COMMAND= -DKAVRINTO_SIGN_PASSWORD_FILE= \
        -DKAVRINTO_SIGN_TIMESTAMP_URL= -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=30 \
        -DKAVRINTO_SIGN_TIMESTAMP_CERTS= -DKAVRINTO_SIGN_SIGNER_SHA256= \
        -DKAVRINTO_SIGN_COMMAND_TIMEOUT=600 -DKAVRINTO_SIGN_DUAL=OFF -DKAVRINTO_SIGN_URL= "$@" \
        </dev/null >"$log" 2>&1
}
signing_step() {
    configure_step "$@" &&
        PATH=$step_path SOURCE_DATE_EPOCH=$epoch timeout -k 5 "$build_bound" \
            cmake --build "$folder" </dev/null >>"$log" 2>&1
}

# The usual settings of each route, and of time stamps from the authority's service.
with_pkcs12() {
    echo "-DKAVRINTO_SIGN_PKCS12=$ca/${1:-signer}.p12"
    echo "-DKAVRINTO_SIGN_PASSWORD_FILE=$ca/password"
}
with_stamps() {
    echo "-DKAVRINTO_SIGN_TIMESTAMP_URL=$1"
    echo "-DKAVRINTO_SIGN_TIMESTAMP_CERTS=$ca/root.pem"
}
with_token() {
    echo "-DKAVRINTO_SIGN_PKCS11_MODULE=$pkcs11_module"
    echo "-DKAVRINTO_SIGN_KEY=$key_uri"
    echo "-DKAVRINTO_SIGN_CERTS=$ca/chain.pem"
    echo "-DKAVRINTO_SIGN_PASSWORD_FILE=$ca/pin"
}

# stand_ins: from now on the signing step finds stand-ins first in its PATH for every program it
# runs by name: each appends its command line and environment to $record, then runs the real
# one. A secret in $record was on a command line or in a child's environment.
record="$scratch/children"
stand_ins() {
    mkdir -p "$scratch/stand-ins"
    real_tr=$(command -v tr)
    for program in osslsigncode openssl timeout head od tr cat sh rm mv cp chmod wc grep sed \
                   tail sha256sum cut stat cmp; do
        real=$(command -v "$program") || continue
        cat >"$scratch/stand-ins/$program" <<EOF
#!/bin/sh
{ "$real_tr" '\\0' '\\n' </proc/\$\$/cmdline; echo; \
"$real_tr" '\\0' '\\n' </proc/\$\$/environ; echo; } >>"$record"
exec "$real" "\$@"
EOF
        chmod 755 "$scratch/stand-ins/$program"
    done
    step_path="$scratch/stand-ins:$PATH"
}

# verified FILE [OSSLSIGNCODE_VERIFY_OPTION...]: osslsigncode verifies FILE against the
# authority's root, fetching no CRL (2.9's -ignore-cdp and -ignore-crl; 2.5 fetches none), and
# it passes the image checks against the linked image.
offline=$(osslsigncode verify --help 2>&1 | grep -o -e '-ignore-cdp' -e '-ignore-crl' | sort -u)
verified() {
    file=$1
    shift
    osslsigncode verify -CAfile "$ca/root.pem" -TSA-CAfile "$ca/root.pem" $offline "$@" \
        -in "$file" >"$scratch/verify.log" 2>&1 ||
        { cat "$scratch/verify.log"; fail "$file does not verify against the test authority"; }
    grep -q "^Signature verification: ok" "$scratch/verify.log" ||
        { cat "$scratch/verify.log"; fail "no verified signature in $file"; }
    /usr/bin/python3 "$test_dir/check_image.py" "$file" --unsigned "$linked" \
        >"$scratch/image.log" ||
        { cat "$scratch/image.log"; fail "$file fails the image checks"; }
}

# shows_the_signer: the last verification shows a SHA-256 signature by the authority's signer,
# with the product's description and SOURCE_DATE_EPOCH=$epoch as its signing time.
shows_the_signer() {
    signing_time=$(date -u -d "@$epoch" '+%b %e %H:%M:%S %Y GMT')
    for expected in "Message digest algorithm  : SHA256" "Text description: KAVRINTO Setup" \
                    "Signing time: $signing_time" "Subject: /CN=KAVRINTO Throwaway Test Signer"; do
        grep -qF "$expected" "$scratch/verify.log" ||
            { cat "$scratch/verify.log"; fail "verification does not show \"$expected\""; }
    done
}

# watch_proc: from now until unwatch_proc, a watcher reads the command line and the environment
# of every process, over and over, and notes in $scratch/proc-hits each that holds a secret;
# unwatch_proc ends it and fails when it noted any, or read nothing.
watch_proc() {
    rm -f "$scratch/proc-hits" "$scratch/proc-rounds" "$scratch/proc-stop"
    /usr/bin/python3 - "$scratch" "$secret_words_file" <<'EOF' &
import os
import sys
scratch = sys.argv[1]
with open(sys.argv[2], "rb") as f:
    secrets = [line for line in f.read().split(b"\n") if line]
rounds = 0
while not os.path.exists(os.path.join(scratch, "proc-stop")):
    rounds += 1
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        for part in ("cmdline", "environ"):
            try:
                with open("/proc/%s/%s" % (pid, part), "rb") as f:
                    text = f.read()
            except OSError:
                continue
            if any(secret in text for secret in secrets):
                with open(os.path.join(scratch, "proc-hits"), "a") as hits:
                    hits.write("%s %s: %s\n" % (pid, part, text.replace(b"\0", b" ")[:200]))
with open(os.path.join(scratch, "proc-rounds"), "w") as f:
    f.write("%d\n" % rounds)
EOF
    watcher=$!
    helpers="$helpers $watcher"
}
unwatch_proc() {
    : >"$scratch/proc-stop"
    wait "$watcher" || true
    [ ! -s "$scratch/proc-hits" ] ||
        { cat "$scratch/proc-hits"; fail "a process held a password or a PIN"; }
    [ -s "$scratch/proc-rounds" ] || fail "the watcher of /proc read nothing"
    echo "no process held a password or a PIN ($(cat "$scratch/proc-rounds") rounds over /proc)"
}

# secrets_absent FILE...: no secret is in any of the files.
secrets_absent() {
    if grep -rqFf "$secret_words_file" "$@"; then
        fail "a secret is written in $(grep -rlFf "$secret_words_file" "$@" | head -n 1)"
    fi
}
