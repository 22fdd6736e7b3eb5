# Helpers for the package and session tests, beside lib.sh (source lib.sh
# first): what every package holds (the amd64 and the arm64 one alike),
# waiting with a deadline, the processes under a session, a free display
# number for a server that xinit starts.

# The display sessions (packaging/sessions): their names, and their units.
PKG_SESSIONS=()
while read -r pkg_session _; do
  case $pkg_session in '' | '#'*) continue ;; esac
  PKG_SESSIONS+=("$pkg_session")
done <"$(dirname "${BASH_SOURCE[0]}")/../../packaging/sessions"
PKG_SESSION_UNITS=("${PKG_SESSIONS[@]/#/taviro-kiosk-}")
PKG_SESSION_UNITS=("${PKG_SESSION_UNITS[@]/%/.service}")
unset pkg_session

# mode owner path: every file the package ships, and nothing else (no test,
# no benchmark); each session has its unit and the sandbox's drop-in.
PKG_EXPECTED_FILES=$(
  LC_ALL=C sort -k3 <<FILES
-rw-r--r-- root/root ./lib/systemd/system/getty-static.service.d/taviro-kiosk.conf
-rw-r--r-- root/root ./lib/systemd/system/taviro-kiosk-exit-check.service
-rw-r--r-- root/root ./lib/systemd/system/taviro-kiosk-exit-check.socket
$(for unit in "${PKG_SESSION_UNITS[@]}"; do
    echo "-rw-r--r-- root/root ./lib/systemd/system/$unit"
    echo "-rw-r--r-- root/root ./lib/systemd/system/$unit.d/sandbox.conf"
  done)
-rwxr-xr-x root/root ./usr/bin/taviro-kiosk
-rwxr-xr-x root/root ./usr/bin/taviro-kiosk-preview
-rwxr-xr-x root/root ./usr/bin/taviro-kiosk-set-exit-code
-rw-r--r-- root/root ./usr/lib/sysctl.d/90-taviro-kiosk.conf
-rw-r--r-- root/root ./usr/lib/systemd/logind.conf.d/90-taviro-kiosk.conf
-rwxr-xr-x root/root ./usr/lib/taviro-kiosk/taviro-kiosk-exit-check
-rwxr-xr-x root/root ./usr/lib/taviro-kiosk/taviro-kiosk-session
-rwxr-xr-x root/root ./usr/lib/taviro-kiosk/taviro-kiosk-x11-changes
-rw-r--r-- root/root ./usr/share/doc/taviro-kiosk/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/taviro-kiosk/copyright
-rw-r--r-- root/root ./usr/share/doc/taviro-kiosk/examples/52taviro-kiosk-fleet
-rw-r--r-- root/root ./usr/share/doc/taviro-kiosk/examples/apt-daily-upgrade.service.conf
-rw-r--r-- root/root ./usr/share/doc/taviro-kiosk/examples/apt-daily-upgrade.timer.conf
-rw-r--r-- root/root ./usr/share/lintian/overrides/taviro-kiosk
-rw-r--r-- root/root ./usr/share/man/man1/taviro-kiosk-preview.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/taviro-kiosk-set-exit-code.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/taviro-kiosk.1.gz
-rw-r--r-- root/root ./usr/share/man/man8/taviro-kiosk-session.8.gz
-rw-r--r-- root/root ./usr/share/taviro-kiosk/kiosk.conf
-rw-r--r-- root/root ./usr/share/taviro-kiosk/xorg.conf
FILES
)
# What the binaries load at run time without linking it, and what the two
# sessions run; the libraries they link come from shlibdeps.
PKG_REQUIRED_DEPENDS=(qt6-wayland fonts-noto-cjk xinit xserver-xorg-core x11-xserver-utils xinput cage xwayland seatd v4l-utils adduser libqt6gui6 libqt6network6 libsodium23 libsystemd0 libxcb-randr0 libxcb-xinput0)
# The programs of a package's root, the ones built from this tree.
PKG_BINARIES=(usr/bin/taviro-kiosk usr/bin/taviro-kiosk-preview usr/bin/taviro-kiosk-set-exit-code
  usr/lib/taviro-kiosk/taviro-kiosk-x11-changes usr/lib/taviro-kiosk/taviro-kiosk-exit-check)

# The package's files, modes and owners are PKG_EXPECTED_FILES.
pkg_expect_files() {
  local files
  files=$(dpkg-deb -c "$1" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort -k3)
  [ "$files" = "$PKG_EXPECTED_FILES" ] || e2e_fail "file list of $(basename "$1") differs:
$(diff <(echo "$PKG_EXPECTED_FILES") <(echo "$files"))"
}

# The package's Depends name every package of PKG_REQUIRED_DEPENDS.
pkg_expect_depends() {
  local depends package
  depends=$(dpkg-deb -f "$1" Depends)
  for package in "${PKG_REQUIRED_DEPENDS[@]}"; do
    echo "$depends" | tr ',|' '\n\n' | grep -Eq "^ *$package( |$)" || e2e_fail "Depends lacks $package: $depends"
  done
}

# The package's maintainer scripts, its control part extracted into
# `folder`; no conffile, since dpkg would ask about a deployer's edits at an
# upgrade that changes one (and an unattended upgrade would stop there).
pkg_expect_control() {
  local script
  dpkg-deb -e "$1" "$2"
  [ ! -s "$2/conffiles" ] || e2e_fail "the package has conffiles: $(cat "$2/conffiles")"
  for script in preinst postinst prerm postrm; do
    [ -x "$2/$script" ] || e2e_fail "no executable $script"
  done
  grep -q 'chmod 0640 "$config"' "$2/postinst" || e2e_fail "postinst does not protect the settings file"
  grep -q '^  migrate_exit_code$' "$2/postinst" || e2e_fail "postinst does not move the exit code's hash out of the settings file"
}

# The postinst's move of the exit code's hash, run on files in `folder` (the
# control part extracted there by pkg_expect_control): a box of 1.1 keeps its
# code, the settings file loses the hash and keeps every other line, mode
# and owner, the secret file is root's alone; a secret file already there wins.
pkg_expect_exit_code_migration() {
  local folder=$1 hash='$argon2id$v=19$m=4096,t=3,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaA'
  local functions="$folder/migrate.sh" other
  sed -n -e '/^hash_key=/,/^migrate_exit_code() {/p' -e '/^migrate_exit_code() {/,/^}/p' "$folder/postinst" \
    | grep -v '^migrate_exit_code() {$' >"$functions.body"
  { echo 'set -e'; sed -n '1,/^}/p' "$functions.body"; echo 'migrate_exit_code() {'; sed '1,/^}/d' "$functions.body"; } >"$functions"
  mkdir -p "$folder/etc"
  # A box without a code of its own: nothing to move, nothing written.
  printf '[exit]\n;codeHash=\n' >"$folder/etc/kiosk.conf"
  (config="$folder/etc/kiosk.conf" secret="$folder/etc/exit-code" && . "$functions" && migrate_exit_code) \
    || e2e_fail "the postinst's migration failed without a hash"
  [ -e "$folder/etc/exit-code" ] && e2e_fail "a secret file was made from nothing: $(cat "$folder/etc/exit-code")"
  [ "$(cat "$folder/etc/kiosk.conf")" = "$(printf '[exit]\n;codeHash=')" ] || e2e_fail "kiosk.conf without a hash changed"
  printf '; a comment\r\n[exit]\r\ncodeHash = "%s"\r\nwrongCodeLimit = 5\r\n[contact]\r\nphone=1\r\n' "$hash" \
    >"$folder/etc/kiosk.conf"
  chmod 0640 "$folder/etc/kiosk.conf"
  (config="$folder/etc/kiosk.conf" secret="$folder/etc/exit-code" && . "$functions" && migrate_exit_code) \
    || e2e_fail "the postinst's migration failed"
  [ "$(cat "$folder/etc/exit-code")" = "$(printf '[exit]\ncodeHash="%s"' "$hash")" ] \
    || e2e_fail "the secret file holds: $(cat "$folder/etc/exit-code")"
  [ "$(stat -c %a "$folder/etc/exit-code")" = 600 ] || e2e_fail "the secret file's mode: $(stat -c %a "$folder/etc/exit-code")"
  [ "$(stat -c %a "$folder/etc/kiosk.conf")" = 640 ] || e2e_fail "kiosk.conf's mode changed"
  grep -q codeHash "$folder/etc/kiosk.conf" && e2e_fail "kiosk.conf still holds the hash: $(cat "$folder/etc/kiosk.conf")"
  [ "$(grep -c . "$folder/etc/kiosk.conf")" = 5 ] || e2e_fail "kiosk.conf lost lines: $(cat "$folder/etc/kiosk.conf")"
  # A second hash in kiosk.conf (restored from a backup) goes, the secret stays.
  other=$(printf '[exit]\ncodeHash=other\n')
  echo "$other" >"$folder/etc/kiosk.conf"
  (config="$folder/etc/kiosk.conf" secret="$folder/etc/exit-code" && . "$functions" && migrate_exit_code) \
    || e2e_fail "the postinst's migration failed on a second run"
  grep -q "$hash" "$folder/etc/exit-code" || e2e_fail "an existing secret file was replaced"
  [ "$(cat "$folder/etc/kiosk.conf")" = "[exit]" ] || e2e_fail "kiosk.conf after a second run: $(cat "$folder/etc/kiosk.conf")"
}

# lintian reports no error about the package `deb`, and none of its
# hardening tags (shown at the info level only) but the `allowed` ones; its
# report goes to `log`.
# pkg_expect_lintian_clean deb log [allowed tag...]
pkg_expect_lintian_clean() {
  local deb=$1 log=$2 tag unhardened
  shift 2
  timeout 300 lintian --display-info --tag-display-limit 0 "$deb" >"$log" 2>&1 || true
  grep -q '^E: ' "$log" && e2e_fail "lintian reports errors about $(basename "$deb"):
$(grep '^E: ' "$log")"
  unhardened=$(grep '^.: [^ ]*: hardening-' "$log" || true)
  for tag in "$@"; do
    unhardened=$(echo "$unhardened" | grep -v ": $tag " || true)
  done
  [ -z "$unhardened" ] || e2e_fail "lintian finds binaries of $(basename "$deb") not hardened:
$unhardened"
}

# Prints how many bytes of the program `binary`'s code lie in functions that
# begin with a landing pad for an indirect branch, and how many bytes of code
# it has (the functions are its unwind table's entries, which a stripped
# program keeps). Compiled with branch protection, every function that can be
# reached through a pointer begins with one (amd64: endbr64; arm64: bti, or
# paciasp, which is one too); without it, none of the program's own code
# does. Counted in bytes rather than functions, so that the C library's
# small start-up functions, never protected, weigh little in a small program.
pkg_landing_pads() {
  local objdump=objdump pads=endbr64
  if readelf -hW "$1" | grep -q 'Machine: *AArch64'; then
    objdump=aarch64-linux-gnu-objdump pads='bti|paciasp'
  fi
  awk -v pads="^($pads)\$" '
    function hex(digits, i, n) {
      for (i = 1; i <= length(digits); i++) n = n * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
      return n
    }
    FNR == NR {
      if ($4 == "FDE" && match($0, /pc=[0-9a-f]+\.\.[0-9a-f]+/)) {
        split(substr($0, RSTART + 3, RLENGTH - 3), range, /\.\./)
        start = range[1]
        sub(/^0+/, "", start)
        size[start] = hex(range[2]) - hex(range[1])
        total += size[start]
      }
      next
    }
    { address = $1 }
    sub(/:$/, "", address) && (address in size) && $2 ~ pads { padded += size[address]; delete size[address] }
    END { print padded + 0, total + 0 }
  ' <(readelf --debug-dump=frames "$1" 2>/dev/null) <("$objdump" -d --no-show-raw-insn "$1")
}

# Stripped binaries, hardened as Debian's hardening flags make them, below an
# extracted package's root: hardening-check's PIE, stack protector, fortified
# functions, RELRO and immediate binding; and branch protection. For that,
# hardening-check reads the x86 IBT and SHSTK marks (it knows no arm64 one),
# which the linker leaves off any program linked on Debian 12, as it does
# arm64's BTI mark: the glibc start files Scrt1.o, crti.o and crtn.o are not
# built with branch protection. So the landing pads are counted instead:
# measured, 61 to 98 % of each program's code with the flags, none without.
# pkg_expect_hardened_binaries root [hardening-check option...]
pkg_expect_hardened_binaries() {
  local root=$1 binary name report padded code
  shift
  for binary in "${PKG_BINARIES[@]}"; do
    name=$(basename "$binary")
    [ -f "$root/$binary" ] || e2e_fail "the package has no $binary"
    readelf -S "$root/$binary" | grep -q '\.symtab' && e2e_fail "$name is not stripped"
    report=$(hardening-check --nocfprotection "$@" "$root/$binary" 2>&1) || e2e_fail "hardening-check: $report"
    read -r padded code < <(pkg_landing_pads "$root/$binary")
    [ "$code" -gt 0 ] && [ $((padded * 2)) -ge "$code" ] \
      || e2e_fail "$name is not compiled with branch protection: $padded of its $code bytes of code lie in functions that begin with a landing pad"
  done
}

# No file below an extracted package's root names any of `folders` (the
# source and build folders): a program that did would differ between builds
# made in two places.
pkg_expect_no_build_paths() {
  local root=$1 folder found
  shift
  for folder in "$@"; do
    found=$(grep -rlaF "$folder" "$root" || true)
    [ -z "$found" ] || e2e_fail "files of the package name the build's folder $folder: $found"
  done
}

# Polls `command...` until it succeeds or `seconds` have passed; returns its
# last status. Unlike e2e_poll it runs the check in this shell, so a check
# may end the test with e2e_fail.
pkg_wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep "$E2E_POLL_SECONDS"
  done
}

# Prints the pids of every process below `pid`, depth first.
pkg_descendants() {
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    pkg_descendants "$child"
  done
}

# Prints the pid of the process named `name` below `pid`, if there is one.
pkg_descendant_named() {
  local pid
  for pid in $(pkg_descendants "$1"); do
    [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = "$2" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# Prints a display number that no X server holds; xinit needs one up front.
pkg_free_display() {
  local n
  for n in $(seq 40 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
  done
  e2e_fail "no free X display number between 40 and 199"
}

# Whether the process `pid` has ended.
pkg_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Whether the pixel at x,y of an image lies within LEVELS per channel of
# #RRGGBB; unlike e2e_expect_pixel it only answers, so it can be polled.
pkg_pixel_near() {
  e2e_colour_near "$(e2e_pixel "$1" "$2" "$3")" "$4" "${5:-$E2E_NEAR_LEVELS}"
}

# The session a test started (SESSION_PID), and everything below it, killed:
# a failed check leaves no session behind.
SESSION_PID=""
pkg_stop_session() {
  [ -n "$SESSION_PID" ] || return 0
  local pid
  for pid in $(pkg_descendants "$SESSION_PID") "$SESSION_PID"; do kill -s KILL "$pid" 2>/dev/null || true; done
}

# Installs an EXIT trap that runs `cleanup` and then lib.sh's teardown, which
# must still see the test's own exit status.
pkg_trap_exit() {
  PKG_CLEANUP=$1
  trap 'pkg_exit_status=$?; set +e; "$PKG_CLEANUP"; (exit $pkg_exit_status); e2e_teardown' EXIT
}

# ---- installs, upgrades and removal in a throw-away root -----------------
#
# dpkg runs in a chroot of the boot test's cached Debian 12 base root
# (tests/boot/image.sh), seen through an overlay so that the cache stays as
# it is. The package's Depends are not installed there (--force-depends):
# what is checked is what dpkg and the maintainer scripts do to the files,
# the settings and the enablement links. No systemd runs in a chroot, so the
# scripts' restarts are left to the boot test.

# A package shaped as 1.1 and 1.2 were deployed: this package's files with
# the settings file as a conffile in /etc (root, 0640), and 1.2's maintainer
# scripts (tests/e2e/package-1.2-control). 1.1's differed from them only in
# not yet moving the exit code's hash out of kiosk.conf; a test gives a box
# of 1.1 its hash in kiosk.conf itself.
# pkg_make_deployed_package deb version out
pkg_make_deployed_package() {
  local deb=$1 version=$2 out=$3 tree
  tree=$(mktemp -d)
  dpkg-deb -R "$deb" "$tree/p"
  mkdir -p "$tree/p/etc/taviro-kiosk"
  mv "$tree/p/usr/share/taviro-kiosk/kiosk.conf" "$tree/p/etc/taviro-kiosk/kiosk.conf"
  chmod 0640 "$tree/p/etc/taviro-kiosk/kiosk.conf"
  rm -rf "$tree/p/usr/share/lintian" "$tree/p/DEBIAN"/{preinst,postinst,prerm,postrm,md5sums}
  cp "$(dirname "${BASH_SOURCE[0]}")"/package-1.2-control/{conffiles,preinst,postinst,prerm,postrm} "$tree/p/DEBIAN/"
  sed -i "s/^Version: .*/Version: $version/" "$tree/p/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$tree/p" "$out" >/dev/null
  rm -rf "$tree"
}

# Mounts a fresh overlay of the base root at `root` (its changes in
# `root`.upper); pkg_root_unmount undoes it.
pkg_root_mount() {
  local root=$1 base
  base=$(boot_base_root) || e2e_fail "no base root for the throw-away root"
  mkdir -p "$root" "$root.upper" "$root.work"
  mount -t overlay overlay -o "lowerdir=$base,upperdir=$root.upper,workdir=$root.work" "$root" \
    || e2e_fail "cannot mount an overlay of $base"
  PKG_MOUNTED_ROOTS+=("$root")
}
PKG_MOUNTED_ROOTS=()
pkg_root_unmount() {
  local root
  for root in "${PKG_MOUNTED_ROOTS[@]}"; do
    mountpoint -q "$root" && umount "$root"
    rm -rf "$root.upper" "$root.work"
  done
  PKG_MOUNTED_ROOTS=()
}

# Runs dpkg with `args...` in `root` as an unattended upgrade would: no
# terminal, stdin closed, no frontend to ask with. Its output goes to
# `root`.log; prints nothing, returns dpkg's status.
pkg_root_dpkg() {
  local root=$1
  shift
  boot_chroot "$root" dpkg --force-depends "$@" </dev/null >>"$root.log" 2>&1
}

# The enablement links in `root` that point at one of the package's units.
pkg_root_links() {
  find "$1/etc/systemd/system" -type l -lname '*/taviro-kiosk*' 2>/dev/null | sed "s|^$1||" | sort
}

# Mode, owner and group of `path` in `root`, named by the root's own users.
pkg_root_stat() {
  boot_chroot "$1" stat -c '%a %U:%G' "$2"
}
