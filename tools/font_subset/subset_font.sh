#!/bin/sh
# Cuts a TrueType font down to the characters a text file uses, plus printable ASCII, so a
# CJK font of several megabytes becomes a small file that can be committed.
#
#   tools/font_subset/subset_font.sh SOURCE FACE_INDEX CHARACTERS_FILE OUTPUT.ttf
#
# SOURCE may be a collection (.ttc); FACE_INDEX picks the face in it (0 for a plain .ttf).
# Needs Debian's python3-fonttools. The output depends only on the inputs and the
# fontTools version: no time stamps are rewritten.
set -eu

if [ "$#" -ne 4 ]; then
    echo "usage: $0 SOURCE FACE_INDEX CHARACTERS_FILE OUTPUT.ttf" >&2
    exit 2
fi
source_font=$1
face_index=$2
characters=$3
output=$4

if ! /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    echo "$0: python3-fonttools is missing (apt-get install python3-fonttools)" >&2
    exit 1
fi

/usr/bin/python3 -m fontTools.subset "$source_font" \
    --font-number="$face_index" \
    --text-file="$characters" \
    --unicodes="U+0020-007E,U+00A0,U+3000,U+FFFD" \
    --layout-features='kern' \
    --name-IDs='*' --name-languages='*' \
    --notdef-outline \
    --no-hinting \
    --output-file="$output"
