#!/usr/bin/env bash
# Runs the README's test command on a minimal Debian 12, as CI does: builds a
# `debootstrap --variant=minbase bookworm` root, puts this checkout's committed
# HEAD into it and runs scripts/test.sh there as root with CI=true. Checks that
# scripts/install-deps.sh brings everything the build, the tests and the
# packaging call. A check to run by hand (as root, or through sudo); it takes
# a while and downloads all the packages the build needs.
#   FRESH_MIRROR   Debian mirror (default: the first one in /etc/apt/sources.list*)
#   FRESH_CPUS     processors for the run, as taskset takes them (default: all)
#   FRESH_KEEP=1   keep the root afterwards (its folder is printed)
set -euo pipefail
src=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=FRESH_MIRROR,FRESH_CPUS,FRESH_KEEP "$0" "$@"
fi
# A mount namespace of its own: whatever happens, no mount outlives the run.
if [ -z "${VZ_FRESH_NS:-}" ]; then
  VZ_FRESH_NS=1 exec unshare --mount --propagation private "$0" "$@"
fi
command -v debootstrap >/dev/null || {
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
}

# The mirror that apt uses here for bookworm, one-line or deb822 sources.
host_mirror() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1 == "deb" && $0 ~ / bookworm / && $0 !~ /security/ {
      for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'BEGIN { RS = ""; FS = "\n" }
      { uri = ""; ok = 0
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^Types:/ && $i ~ / deb( |$)/) ok++
          if ($i ~ /^Suites:/ && $i ~ / bookworm( |$)/) ok++
          if ($i ~ /^URIs:/) { split($i, u, " "); uri = u[2] }
        }
        if (ok == 2 && uri != "") print uri }' "$f"
  done
}
mirror=${FRESH_MIRROR:-$(host_mirror | head -1)}
mirror=${mirror:-http://deb.debian.org/debian}
commit=$(git -C "$src" rev-parse HEAD)
[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ] ||
  echo "note: uncommitted changes are not checked, only $commit"

root=$(mktemp -d "${TMPDIR:-/var/tmp}/vezozu-fresh-XXXXXX")
chmod 755 "$root"  # the root folder of a system: apt's and the tests' other users pass it
mounted=()
cleanup() {
  local rc=$? i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
  done
  if [ "${FRESH_KEEP:-}" = 1 ]; then
    echo "kept $root"
  elif grep -Eq " ${root}[/ ]" /proc/self/mounts; then
    echo "still mounted under $root: left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount_in() {  # type-or-bind source target [options]
  local target="$root$3"
  mkdir -p "$target"
  if [ "$1" = bind ]; then mount --bind "$2" "$target"; else mount -t "$1" ${4:+-o "$4"} "$2" "$target"; fi
  mounted+=("$target")
}

start=$SECONDS
echo "debootstrap minbase bookworm from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
echo "deb $mirror bookworm-updates main" >>"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# The proxy apt uses here, if any, so that the root reaches the same mirror.
apt-config dump | grep -i '^Acquire::[a-z]*::Proxy ' >"$root/etc/apt/apt.conf.d/90fresh-proxy" || true

# The checkout, world-readable like a clone in any folder.
git init -q "$root/srv/vezozu"
git -C "$root/srv/vezozu" fetch -q "$src" "$commit"
git -C "$root/srv/vezozu" checkout -q --detach FETCH_HEAD
echo "checkout at $commit ($((SECONDS - start)) s so far)"

# The root is a mount point of its own, as / is on a machine (the tests that
# mount a small file system make / private first).
mount --bind "$root" "$root"
mounted+=("$root")
mount_in proc proc /proc
mount_in sysfs sysfs /sys
mount_in bind /dev /dev
mount_in bind /dev/pts /dev/pts
mount_in tmpfs tmpfs /dev/shm mode=1777
mount_in tmpfs tmpfs /tmp mode=1777

cpus=()
[ -n "${FRESH_CPUS:-}" ] && cpus=(taskset -c "$FRESH_CPUS")
set +e
"${cpus[@]}" chroot "$root" /usr/bin/env -i CI=true HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /srv/vezozu && scripts/test.sh' </dev/null
rc=$?
set -e
echo "fresh-check: scripts/test.sh exited $rc after $((SECONDS - start)) s in all"
exit "$rc"
