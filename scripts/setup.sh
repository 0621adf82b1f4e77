#!/usr/bin/env bash
# Sets up everything Scrivlo needs on Debian 12 and builds it. Idempotent: each step runs only
# when something is missing or out of date, so a second run takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

log() { printf '\033[1m==> %s\033[0m\n' "$*"; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# 1. System packages
missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < <(grep -v '^#' scripts/apt-packages.txt)
if [ ${#missing[@]} -gt 0 ]; then
  log "Installing system packages: ${missing[*]}"
  as_root apt-get update -qq
  # Only what the list names: recommended packages (speech data, codecs, desktop portals) are
  # hundreds of megabytes the app does not use; the few it needs are listed by name.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# 2. Node.js (Vite 8 needs Node 20 or newer)
if ! command -v node >/dev/null || [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "Scrivlo needs Node.js 20 or newer with npm (found: $(node --version 2>/dev/null || echo none))." >&2
  exit 1
fi

# 3. npm packages, reinstalled only when the lock file changed
lock_hash=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -d node_modules ] || [ "$(cat node_modules/.scrivlo-lock 2>/dev/null)" != "$lock_hash" ]; then
  log "Installing npm packages"
  npm ci --no-audit --no-fund
  echo "$lock_hash" > node_modules/.scrivlo-lock
fi

# 4. Pages bundle, rebuilt when a source changed
if [ ! -f dist/index.html ] || [ -n "$(find pages assets index.html vite.config.ts package-lock.json -newer dist/index.html -print -quit)" ]; then
  log "Building the pages"
  node node_modules/vite/bin/vite.js build --logLevel warn
fi

# 5. Desktop host (embeds the pages bundle)
build_type=${SCRIVLO_BUILD_TYPE:-Release}
if [ ! -f build/host/build.ninja ]; then
  log "Configuring the desktop host"
  cmake -S host -B build/host -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
fi
log "Building the desktop host"
ninja -C build/host | { grep -v '^ninja: no work to do' || true; }
