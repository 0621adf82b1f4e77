#!/usr/bin/env bash
# Builds the Debian package of the desktop app: dist/ (the pages), a release build of the host
# in build/package, then build/deb/scrivlo_<version>_<arch>.deb.
#
# Deployment settings (environment; empty means the built app offers no updates):
#   SCRIVLO_UPDATE_SERVICE_BASE  https base address of the web service (update endpoint)
#   SCRIVLO_UPDATE_PUBKEY        minisign public key of the releases (Base64 of the .pub file)
#   SCRIVLO_MAINTAINER           the package's Maintainer field
# Options: --skip-pages (use dist/ as it is), --out DIR,
#   --host-build DIR  package the host already built in DIR (for example build/host, as
#                     scripts/setup.sh leaves it) instead of a separate release build; it must
#                     be a Release build with the release settings and the same deployment
#                     settings (it is brought up to date first, which is no work after setup).
# The update artifact of the "deb" kind is the .deb itself; sign it with
#   minisign -S -s <release key> -m build/deb/scrivlo_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$PWD

skip_pages=0
out_dir=$root_dir/build/deb
host_build=
while [ $# -gt 0 ]; do
  case $1 in
    --skip-pages) skip_pages=1 ;;
    --out) out_dir=$(realpath -m "$2"); shift ;;
    --host-build) host_build=$(realpath -m "$2"); shift ;;
    *) echo "usage: $0 [--skip-pages] [--out DIR] [--host-build DIR]" >&2; exit 2 ;;
  esac
  shift
done

service_base=${SCRIVLO_UPDATE_SERVICE_BASE:-}
pubkey=${SCRIVLO_UPDATE_PUBKEY:-}
if [ -n "$service_base" ] && [ "${service_base#https://}" = "$service_base" ]; then
  echo "SCRIVLO_UPDATE_SERVICE_BASE must be an https address" >&2
  exit 2
fi
if { [ -n "$service_base" ] && [ -z "$pubkey" ]; } || { [ -z "$service_base" ] && [ -n "$pubkey" ]; }; then
  echo "Set both SCRIVLO_UPDATE_SERVICE_BASE and SCRIVLO_UPDATE_PUBKEY, or neither" >&2
  exit 2
fi

lock=/tmp/scrivlo-build.lock
if [ -n "$host_build" ]; then
  # The program as built, with the settings a release needs: anything else is refused, never
  # quietly packaged.
  cache=$host_build/CMakeCache.txt
  [ -f "$cache" ] || { echo "No host build in $host_build (run scripts/setup.sh first)" >&2; exit 1; }
  cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
  refuse() { echo "Cannot package $host_build: $1" >&2; exit 1; }
  [ "$(cached CMAKE_BUILD_TYPE)" = Release ] || refuse "it is a $(cached CMAKE_BUILD_TYPE) build, not Release"
  for option in SCRIVLO_UPDATER_TESTING SCRIVLO_DEV_SERVER; do
    case $(cached "$option") in OFF | FALSE | NO | 0 | "") ;; *) refuse "$option is on (a test or development build)" ;; esac
  done
  [ "$(cached SCRIVLO_UPDATE_SERVICE_BASE)" = "$service_base" ] && [ "$(cached SCRIVLO_UPDATE_PUBKEY)" = "$pubkey" ] ||
    refuse "its update service or key differs from SCRIVLO_UPDATE_SERVICE_BASE / SCRIVLO_UPDATE_PUBKEY"
  case $(cached SCRIVLO_BUNDLE_TYPE) in "" | deb) ;; *) refuse "it was built as a $(cached SCRIVLO_BUNDLE_TYPE) bundle" ;; esac
  # Nothing to do right after setup; else brings the program up to date with sources and dist/.
  flock "$lock" ninja -C "$host_build" gtk/scrivlo | { grep -v '^ninja: no work to do' || true; }
  build_dir=$host_build
else
  if [ "$skip_pages" = 0 ]; then
    flock "$lock" node node_modules/vite/bin/vite.js build --logLevel warn
  fi
  build_dir=$root_dir/build/package
  # A release build: no tests, and no test hooks that read the update settings from the environment.
  flock "$lock" cmake -S host -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSCRIVLO_BUILD_TESTS=OFF -DSCRIVLO_UPDATER_TESTING=OFF -DSCRIVLO_DEV_SERVER=OFF \
    -DSCRIVLO_BUNDLE_TYPE=deb \
    -DSCRIVLO_UPDATE_SERVICE_BASE="$service_base" -DSCRIVLO_UPDATE_PUBKEY="$pubkey" >/dev/null
  flock "$lock" ninja -C "$build_dir" scrivlo
fi

version=$("$build_dir/gtk/scrivlo" --version | awk '{print $2}')
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/root

install -Dm755 "$build_dir/gtk/scrivlo" "$pkg/usr/lib/scrivlo/scrivlo"
strip --strip-unneeded "$pkg/usr/lib/scrivlo/scrivlo"
# The package kind, for a program built without one (the self-updater installs .deb updates).
echo deb >"$pkg/usr/lib/scrivlo/bundle-type"
chmod 644 "$pkg/usr/lib/scrivlo/bundle-type"
mkdir -p "$pkg/usr/bin"
ln -s ../lib/scrivlo/scrivlo "$pkg/usr/bin/scrivlo"
install -Dm644 packaging/com.scrivlo.desktop.desktop "$pkg/usr/share/applications/com.scrivlo.desktop.desktop"
install -Dm644 packaging/com.scrivlo.desktop.xml "$pkg/usr/share/mime/packages/com.scrivlo.desktop.xml"

logo=assets/public/logo.png
for size in 32 64 128 256 512; do
  icon=$pkg/usr/share/icons/hicolor/${size}x${size}/apps/com.scrivlo.desktop.png
  mkdir -p "$(dirname "$icon")"
  if [ "$size" = 512 ]; then
    install -m644 "$logo" "$icon"
  else
    # ImageMagick's own convert, not a stand-in earlier on PATH.
    /usr/bin/convert "$logo" -resize "${size}x${size}" "$icon"
  fi
done

# Runtime libraries as dpkg-shlibdeps finds them (it wants a debian/control to read).
mkdir -p "$stage/shlibs/debian"
printf 'Source: scrivlo\n\nPackage: scrivlo\nArchitecture: any\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$pkg/usr/lib/scrivlo/scrivlo" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$pkg/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@DEPENDS@|$depends|" \
  -e "s|@SIZE@|$size|" -e "s|@MAINTAINER@|${SCRIVLO_MAINTAINER:-Scrivlo developers <scrivlo@localhost>}|" \
  packaging/control.in >"$pkg/DEBIAN/control"

mkdir -p "$out_dir"
deb=$out_dir/scrivlo_${version}_${arch}.deb
dpkg-deb --build --root-owner-group -Zxz "$pkg" "$deb" >/dev/null
echo "$deb"
