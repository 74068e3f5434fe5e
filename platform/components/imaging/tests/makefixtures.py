#!/usr/bin/python3
"""Makes the picture fixtures of the imaging tests in the folder given, with python3-pil and
ImageMagick, and beside each its decoding by python3-pil: NAME.rgb (the pixels at their size) and
NAME.scaled.rgb (resized to 200 x 150 with nearest-neighbour sampling). manifest.txt lists
"NAME WIDTH HEIGHT" a line."""
import io
import os
import struct
import subprocess
import sys

from PIL import Image, ImageDraw

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def scene():
    im = Image.new("RGB", (40, 30), (255, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([20, 0, 39, 14], fill=(0, 160, 0))
    d.rectangle([0, 15, 19, 29], fill=(0, 0, 255))
    d.rectangle([20, 15, 39, 29], fill=(255, 255, 0))
    d.line([0, 0, 39, 29], fill=(255, 255, 255))
    return im


def path(name):
    return os.path.join(out, name)


def dos_eps(tiff_bytes):
    postscript = b"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 30\nshowpage\n"
    header = 30
    ps_at = header
    tiff_at = ps_at + len(postscript)
    head = struct.pack("<4sIIIIIIH", b"\xc5\xd0\xd3\xc6", ps_at, len(postscript), 0, 0, tiff_at,
                       len(tiff_bytes), 0xFFFF)
    return head + postscript + tiff_bytes


im = scene()
im.save(path("scene.png"))
made = []
im.convert("1", dither=Image.Dither.NONE).save(path("bmp1.bmp"))
subprocess.run(["convert", path("scene.png"), "-type", "Palette", "-colors", "16", "BMP3:" + path("bmp4.bmp")],
               check=True)
im.convert("P", palette=Image.Palette.ADAPTIVE, colors=8).save(path("bmp8.bmp"))
im.save(path("bmp24.bmp"))
subprocess.run(["convert", path("scene.png"), "-alpha", "on", "BMP:" + path("bmp32.bmp")], check=True)
im.convert("P", palette=Image.Palette.ADAPTIVE, colors=8).save(path("pcx8.pcx"))
im.save(path("pcx24.pcx"))
im.convert("1", dither=Image.Dither.NONE).save(path("pcx1.pcx"))
subprocess.run(["convert", path("scene.png"), path("pcxmagick.pcx")], check=True)
im.save(path("tga24.tga"))
im.save(path("tgarle.tga"), compression="tga_rle")
im.convert("P", palette=Image.Palette.ADAPTIVE, colors=8).save(path("tga8.tga"))
subprocess.run(["convert", path("scene.png"), "-compress", "RLE", path("tgamagick.tga")], check=True)
im.save(path("tifplain.tif"))
im.save(path("tiflzw.tif"), compression="tiff_lzw")
subprocess.run(["convert", path("scene.png"), "-compress", "LZW", path("tifmagick.tif")], check=True)
im.convert("P", palette=Image.Palette.ADAPTIVE, colors=8).save(path("gifplain.gif"))
subprocess.run(["convert", path("scene.png"), "-interlace", "GIF", path("gifinterlaced.gif")], check=True)
# Partly transparent: the alpha steps from nearly opaque on the left to nearly clear on the right.
translucent = im.convert("RGBA")
translucent.putalpha(Image.linear_gradient("L").rotate(90).resize(im.size).transpose(Image.Transpose.FLIP_LEFT_RIGHT))
translucent.save(path("tifalpha.tif"), compression="tiff_lzw")
# A GIF whose one image covers only part of its screen, with a transparent colour: both show white.
small = im.resize((20, 15)).convert("P", palette=Image.Palette.ADAPTIVE, colors=8)
buffer = io.BytesIO()
small.save(buffer, format="GIF", transparency=small.getpixel((0, 0)))
placed = bytearray(buffer.getvalue())
placed[6:10] = struct.pack("<HH", 40, 30)
at = 13 + (3 << ((placed[10] & 7) + 1) if placed[10] & 0x80 else 0)
while placed[at] == 0x21:
    at += 2
    while placed[at]:
        at += placed[at] + 1
    at += 1
placed[at + 1:at + 5] = struct.pack("<HH", 10, 5)
with open(path("gifplaced.gif"), "wb") as f:
    f.write(placed)
shown = Image.new("RGBA", (40, 30), (255, 255, 255, 255))
shown.alpha_composite(Image.open(io.BytesIO(buffer.getvalue())).convert("RGBA"), (10, 5))
expected = {"gifplaced.gif": shown}
buffer = io.BytesIO()
im.save(buffer, format="TIFF")
with open(path("epstiff.eps"), "wb") as f:
    f.write(dos_eps(buffer.getvalue()))

names = ["bmp1.bmp", "bmp4.bmp", "bmp8.bmp", "bmp24.bmp", "bmp32.bmp", "pcx8.pcx", "pcx24.pcx", "pcx1.pcx",
         "pcxmagick.pcx", "tga24.tga", "tgarle.tga", "tga8.tga", "tgamagick.tga", "tifplain.tif", "tiflzw.tif",
         "tifmagick.tif", "tifalpha.tif", "gifplain.gif", "gifinterlaced.gif", "gifplaced.gif", "epstiff.eps"]
with open(path("manifest.txt"), "w") as manifest:
    for name in names:
        source = path(name)
        if name in expected:
            decoded = expected[name]
        elif name.endswith(".eps"):
            with open(source, "rb") as f:
                data = f.read()
            at, length = struct.unpack("<II", data[20:28])
            decoded = Image.open(io.BytesIO(data[at:at + length]))
        else:
            decoded = Image.open(source)
        if decoded.mode == "RGBA":
            # What shows where the picture lets the white it is drawn over through.
            decoded = Image.alpha_composite(Image.new("RGBA", decoded.size, (255, 255, 255, 255)), decoded)
        rgb = decoded.convert("RGB")
        with open(source + ".rgb", "wb") as f:
            f.write(rgb.tobytes())
        with open(source + ".scaled.rgb", "wb") as f:
            f.write(rgb.resize((200, 150), Image.Resampling.NEAREST).tobytes())
        manifest.write("%s %d %d\n" % (name, rgb.width, rgb.height))
