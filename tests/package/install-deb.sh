#!/usr/bin/env bash
# The Debian package, installed and started: packages the host that scripts/setup.sh built
# (build/host, which must be an up-to-date Release build with the release settings; nothing is
# compiled again), installs it with dpkg, starts the installed `scrivlo` in a desktop session
# under Xvfb, saves a screenshot of its window to test-artifacts/package/scrivlo-deb.png, opens a
# Markdown file the way a file manager does (through the desktop entry's association) and checks
# that the running window receives it, then removes the package.
#
#   tests/package/install-deb.sh                  # package build/host (seconds)
#   tests/package/install-deb.sh --release-build  # a separate release build first (minutes)
#
# Installing needs root: as root (CI), or through sudo when it asks no password.
set -uo pipefail
cd "$(dirname "$0")/../.."
root_dir=$PWD

release_build=0
for arg in "$@"; do
  case $arg in
    --release-build) release_build=1 ;;
    *) echo "usage: $0 [--release-build]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "Installing the package needs root: run this as root, or with sudo that asks no password." >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' scrivlo 2>/dev/null | grep -q 'install ok installed'; then
  echo "scrivlo is already installed on this machine: remove it first (dpkg -r scrivlo); this test installs and removes its own." >&2
  exit 1
fi

passed=0
failed=0
check() {
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

work=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" = 1 ] && "${as_root[@]}" dpkg -r scrivlo >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$release_build" = 1 ]; then
  deb=$(scripts/package-deb.sh --out "$work/deb" | tail -1)
else
  deb=$(scripts/package-deb.sh --host-build build/host --out "$work/deb" | tail -1)
fi
[ -f "$deb" ] || { echo "The package was not built."; exit 1; }

installed=1
if ! "${as_root[@]}" dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
  # A clean machine may lack a runtime library: let apt bring what the package depends on.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -f -y -qq --no-install-recommends >>"$work/dpkg.log" 2>&1
fi
check "dpkg reports the package installed" \
  sh -c 'dpkg-query -W -f="\${Status}" scrivlo | grep -q "install ok installed"'
check "the installed program states the package's version" \
  sh -c "scrivlo --version | grep -qx 'Scrivlo $(dpkg-deb -f "$deb" Version)'"
check "the program knows it came from a .deb (for self-update)" \
  sh -c '[ "$(cat /usr/lib/scrivlo/bundle-type)" = deb ]'
check "the desktop entry opens Markdown files" \
  grep -qx 'MimeType=text/markdown;text/x-markdown;' /usr/share/applications/com.scrivlo.desktop.desktop
check "the desktop entry names an installed icon" \
  test -f /usr/share/icons/hicolor/128x128/apps/com.scrivlo.desktop.png

# The session: the installed program's window, then a Markdown file opened as a file manager
# opens it, which hands it to the running window.
home=$work/home
mkdir -p "$home" "$root_dir/test-artifacts/package"
shot=$root_dir/test-artifacts/package/scrivlo-deb.png
opened=$work/Notes/opened.md
mkdir -p "$(dirname "$opened")"
printf '# From the file manager\n' >"$opened"
cat >"$work/session.sh" <<SESSION
#!/bin/sh
fail() { echo "\$1" >>"$work/session.err"; }
gio mime text/markdown >"$work/mime.txt" 2>&1
G_MESSAGES_DEBUG=scrivlo scrivlo >"$work/app.log" 2>&1 &
app=\$!
i=0
until xwininfo -root -tree 2>/dev/null | grep -q '"Scrivlo"'; do
  i=\$((i + 1)); [ \$i -gt 60 ] && { fail "no window"; kill \$app; exit 1; }
  sleep 0.5
done
# The first page paints a while after the window maps: wait until the screen is not blank.
i=0
until import -window root "$shot" 2>/dev/null &&
  [ "\$(/usr/bin/convert "$shot" -crop 1100x700+20+20 +repage -format '%[fx:standard_deviation>0.02]' info:)" = 1 ]; do
  i=\$((i + 1)); [ \$i -gt 60 ] && { fail "the page never painted"; break; }
  sleep 0.5
done
gio open "$opened" 2>"$work/gio-open.log" || fail "gio open failed: \$(cat "$work/gio-open.log")"
i=0
until grep -qF "open-file received: $opened" "$work/app.log"; do
  i=\$((i + 1)); [ \$i -gt 40 ] && { fail "the running window never received the file"; break; }
  sleep 0.5
done
# The launch that carried the file hands it over and ends; the first window stays.
i=0
while pgrep -a -x scrivlo | grep -qF "$opened"; do
  i=\$((i + 1)); [ \$i -gt 20 ] && { fail "the second launch did not end"; break; }
  sleep 0.5
done
kill -0 \$app 2>/dev/null || fail "the first window ended after the hand-over"
import -window root "$shot"
kill \$app
wait \$app
echo \$? >"$work/app.status"
SESSION
chmod +x "$work/session.sh"
# Services the session bus starts (keyring, portals) keep to the temporary home too.
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  timeout 120 scripts/desktop-session.sh "$work/session.sh" >"$work/session.log" 2>&1

check "the system offers the app for Markdown files" grep -q 'com.scrivlo.desktop.desktop' "$work/mime.txt"
check "the window appeared, received the opened file and kept running" test ! -e "$work/session.err"
check "a screenshot was taken" test -s "$shot"
check "the app closed cleanly on SIGTERM" sh -c "[ \"\$(cat '$work/app.status' 2>/dev/null)\" = 0 ]"

"${as_root[@]}" dpkg -r scrivlo >>"$work/dpkg.log" 2>&1 && installed=0
check "the package is removed with its files" \
  sh -c '! dpkg-query -W -f="\${Status}" scrivlo 2>/dev/null | grep -q "install ok installed" && [ ! -e /usr/bin/scrivlo ] && [ ! -e /usr/lib/scrivlo ]'

if [ "$failed" != 0 ]; then
  for log in session.err mime.txt app.log dpkg.log; do
    [ -s "$work/$log" ] && { echo "--- $log"; tail -40 "$work/$log"; }
  done
fi
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
