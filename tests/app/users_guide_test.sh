#!/bin/sh
# The user's guide as the build left it beside the program: a PDF holding every picture.
# Usage: users_guide_test.sh GUIDE.pdf PICTURE_COUNT
guide=$1
pictures=$2
[ -s "$guide" ] || { echo "FAIL: no guide at $guide"; exit 1; }
[ "$(head -c 5 "$guide")" = "%PDF-" ] || { echo "FAIL: $guide is not a PDF"; exit 1; }
images=$(grep -a -c "/Subtype /Image" "$guide")
[ "$images" -ge "$pictures" ] || { echo "FAIL: $images pictures in the guide, $pictures in docs/guide"; exit 1; }
echo "the guide holds $images pictures"
