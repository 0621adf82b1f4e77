#!/usr/bin/env bash
# Sets up everything, then runs Scrivlo: the desktop window when there is a display, otherwise
# the same pages served on http://127.0.0.1:${PORT:-8080}/ for a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
bin=build/host/gtk/scrivlo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--serve" ]; then
  exec "$bin" "$@"
fi
exec "$bin" --serve --port "${PORT:-8080}"
