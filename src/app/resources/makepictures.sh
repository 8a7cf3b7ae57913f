#!/bin/sh
# Draws the program's pictures with ImageMagick: the ball pictures of the history
# grid (data/CPdata/ball*.jpg), the window icon and the toolbar pictures.
# Run from the repository root: sh src/app/resources/makepictures.sh
set -e
res=src/app/resources
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')

# ball BACKGROUND LIGHT DARK OUT: a shaded ball on the cell colour of its columns.
ball() {
  convert -size 40x40 "xc:$2" \
    \( -size 40x40 "radial-gradient:$3-$4" \
       \( -size 40x40 xc:black -fill white -draw "circle 19.5,19.5 19.5,1" \) \
       -alpha off -compose CopyOpacity -composite \) \
    -compose Over -composite -quality 92 "$1"
}
ball data/CPdata/ball1.jpg '#FFFFFF' '#FFE4E4' '#F05050'  # positions 1, 3, 5
ball data/CPdata/ball.jpg  '#E6FDE1' '#FFF4D0' '#F0A020'  # positions 2, 4, 6
ball data/CPdata/ball2.jpg '#C0FFFF' '#E4ECFF' '#5078F0'  # last position

# tool NAME COLOUR GLYPH: a rounded tile with one character.
tool() {
  convert -size 32x32 xc:none -fill "$2" -stroke '#00000060' -strokewidth 1 \
    -draw 'roundrectangle 1,1 30,30 6,6' \
    -font "$font" -pointsize 19 -fill white -stroke none -gravity center -annotate +0+0 "$3" \
    "PNG32:$res/toolbar/$1.png"
}
tool update       '#2E8B57' '新'
tool settings     '#4169E1' '参'
tool statistics   '#C0392B' '统'
tool verify       '#8E44AD' '验'
tool selectall    '#16A085' '全'
tool invert       '#D35400' '反'
tool clear        '#7F8C8D' '清'
tool fullticket   '#B03A2E' '完'
tool randomticket '#1F618D' '随'
tool prize        '#B7950B' '奖'
tool quit         '#555555' '退'

# The window icon: a red tile with the character 七 and a gold ball, drawn at each
# size of the desktop's icon theme (packaging/icons/NxN/qxc.png); the 64-pixel one is
# also the window's own (icon.png).
icon() {
  s=$1
  convert -size ${s}x${s} xc:none \
    -fill '#C0392B' -draw "roundrectangle $((s/32)),$((s/32)) $((s-1-s/32)),$((s-1-s/32)) $((s*3/16)),$((s*3/16))" \
    -fill '#F1C40F' -draw "circle $((s*47/64)),$((s*47/64)) $((s*47/64)),$((s*38/64))" \
    -font "$font" -pointsize $((s*40/64)) -fill white -gravity center \
    -annotate -$((s*6/64))-$((s*4/64)) '七' "PNG32:$2"
}
icon 64 "$res/icon.png"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/${size}x${size}"
  icon $size "packaging/icons/${size}x${size}/qxc.png"
done
