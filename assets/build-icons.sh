#!/usr/bin/env bash
# Regenerates the PNG and ICO icons in public/ from public/logo.svg (needs ImageMagick's convert).
set -euo pipefail
cd "$(dirname "$0")/public"
render() { convert -background none -density 1200 logo.svg -resize "$1x$1" -depth 8 -strip "$2"; }
render 16 favicon-16x16.png
render 32 favicon-32x32.png
render 48 /tmp/scrivlo-favicon-48.png
render 512 logo.png
# Touch icons are shown as full squares: no transparent corners.
convert -background '#C15F3C' -density 1200 logo.svg -resize 180x180 -flatten -depth 8 -strip apple-touch-icon.png
convert favicon-16x16.png favicon-32x32.png /tmp/scrivlo-favicon-48.png favicon.ico
rm -f /tmp/scrivlo-favicon-48.png
