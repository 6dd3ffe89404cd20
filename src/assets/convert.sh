#!/bin/sh
# Regenerates the bitmaps in this folder from their SVG sources.
# Run by hand after editing an SVG; the build only embeds the results.
# Needs Debian's librsvg2-bin, imagemagick and fonts-dejavu-core (logo text).
set -eu

cd "$(dirname "$0")"
CONVERT=${CONVERT:-convert}

# The arm picture is a 3-colour GIF: rendered without anti-aliasing
# (shape-rendering in the SVG) and then mapped onto exactly white, mid-grey
# and black, so no stray in-between shade can slip into the palette.
rsvg-convert arm.svg \
  | "$CONVERT" png:- \
      \( -size 1x1 xc:'#ffffff' xc:'#808080' xc:'#000000' +append -write mpr:three +delete \) \
      -dither None -remap mpr:three -strip arm.gif

rsvg-convert -w 256 -h 256 app-icon.svg -o app-icon.png
rsvg-convert -w 48 -h 48 app-icon.svg -o app-icon-48.png

# The splash banner is a plain 24-bit BMP without alpha.
rsvg-convert logo.svg \
  | "$CONVERT" png:- -background '#ffffff' -alpha remove -type TrueColor BMP3:logo.bmp

# The about icon is a 16-colour (4-bit) BMP.
rsvg-convert about-icon.svg \
  | "$CONVERT" png:- -background '#ffffff' -alpha remove -colors 16 -type Palette BMP3:about-icon.bmp

# The arm picture must report exactly 3 colours here.
identify -format '%f: %wx%h, %k colours\n' arm.gif
identify app-icon.png app-icon-48.png logo.bmp about-icon.bmp
