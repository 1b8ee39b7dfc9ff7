#!/bin/sh
# Copies the game's fonts from Debian's free font packages into res/fonts,
# named after the font names the game asks for, with their licence texts.
#   packages: fonts-dejavu-core fonts-liberation fonts-wqy-microhei
set -eu
cd "$(dirname "$0")/../.."
out=res/fonts
mkdir -p "$out/licenses"
copy() {  # source file, target name
    [ -f "$1" ] || { echo "missing $1 (install its Debian package)" >&2; exit 1; }
    cp "$1" "$out/$2"
}
copy /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf Verdana-Bold.ttf
copy /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf Helvetica.ttf
copy /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf Arial.ttf
copy /usr/share/fonts/truetype/wqy/wqy-microhei.ttc wqy-microhei.ttc
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/DejaVu.txt"
cp /usr/share/doc/fonts-liberation/copyright "$out/licenses/Liberation.txt"
cp /usr/share/doc/fonts-wqy-microhei/copyright "$out/licenses/WenQuanYi-MicroHei.txt"
echo "fonts copied to $out"
