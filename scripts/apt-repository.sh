#!/usr/bin/env bash
# Adds Debian packages to a signed apt repository that a fleet of kiosks
# follows with unattended-upgrades, making the repository first if the folder
# holds none. The folder is what a web server or a USB stick serves as it is:
# dists/ and pool/ (with reprepro's own conf/ and db/ beside them, which hold
# no secret and are what the next release adds to), the public key for the
# boxes' /etc/apt/keyrings/ as KEYRING.gpg (binary) and KEYRING.asc, and a
# deb822 SOURCES file with Signed-By.
#
#   apt-repository.sh --key KEY [--url URL] REPOSITORY PACKAGE.deb...
#
#   --key KEY    the signing key: a key id or fingerprint of the caller's gpg
#                (GNUPGHOME), or a file holding a secret key (without a
#                passphrase, or with gpg-agent able to ask for it), imported
#                into a temporary GNUPGHOME of this run only
#   --url URL    where the boxes find the folder, written into the .sources
#                file (default file:/media/taviro-kiosk-apt, a USB stick)
#
# reprepro rather than apt-ftparchive: it keeps its own record of what the
# suite holds, so a newer version replaces the older one in Packages and the
# pool, a different package under a version already there is refused, and it
# signs Release (Release.gpg and InRelease) itself. aptly would do as much but
# keeps its state in a database of its own outside the folder.
set -euo pipefail
cd "$(dirname "$0")/.."

SUITE=bookworm
COMPONENT=main
ARCHITECTURES="amd64 arm64"
# What the boxes' unattended-upgrades matches (Origins-Pattern), and no other
# repository a box follows says.
ORIGIN=TAVIRO
LABEL="TAVIRO Kiosk"
KEYRING=taviro-kiosk-archive-keyring
SOURCES=taviro-kiosk.sources
KEYRING_ON_BOX=/etc/apt/keyrings/$KEYRING.gpg

usage() {
  echo "usage: apt-repository.sh --key KEY [--url URL] REPOSITORY PACKAGE.deb..." >&2
  exit 64
}

key=""
url=file:/media/taviro-kiosk-apt
while [ $# -gt 0 ]; do
  case $1 in
    --key) [ $# -ge 2 ] && [ -n "$2" ] || usage; key=$2; shift 2 ;;
    --url) [ $# -ge 2 ] && [ -n "$2" ] || usage; url=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ -n "$key" ] && [ $# -ge 2 ] || usage
repository=$1
shift
for deb in "$@"; do
  dpkg-deb --field "$deb" Package Version Architecture >/dev/null || { echo "apt-repository: $deb is not a package" >&2; exit 1; }
done

bash scripts/install-deps.sh --repository

if [ -f "$key" ]; then
  GNUPGHOME=$(mktemp -d)
  export GNUPGHOME
  trap 'gpgconf --kill all >/dev/null 2>&1 || :; rm -rf "$GNUPGHOME"' EXIT
  gpg --batch --quiet --import "$key"
  key=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
  [ -n "$key" ] || { echo "apt-repository: no secret key in that file" >&2; exit 1; }
fi
# The key's full fingerprint: a short id could name another key.
fingerprint=$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }') \
  || true
[ -n "$fingerprint" ] || { echo "apt-repository: no secret key $key in gpg" >&2; exit 1; }

mkdir -p "$repository/conf"
# Written at every run: a release signed with a new key re-signs the suite.
cat >"$repository/conf/distributions" <<EOF
Origin: $ORIGIN
Label: $LABEL
Codename: $SUITE
Suite: $SUITE
Architectures: $ARCHITECTURES
Components: $COMPONENT
Description: TAVIRO kiosk packages for Debian 12
SignWith: $fingerprint
EOF
# A repository's files are for everyone to read, whatever the caller's umask.
umask 022
for deb in "$@"; do
  # An older version than the suite holds is only skipped by reprepro, with a
  # warning: here it fails, since the boxes would never take it.
  read -r name version arch < <(dpkg-deb --showformat='${Package} ${Version} ${Architecture}\n' --show "$deb")
  # reprepro files every package under a section and priority; a package
  # that names none gets dpkg's defaults.
  defaults=()
  [ -n "$(dpkg-deb --field "$deb" Section)" ] || defaults+=(--section misc)
  [ -n "$(dpkg-deb --field "$deb" Priority)" ] || defaults+=(--priority optional)
  reprepro --basedir "$repository" --silent "${defaults[@]}" includedeb "$SUITE" "$deb"
  # A package of architecture all is listed under each architecture.
  [ "$arch" != all ] || arch=${ARCHITECTURES%% *}
  held=$(reprepro --basedir "$repository" --architecture "$arch" --type deb list "$SUITE" "$name" | awk '{ print $3 }')
  [ "$held" = "$version" ] || { echo "apt-repository: $name $arch is at $held, not $version" >&2; exit 1; }
  echo "apt-repository: $SUITE/$COMPONENT $arch: $name $version"
done
# Signed again also when every package was there already (a new key).
reprepro --basedir "$repository" --silent export "$SUITE"

gpg --batch --yes --export "$fingerprint" >"$repository/$KEYRING.gpg"
gpg --batch --yes --armor --export "$fingerprint" >"$repository/$KEYRING.asc"
cat >"$repository/$SOURCES" <<EOF
Types: deb
URIs: $url
Suites: $SUITE
Components: $COMPONENT
Signed-By: $KEYRING_ON_BOX
EOF
echo "apt-repository: $(cd "$repository" && pwd): signed by $fingerprint"
