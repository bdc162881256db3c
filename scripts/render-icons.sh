#!/usr/bin/env bash
# Renders the program icon resources/quarzel.svg into the PNG sizes that desktops ask for, and
# the buttons' glyphs at twice their pixels; the PNGs are kept in the repository, so only a
# changed drawing needs this.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh" librsvg2-bin
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$top/resources/quarzel.svg" \
        --output "$top/resources/icons/quarzel-$size.png"
done
# The buttons' 16-pixel glyphs at twice the pixels, the same drawing, for screens scaled by two.
"$top/scripts/install-packages.sh" imagemagick
for glyph in action info stop stop-disabled; do
    convert "$top/resources/$glyph.png" -filter point -resize 200% "$top/resources/$glyph@2x.png"
done
