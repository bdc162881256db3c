#!/usr/bin/env bash
# Photographs the window under Xvfb at 96 dpi, for the README and for a look at every theme
# and font: German and English, light and dark (a dark colour scheme through qt6ct), with
# Liberation Sans and on a system that has only DejaVu, and scaled by two as on a HiDPI
# screen; and the question for a medium with a medium found, also after an eject refused
# because programs hold the medium, with Liberation Sans and on a system with only DejaVu,
# scaled by two; and the window reading back a split from its medium, light and dark, German
# and English. Writes docs/screenshot-*.png.
#   scripts/screenshots.sh [PROGRAM [DIALOG [READBACK]]]
# (default build/ui/quarzel, build/ui/quarzel-medium-dialog-shot and
# build/ui/quarzel-read-back-shot, which `cmake --build build --target
# quarzel-medium-dialog-shot quarzel-read-back-shot` builds); SHOTS=window, SHOTS=medium or
# SHOTS=read-back takes only the window's, the question's or the read-back's.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/ui/quarzel}")
dialog=$(realpath "${2:-$top/build/ui/quarzel-medium-dialog-shot}")
readback=$(realpath "${3:-$top/build/ui/quarzel-read-back-shot}")
shots=${SHOTS:-all}
"$top/scripts/install-packages.sh" xvfb xauth imagemagick xdotool qt6ct fonts-liberation \
    fonts-dejavu-core

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb"; rm -rf "$work"' EXIT

# Nothing but DejaVu, with the system's usual font rules.
cat >"$work/dejavu-only.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
EOF
mkdir -p "$work/dark/qt6ct" "$work/light"
cat >"$work/dark/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF

# shot NAME LOCALE THEME FONT SCALE [FILE]: one photograph of the window as it opens (with
# FILE as given by the desktop; it need not exist).
shot() {
    local file=${6:-}
    photograph "$1" '^Quarzel$' "$2" "$3" "$4" "$5" "$program" c ${file:+"$file"}
}

# medium NAME LOCALE THEME FONT SCALE KIND: the question for a medium (KIND eject, choices or
# busy).
medium() {
    photograph "$1" '^Info$' "$2" "$3" "$4" "$5" "$dialog" "$6"
}

# reading_back NAME LOCALE THEME FONT SCALE: the window part-way through reading back a split
# of 40 MB from a folder named STICK.
reading_back() {
    mkdir "$work/$1" "$work/$1/STICK"
    photograph "$1" '^Quarzel$' "$2" "$3" "$4" "$5" "$readback" "$work/film.bin" \
        "$work/$1/STICK"
}

# photograph NAME TITLE LOCALE THEME FONT SCALE COMMAND...: the window titled TITLE that
# COMMAND opens.
photograph() {
    local name=$1 title=$2 locale=$3 theme=$4 font=$5 scale=$6
    shift 6
    local env=(DISPLAY="$display" LANGUAGE= LC_ALL="$locale" XDG_CONFIG_HOME="$work/$theme"
               QT_SCALE_FACTOR="$scale")
    if [ "$theme" = dark ]; then
        env+=(QT_QPA_PLATFORMTHEME=qt6ct)
    fi
    if [ "$font" = dejavu ]; then
        env+=(FONTCONFIG_FILE="$work/dejavu-only.conf")
    fi
    env "${env[@]}" "$@" >"$work/$name.log" 2>&1 &
    local pid=$!
    local window=""
    for _ in $(seq 50); do
        window=$(DISPLAY="$display" xdotool search --onlyvisible --name "$title" 2>/dev/null |
                     head -1) && [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        # import would wait for a click on a window instead.
        echo "no window titled $title for $name:" >&2
        cat "$work/$name.log" >&2
        kill "$pid" || true
        return 1
    fi
    sleep 1  # let the window draw itself
    DISPLAY="$display" import -window "$window" "$top/docs/screenshot-$name.png"
    kill "$pid"
    wait "$pid" || true
    echo "docs/screenshot-$name.png"
}

if [ "$shots" = all ] || [ "$shots" = window ]; then
    shot de de_DE.UTF-8 light liberation 1
    shot en en_US.UTF-8 light liberation 1
    shot de-dark de_DE.UTF-8 dark liberation 1
    shot en-restore-dark en_US.UTF-8 dark liberation 1 /media/stick/film.mkv.000
    shot de-dejavu de_DE.UTF-8 light dejavu 1
    shot en-dejavu en_US.UTF-8 light dejavu 1
    shot de-restore-dejavu-dark de_DE.UTF-8 dark dejavu 1 /media/stick/film.mkv.000
    shot de-scale2 de_DE.UTF-8 light liberation 2
    shot en-restore-dark-scale2 en_US.UTF-8 dark liberation 2 /media/stick/film.mkv.000
fi
if [ "$shots" = all ] || [ "$shots" = medium ]; then
    medium de-medium-found de_DE.UTF-8 light liberation 1 eject
    medium en-medium-choice-dark en_US.UTF-8 dark liberation 1 choices
    medium de-medium-found-dejavu-scale2 de_DE.UTF-8 light dejavu 2 eject
    medium en-medium-found-dejavu-scale2 en_US.UTF-8 light dejavu 2 eject
    medium de-medium-found-dejavu-dark-scale2 de_DE.UTF-8 dark dejavu 2 eject
    medium en-medium-found-dejavu-dark-scale2 en_US.UTF-8 dark dejavu 2 eject
    medium de-medium-choice-dejavu-scale2 de_DE.UTF-8 light dejavu 2 choices
    medium en-medium-choice-dejavu-scale2 en_US.UTF-8 light dejavu 2 choices
    medium de-medium-choice-dejavu-dark-scale2 de_DE.UTF-8 dark dejavu 2 choices
    medium en-medium-choice-dejavu-dark-scale2 en_US.UTF-8 dark dejavu 2 choices
    medium de-medium-busy de_DE.UTF-8 light liberation 1 busy
    medium en-medium-busy en_US.UTF-8 light liberation 1 busy
    medium de-medium-busy-dark de_DE.UTF-8 dark liberation 1 busy
    medium en-medium-busy-dark en_US.UTF-8 dark liberation 1 busy
    medium de-medium-busy-dejavu-scale2 de_DE.UTF-8 light dejavu 2 busy
    medium en-medium-busy-dejavu-scale2 en_US.UTF-8 light dejavu 2 busy
    medium de-medium-busy-dejavu-dark-scale2 de_DE.UTF-8 dark dejavu 2 busy
    medium en-medium-busy-dejavu-dark-scale2 en_US.UTF-8 dark dejavu 2 busy
fi
if [ "$shots" = all ] || [ "$shots" = read-back ]; then
    head -c 40M /dev/zero >"$work/film.bin"
    reading_back de-read-back de_DE.UTF-8 light liberation 1
    reading_back en-read-back en_US.UTF-8 light liberation 1
    reading_back de-read-back-dark de_DE.UTF-8 dark liberation 1
    reading_back en-read-back-dark en_US.UTF-8 dark liberation 1
    reading_back de-read-back-dejavu-scale2 de_DE.UTF-8 light dejavu 2
    reading_back en-read-back-dejavu-scale2 en_US.UTF-8 light dejavu 2
    reading_back de-read-back-dejavu-dark-scale2 de_DE.UTF-8 dark dejavu 2
    reading_back en-read-back-dejavu-dark-scale2 en_US.UTF-8 dark dejavu 2
fi
