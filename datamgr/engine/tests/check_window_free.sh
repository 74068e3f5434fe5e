#!/bin/sh
# Checks that a library of the engine loads no part of the window stack: none of the libraries the
# loader would map for it is the window layer, the drawing layer, the display, the class library's
# window part, the built-in components or what they bring (SDL, cairo, Pango, X).
lib="$1"
loaded=$(ldd "$lib") || exit 1
found=$(printf '%s\n' "$loaded" | awk '{print $1}' |
  grep -E '^lib(velq_(user|gdi|display|classlib|shell|ole|commdlg|orx[a-z0-9]*|velqsttx|velqstui|utils_windows)|SDL2|cairo|pango|X11|pulse|cups)[.-]')
if [ -n "$found" ]; then
  echo "$lib loads the window stack:"
  printf '%s\n' "$found"
  exit 1
fi
count=$(printf '%s\n' "$loaded" | wc -l)
echo "$lib loads $count libraries, none of the window stack"
exit 0
