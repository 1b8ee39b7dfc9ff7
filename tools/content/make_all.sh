#!/bin/sh
# Regenerates every file of res/ (a few minutes, most of it the globe map).
set -eu
cd "$(dirname "$0")"
PY=/usr/bin/python3
$PY make_levels.py >/dev/null
$PY make_catalogues.py
$PY make_sheet.py
$PY make_pictures.py
$PY make_sounds.py
sh copy_fonts.sh
