#!/usr/bin/env bash
# Builds the .deb, installs it on this machine (as root, as CI does; otherwise unpacked into a
# temporary root), starts it under Xvfb, hands a second launch a Markdown file, and saves a
# screenshot to test-artifacts/package/scrivlo-deb.png. A fresh release build takes minutes:
# pass --skip-build to test the package already in build/deb.
#
#   tests/package/install-deb.sh [--skip-build] [--skip-pages]
set -uo pipefail
cd "$(dirname "$0")/../.."
root_dir=$PWD

skip_build=0
package_args=()
for arg in "$@"; do
  case $arg in
    --skip-build) skip_build=1 ;;
    --skip-pages) package_args+=(--skip-pages) ;;
    *) echo "usage: $0 [--skip-build] [--skip-pages]" >&2; exit 2 ;;
  esac
done

passed=0
failed=0
check() {
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $name"; else failed=$((failed + 1)); echo "FAILED: $name"; fi
}

if [ "$skip_build" = 0 ]; then
  deb=$(scripts/package-deb.sh "${package_args[@]}" | tail -1) || { echo "package build failed"; exit 1; }
else
  deb=$(ls -t build/deb/scrivlo_*.deb | head -1)
fi
[ -f "$deb" ] || { echo "no package at '$deb'"; exit 1; }

work=$(mktemp -d)
app_pid=
installed_here=0
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ "$installed_here" = 1 ] && dpkg -r scrivlo >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$(id -u)" = 0 ]; then
  dpkg -s scrivlo >/dev/null 2>&1 || installed_here=1
  if ! dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
    # A clean machine may lack a runtime library: let apt bring what the package depends on.
    apt-get install -f -y --no-install-recommends >>"$work/dpkg.log" 2>&1
  fi
  check "dpkg reports the package installed" \
    sh -c 'dpkg-query -W -f="\${Status}" scrivlo | grep -q "install ok installed"'
  prefix=
else
  dpkg -x "$deb" "$work/root"
  prefix=$work/root
fi
program=$prefix/usr/bin/scrivlo

check "the installed program states its version" \
  sh -c "'$program' --version | grep -qx 'Scrivlo $(dpkg-deb -f "$deb" Version)'"
check "the desktop entry opens Markdown files" \
  grep -qx 'MimeType=text/markdown;text/x-markdown;' "$prefix/usr/share/applications/com.scrivlo.desktop.desktop"
check "the desktop entry names an installed icon" \
  test -f "$prefix/usr/share/icons/hicolor/128x128/apps/com.scrivlo.desktop.png"
if [ -z "$prefix" ]; then
  printf '# Note\n' >"$work/note.md"
  check "the system sees .md files as text/markdown" \
    sh -c "xdg-mime query filetype '$work/note.md' | grep -q '^text/markdown'"
fi

# The session: a window, then a second launch with a file, which hands it to the running app.
mkdir -p "$work/home" test-artifacts/package
shot=$root_dir/test-artifacts/package/scrivlo-deb.png
printf '# From the file manager\n' >"$work/opened.md"
cat >"$work/session.sh" <<SESSION
#!/bin/sh
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
"$program" >"$work/app.log" 2>&1 &
app=\$!
echo \$app >"$work/app.pid"
i=0
until xwininfo -root -tree 2>/dev/null | grep -q '"Scrivlo"'; do
  i=\$((i + 1)); [ \$i -gt 60 ] && { echo "no window" >"$work/session.err"; kill \$app; exit 1; }
  sleep 0.5
done
# The first page paints a while after the window maps: wait until the screen is not blank.
i=0
until import -window root "$shot" 2>/dev/null &&
  [ "\$(/usr/bin/convert "$shot" -crop 1100x700+20+20 +repage -format '%[fx:standard_deviation>0.02]' info:)" = 1 ]; do
  i=\$((i + 1)); [ \$i -gt 60 ] && { echo "the page never painted" >"$work/session.err"; break; }
  sleep 0.5
done
timeout 20 "$program" "$work/opened.md" >"$work/second.log" 2>&1
echo \$? >"$work/second.status"
kill -0 \$app 2>/dev/null && echo alive >"$work/after-second"
import -window root "$shot"
kill \$app
wait \$app
echo \$? >"$work/app.status"
SESSION
chmod +x "$work/session.sh"
# Services that D-Bus starts for the session (keyring, portals) keep to the temporary home too.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" timeout 120 \
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$work/session.sh" >"$work/session.log" 2>&1

check "the window appeared and its page painted" test ! -e "$work/session.err"
check "a second launch with a file hands it over and exits" \
  sh -c "[ \"\$(cat '$work/second.status' 2>/dev/null)\" = 0 ]"
check "the first instance keeps running after the hand-over" test -e "$work/after-second"
check "a screenshot was taken" test -s "$shot"
check "the app closed cleanly on SIGTERM" sh -c "[ \"\$(cat '$work/app.status' 2>/dev/null)\" = 0 ]"
[ "$failed" = 0 ] || { cat "$work/session.err" 2>/dev/null; echo "--- app log"; cat "$work/app.log" 2>/dev/null; }

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
