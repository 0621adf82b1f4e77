#!/bin/sh
# Opening a large vault in the real desktop host: raw bridge reads, the provider's opening and
# searches, with CPU time of the host and its web process.
#
#   bench/vault-desktop.sh [path/to/scrivlo] [--notes N] [--runs N] [--phases] [--open-only] [--vault DIR]
#   (default build/host/gtk/scrivlo; options in bench/vault-desktop.mjs)
#
# Runs itself inside scripts/desktop-session.sh (virtual display, session bus, keyring).
set -eu
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec scripts/desktop-session.sh "$0" "$@"
fi
# The native baseline loop; built here only when missing, so a run never races another build.
[ -x build/host/scrivlo_vault_host_bench ] || ninja -C build/host scrivlo_vault_host_bench >/dev/null
exec node bench/vault-desktop.mjs "$@"
