#!/usr/bin/env bash
# Renders the program icon resources/quarzel.svg into the PNG sizes that desktops ask for;
# the PNGs are kept in the repository, so only a changed icon needs this.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-packages.sh" librsvg2-bin
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$top/resources/quarzel.svg" \
        --output "$top/resources/icons/quarzel-$size.png"
done
