#!/bin/sh
# Runs a command the way the desktop end-to-end tests need it: a private D-Bus session bus, an
# unlocked throw-away keyring answering org.freedesktop.secrets, and a virtual X display.
#
#   scripts/desktop-session.sh npx vitest run --project browser tests/desktop
#
# The exit status is the command's.
set -eu

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

# Outside in: the X display first, so that services D-Bus starts on demand can reach it too;
# then the session bus; then the keyring and the command.
case "${SCRIVLO_DESKTOP_SESSION_STAGE:-}" in
  "")
    exec xvfb-run -a -s "-screen 0 1280x800x24" env SCRIVLO_DESKTOP_SESSION_STAGE=display "$0" "$@" ;;
  display)
    exec dbus-run-session -- env SCRIVLO_DESKTOP_SESSION_STAGE=bus "$0" "$@" ;;
esac
unset SCRIVLO_DESKTOP_SESSION_STAGE

keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/scrivlo-keyring.XXXXXX")
cleanup() { rm -rf "$keyring_home"; }
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A password of one newline: a truly empty one makes the daemon ask for it graphically.
# The keyring lives in a temporary data directory so the user's own keyrings are never touched.
echo "" | XDG_DATA_HOME="$keyring_home" gnome-keyring-daemon --unlock --components=secrets >/dev/null
# Without this wait, D-Bus activation may start a second, locked daemon for the first request.
gdbus wait --session --timeout 10 org.freedesktop.secrets

# The web process writes Mesa's shader cache into the profile and may still be writing it after
# the window has gone, while a test removes that profile.
export MESA_SHADER_CACHE_DISABLE=true

status=0
"$@" || status=$?
exit "$status"
