#!/bin/sh
# A build signs again exactly when something the signature depends on changed: a renewed key
# file at the same path, the password file, SOURCE_DATE_EPOCH, the certificate files, the signing
# command, its program (also at a quoted path with blanks, or given alone unquoted) and a file
# it names (as a word of its own or as --option=FILE), and each setting. Configuring and
# building again with nothing changed leaves the signed installer alone. Of the password file
# and the files the command names, the build keeps only identity and times: nothing that would
# let their content be guessed. In shards that run side by side, each from a build with the key
# file: the key file and what it names (key_file), the other settings (settings), the token's
# (token), the command's (command) and the other ways to name its files (command_forms).
#
# usage: signing_rebuild.sh SOURCE_DIR LINKED_IMAGE SHARD
set -eu
shard=${3:?usage: signing_rebuild.sh SOURCE_DIR LINKED_IMAGE SHARD}
. "$(dirname "$0")/signing_common.sh"

folder="$scratch/build"
installer="$folder/KAVRINTOSetup.exe"
cp "$ca/signer.p12" "$scratch/kavrinto.p12"
cp "$ca/password" "$scratch/kavrinto.password"
cp "$ca/root.pem" "$scratch/roots.pem"
settings="-DKAVRINTO_SIGN_PKCS12=$scratch/kavrinto.p12
-DKAVRINTO_SIGN_PASSWORD_FILE=$scratch/kavrinto.password
-DKAVRINTO_SIGN_CERTS=$scratch/roots.pem"

# build_again NAME SIGNED [-D...]: builds with the settings and these; SIGNED says whether the
# signing step must run (yes) or not (no).
build_again() {
    name=$1 expected=$2
    shift 2
    cp "$installer" "$scratch/before.exe" 2>/dev/null || : >"$scratch/before.exe"
    signing_step "$folder" "$scratch/build.log" $settings "$@" ||
        { cat "$scratch/build.log"; fail "$name: the build failed"; }
    if grep -q "Signing KAVRINTOSetup.exe" "$scratch/build.log"; then ran=yes; else ran=no; fi
    [ $ran = "$expected" ] || { cat "$scratch/build.log"; fail "$name: signed again: $ran"; }
    verified "$installer"
    if cmp -s "$installer" "$scratch/before.exe"; then same=same; else same=changed; fi
    echo "$name: signed again: $ran, installer $same"
}

build_again "first build" yes

shard_key_file() {
build_again "nothing changed" no
[ "$same" = same ] || fail "the installer changed without signing again"

# The renewed certificate is valid from a minute before the signing time, as the first one.
(
    cd "$ca"
    openssl ca -batch -config ca.cnf -cert intermediate.pem -keyfile intermediate.key \
        -extensions code_signing -in signer.csr -out renewed.pem -notext \
        -startdate "$(date -u -d "@$((epoch - 60))" +%Y%m%d%H%M%SZ)" -days 1 &&
        openssl pkcs12 -export -inkey signer.key -in renewed.pem -certfile issuers.pem \
            -passout file:password -out "$scratch/kavrinto.p12"
) >"$scratch/renew.log" 2>&1 ||
    { cat "$scratch/renew.log"; fail "renewing the certificate failed"; }
build_again "renewed key file at the same path" yes
[ "$same" = changed ] || fail "the renewed certificate is not in the signature"

printf '%s\r\n' "$password" >"$scratch/kavrinto.password"
build_again "password file rewritten (CR LF)" yes

epoch=$((epoch + 1))
build_again "SOURCE_DATE_EPOCH" yes
[ "$same" = changed ] || fail "the new SOURCE_DATE_EPOCH is not the signing time"

cat "$ca/intermediate.pem" >>"$scratch/roots.pem"
build_again "certificate file" yes
}

shard_settings() {
build_again "KAVRINTO_SIGN_URL" yes -DKAVRINTO_SIGN_URL=https://kavrinto.example/
build_again "KAVRINTO_SIGN_DUAL" yes -DKAVRINTO_SIGN_URL=https://kavrinto.example/ \
    -DKAVRINTO_SIGN_DUAL=ON
start_tsa
cp "$ca/root.pem" "$scratch/tsa-roots.pem"
stamps="-DKAVRINTO_SIGN_TIMESTAMP_URL=$tsa_url
-DKAVRINTO_SIGN_TIMESTAMP_CERTS=$scratch/tsa-roots.pem"
build_again "KAVRINTO_SIGN_TIMESTAMP_URL" yes $stamps
cat "$ca/intermediate.pem" >>"$scratch/tsa-roots.pem"
build_again "the time stamps' certificate file" yes $stamps
build_again "KAVRINTO_SIGN_TIMESTAMP_TIMEOUT" yes $stamps -DKAVRINTO_SIGN_TIMESTAMP_TIMEOUT=20
cp "$scratch/kavrinto.password" "$scratch/other.password"
build_again "KAVRINTO_SIGN_PASSWORD_FILE" yes \
    -DKAVRINTO_SIGN_PASSWORD_FILE="$scratch/other.password"
}

shard_token() {

make_token
settings=$(with_token)
IFS='
'
build_again "PKCS#11 instead of the key file" yes
build_again "KAVRINTO_SIGN_KEY" yes "-DKAVRINTO_SIGN_KEY=pkcs11:token=kavrinto;id=%01;type=private"
[ "$same" = same ] || fail "the same key under another URI gave another signature"
cat "$ca/signer.pem" "$ca/issuers.pem" "$ca/root.pem" >"$scratch/chain.pem"
build_again "KAVRINTO_SIGN_CERTS" yes -DKAVRINTO_SIGN_CERTS="$scratch/chain.pem"
unset IFS
}

shard_command() {
cp "$test_dir/outside_signer.sh" "$scratch/sign"
settings="-DKAVRINTO_SIGN_COMMAND=sh $scratch/sign $ca good
-DKAVRINTO_SIGN_CERTS=$scratch/roots.pem"
IFS='
'
build_again "KAVRINTO_SIGN_COMMAND" yes
build_again "nothing changed in the command" no
echo "# a changed signing program" >>"$scratch/sign"
build_again "the signing command's program" yes

service="$scratch/signing service"
mkdir -p "$service"
cp "$test_dir/outside_signer.sh" "$service/sign"
chmod 755 "$service/sign"
printf '%s\n' "pw=1234" >"$scratch/sign.conf"
settings="-DKAVRINTO_SIGN_COMMAND='$service/sign' --config $scratch/sign.conf $ca good
-DKAVRINTO_SIGN_CERTS=$scratch/roots.pem"
build_again "a quoted command path with blanks and a configuration file" yes
build_again "nothing changed in the quoted command" no
echo "# a changed signing program" >>"$service/sign"
build_again "the program at the quoted path" yes
printf '%s\n' "pw=4321" >"$scratch/sign.conf"
build_again "the configuration file the command names" yes
unset IFS
inputs="$folder/generated/SigningInputs.txt"
grep -qF "command's file $scratch/sign.conf: " "$inputs" ||
    { cat "$inputs"; fail "the configuration file the command names is not among its inputs"; }
for secret in "pw=4321" "$(printf '%s\n' "pw=4321" | sha256sum | cut -d' ' -f1)" \
              "$(printf '%s' "pw=4321" | sha256sum | cut -d' ' -f1)"; do
    if grep -rqF -- "$secret" "$folder"; then
        fail "the build tree holds the configuration file's content or its hash"
    fi
done
}

shard_command_forms() {
service="$scratch/signing service"
mkdir -p "$service"
cp "$test_dir/outside_signer.sh" "$service/sign"
chmod 755 "$service/sign"
inputs="$folder/generated/SigningInputs.txt"

# The configuration file as an option's value, and the program alone at a path with blanks,
# unquoted (a shell's quotes around the whole -D value are the shell's, not the command's).
printf '%s\n' "pw=5678" >"$scratch/sign.conf"
settings="-DKAVRINTO_SIGN_COMMAND='$service/sign' --config=$scratch/sign.conf $ca good
-DKAVRINTO_SIGN_CERTS=$scratch/roots.pem"
IFS='
'
build_again "the configuration file as --config=FILE" yes
build_again "nothing changed with --config=FILE" no
printf '%s\n' "pw=8765" >"$scratch/sign.conf"
build_again "the configuration file given as --config=FILE" yes
unset IFS
grep -qF "command's file $scratch/sign.conf: " "$inputs" ||
    { cat "$inputs"; fail "the file of --config=FILE is not among the command's inputs"; }
cat >"$service/sign alone" <<EOF
#!/bin/sh
exec sh "$test_dir/outside_signer.sh" "$ca" good "\$@"
EOF
chmod 755 "$service/sign alone"
settings="-DKAVRINTO_SIGN_COMMAND=$service/sign alone
-DKAVRINTO_SIGN_CERTS=$scratch/roots.pem"
IFS='
'
build_again "the program alone at a path with blanks" yes
echo "# a changed signing program" >>"$service/sign alone"
build_again "the program alone, changed" yes
unset IFS
}

case $shard in
    key_file | settings | token | command | command_forms) shard_$shard ;;
    *) fail "unknown shard $shard" ;;
esac
echo "signing again when an input changes ($shard): all checks passed"
