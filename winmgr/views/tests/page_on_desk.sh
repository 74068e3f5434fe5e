# Sourced by the real-screen preview checks: shows_page_on_desk SHOT FX FY FW FH answers whether the
# screen SHOT shows a page on the preview's desk in the frame at FX FY (FW by FH): the frame's middle
# row holds the page's white as well as the desk's grey. /usr/bin/python3 with python3-pil reads it.
shows_page_on_desk() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
fx, fy, fw, fh = (int(v) for v in sys.argv[2:6])
y = fy + fh // 2
row = [img.getpixel((x, y)) for x in range(fx + 20, fx + fw - 20)]
white = sum(1 for p in row if p == (255, 255, 255))
grey = sum(1 for p in row if p[0] == p[1] == p[2] and 96 <= p[0] <= 200)
print("white", white, "grey", grey)
sys.exit(0 if white > 100 and grey > 40 else 1)
PY
}
