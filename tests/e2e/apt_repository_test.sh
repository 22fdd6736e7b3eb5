#!/usr/bin/env bash
# scripts/apt-repository.sh as apt on a box sees its folder: signed by the
# deployer's key (a secret key file, then the same key by fingerprint from
# gpg), packages of both architectures, a newer version replacing the older
# one when a release is added, an older one refused, and a suite signed by
# another key than the boxes' keyring holds refused by apt. The keys are
# throw-away ones, made here; apt runs on a private folder, never on this
# machine's own lists. About 10 s.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
bash "$SOURCE_DIR/scripts/install-deps.sh" --repository

TMP=$(mktemp -d)
export GNUPGHOME=$TMP/gnupg
cleanup() {
  gpgconf --kill all >/dev/null 2>&1 || :
  GNUPGHOME=$TMP/other-gnupg gpgconf --kill all >/dev/null 2>&1 || :
  rm -rf "$TMP"
}
trap cleanup EXIT
fail() {
  echo "apt_repository_test: FAILED: $*" >&2
  exit 1
}

PROBE=taviro-fleet-probe
REPO=$TMP/repo
KEYRING=taviro-kiosk-archive-keyring

# A throw-away signing key without a passphrase in GNUPGHOME `1`; prints its
# fingerprint.
make_key() {
  mkdir -m 700 -p "$1"
  GNUPGHOME=$1 gpg --batch --quiet --passphrase '' --quick-gen-key "Fleet test <fleet-test@invalid>" ed25519 sign never 2>/dev/null
  GNUPGHOME=$1 gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}

# A package of nothing but its control file: name version architecture.
make_deb() {
  local dir=$TMP/deb-$1-$2-$3
  mkdir -p "$dir/DEBIAN"
  printf 'Package: %s\nVersion: %s\nArchitecture: %s\nMaintainer: Test <test@invalid>\nDescription: probe\n' \
    "$1" "$2" "$3" >"$dir/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$dir" "$TMP/$1_$2_$3.deb" >/dev/null
  echo "$TMP/$1_$2_$3.deb"
}

# apt of a box that follows the repository through its own .sources file,
# with the keyring where its Signed-By says, in a folder of its own.
box_apt() {
  "$@" -o Dir="$TMP/box" -o Dir::State::status="$TMP/box/status" -o Dir::Etc::sourcelist=/dev/null \
    -o Dir::Etc::sourceparts="$TMP/box/sources.list.d" -o APT::Architectures::=arm64 \
    -o APT::Sandbox::User=root -o Debug::NoLocking=1
}
box_follows() {
  mkdir -p "$TMP/box/sources.list.d" "$TMP/box/etc/apt/preferences.d" "$TMP/box/var/lib/apt/lists/partial" \
    "$TMP/box/var/cache/apt/archives/partial"
  : >"$TMP/box/status"
  cp "$REPO/$KEYRING.gpg" "$TMP/box/keyring.gpg"
  sed "s|^Signed-By: .*|Signed-By: $TMP/box/keyring.gpg|" "$REPO/taviro-kiosk.sources" \
    >"$TMP/box/sources.list.d/taviro-kiosk.sources"
}
candidate() {
  box_apt apt-cache policy "$1" | awk '$1 == "Candidate:" { print $2 }'
}

fingerprint=$(make_key "$GNUPGHOME")
GNUPGHOME=$GNUPGHOME gpg --batch --armor --export-secret-keys "$fingerprint" >"$TMP/secret.asc"
old_amd64=$(make_deb $PROBE 1.0 amd64)
old_arm64=$(make_deb $PROBE 1.0 arm64)
new_amd64=$(make_deb $PROBE 1.1 amd64)

# 1. A new repository from a secret key file, in a GNUPGHOME the script makes.
(GNUPGHOME=$TMP/unused bash "$SOURCE_DIR/scripts/apt-repository.sh" --key "$TMP/secret.asc" --url "file:$REPO" \
  "$REPO" "$old_amd64" "$old_arm64") >"$TMP/first.log" 2>&1 || fail "the first run: $(cat "$TMP/first.log")"
for file in dists/bookworm/Release dists/bookworm/InRelease dists/bookworm/Release.gpg $KEYRING.gpg $KEYRING.asc \
  taviro-kiosk.sources dists/bookworm/main/binary-amd64/Packages dists/bookworm/main/binary-arm64/Packages; do
  [ -s "$REPO/$file" ] || fail "no $file in the repository: $(ls -R "$REPO")"
done
grep -qx "Signed-By: /etc/apt/keyrings/$KEYRING.gpg" "$REPO/taviro-kiosk.sources" \
  || fail "the .sources file: $(cat "$REPO/taviro-kiosk.sources")"
for field in "Origin: TAVIRO" "Label: TAVIRO Kiosk" "Codename: bookworm" "Architectures: amd64 arm64" "Components: main"; do
  grep -qx "$field" "$REPO/dists/bookworm/Release" || fail "Release lacks '$field': $(head -n 12 "$REPO/dists/bookworm/Release")"
done
gpgv --keyring "$REPO/$KEYRING.gpg" "$REPO/dists/bookworm/InRelease" 2>/dev/null || fail "InRelease: not signed by the key"
echo "apt_repository_test: ok: a repository signed by ${fingerprint: -16} from a secret key file"

box_follows
box_apt apt-get update -q >"$TMP/update.log" 2>&1 || fail "apt-get update: $(cat "$TMP/update.log")"
[ "$(candidate $PROBE)" = 1.0 ] || fail "candidate $(candidate $PROBE), not 1.0"
[ "$(candidate $PROBE:arm64)" = 1.0 ] || fail "arm64 candidate $(candidate $PROBE:arm64), not 1.0"
box_apt apt-cache policy | grep -q "o=TAVIRO,a=bookworm,n=bookworm,l=TAVIRO Kiosk,c=main" \
  || fail "apt's view of the origin: $(box_apt apt-cache policy)"
echo "apt_repository_test: ok: apt verifies it and sees $PROBE 1.0 for amd64 and arm64, o=TAVIRO, l=TAVIRO Kiosk"

# 2. The next release, by the key's fingerprint in the caller's gpg.
bash "$SOURCE_DIR/scripts/apt-repository.sh" --key "$fingerprint" --url "file:$REPO" "$REPO" "$new_amd64" \
  >"$TMP/second.log" 2>&1 || fail "adding 1.1: $(cat "$TMP/second.log")"
box_apt apt-get update -q >"$TMP/update.log" 2>&1 || fail "apt-get update after 1.1: $(cat "$TMP/update.log")"
[ "$(candidate $PROBE)" = 1.1 ] || fail "after adding 1.1 the candidate is $(candidate $PROBE)"
[ "$(candidate $PROBE:arm64)" = 1.0 ] || fail "after adding amd64 1.1 the arm64 candidate is $(candidate $PROBE:arm64)"
[ ! -e "$REPO/pool/main/t/$PROBE/${PROBE}_1.0_amd64.deb" ] || fail "the replaced 1.0 is still in the pool"
echo "apt_repository_test: ok: 1.1 added replaces 1.0 for amd64; arm64 keeps 1.0"

# 3. An older version than the suite holds is refused, not skipped.
if bash "$SOURCE_DIR/scripts/apt-repository.sh" --key "$fingerprint" "$REPO" "$old_amd64" >"$TMP/older.log" 2>&1; then
  fail "adding 1.0 after 1.1 succeeded: $(cat "$TMP/older.log")"
fi
grep -q "is at 1.1, not 1.0" "$TMP/older.log" || fail "adding 1.0 after 1.1 said: $(cat "$TMP/older.log")"
echo "apt_repository_test: ok: 1.0 after 1.1 refused ($(grep -o 'is at 1.1, not 1.0' "$TMP/older.log"))"

# 4. Signed by a key the box's keyring does not hold: apt refuses the suite.
other=$(make_key "$TMP/other-gnupg")
GNUPGHOME=$TMP/other-gnupg bash "$SOURCE_DIR/scripts/apt-repository.sh" --key "$other" "$REPO" "$new_amd64" \
  >"$TMP/other.log" 2>&1 || fail "re-signing with another key: $(cat "$TMP/other.log")"
if box_apt apt-get update -q >"$TMP/update.log" 2>&1 && ! grep -q NO_PUBKEY "$TMP/update.log"; then
  fail "apt took a suite signed by another key: $(cat "$TMP/update.log")"
fi
grep -q "NO_PUBKEY\|not signed" "$TMP/update.log" || fail "apt-get update said: $(cat "$TMP/update.log")"
echo "apt_repository_test: ok: a suite signed by another key is refused ($(grep -o 'NO_PUBKEY [0-9A-F]*' "$TMP/update.log" | head -n 1))"
