#!/bin/sh
# Opening a large vault in the real desktop host: raw bridge reads, the provider's opening and
# searches, with CPU time of the host and its web process.
#
#   bench/vault-desktop.sh [path/to/scrivlo] [--notes N] [--runs N] [--phases]
#   (default build/host/gtk/scrivlo; options in bench/vault-desktop.mjs)
#
# Runs itself inside scripts/desktop-session.sh (virtual display, session bus, keyring).
set -eu
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec scripts/desktop-session.sh "$0" "$@"
fi
exec node bench/vault-desktop.mjs "$@"
