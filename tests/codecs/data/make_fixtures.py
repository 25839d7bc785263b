#!/usr/bin/env python3
"""Writes the codec test fixtures with encoders independent of ours.

PNG and BMP files are assembled byte by byte here (zlib and struct only);
JPEG files come from cjpeg (libjpeg-turbo-progs) and, for CMYK, a tiny C
program against libjpeg. The pixel content follows formulas that
tests/codecs/Fixtures.h repeats, so the tests know every expected value.

Run from anywhere: python3 tests/codecs/data/make_fixtures.py
"""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

OUT = os.path.dirname(os.path.abspath(__file__))
W, H = 7, 5  # odd sizes: row padding and bit packing matter


# --- pixel formulas (mirrored in Fixtures.h) ---------------------------------
def R(x, y): return (x * 37 + y * 5) & 255
def G(x, y): return (y * 53 + x * 3) & 255
def B(x, y): return (x * y * 11 + 7) & 255
def A(x, y): return (x * 29 + y * 71 + 13) & 255
def GREY(x, y): return (x * 37 + y * 53) & 255
def LO(x, y): return (x * 13 + y * 7 + 1) & 255  # low byte of 16-bit samples
def PAL(i): return ((i * 40) & 255, (i * 90) & 255, (i * 150) & 255)
def PAL_INDEX(x, y, n): return (x + y * 3) % n
def LOWBIT(x, y, depth): return (x + 2 * y) % (1 << depth)


# --- PNG -----------------------------------------------------------------------
def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, nbits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        nbits += depth
        if nbits == 8:
            out.append(acc)
            acc, nbits = 0, 0
    if nbits:
        out.append(acc << (8 - nbits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Each row gets filter type (row index mod 5): all five filters are used."""
    out, prior = bytearray(), bytes(len(rows[0])) if rows else b""
    for i, raw in enumerate(rows):
        ft = i % 5
        f = bytearray()
        for j, v in enumerate(raw):
            left = raw[j - bpp] if j >= bpp else 0
            up = prior[j]
            ul = prior[j - bpp] if j >= bpp else 0
            pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][ft]
            f.append((v - pred) & 255)
        out += bytes([ft]) + f
        prior = raw
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(name, w, h, colortype, depth, pixel, plte=None, trns=None, interlace=False, corrupt=None):
    """pixel(x, y) -> tuple of samples for the colour type."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colortype]
    bpp = max(1, channels * depth // 8)

    def rows_of(xs, ys):
        return [pack_row([s for x in xs for s in pixel(x, y)], depth) for y in ys]

    if interlace:
        data = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = list(range(x0, w, dx)), list(range(y0, h, dy))
            if xs and ys:
                data += filter_rows(rows_of(xs, ys), bpp)
    else:
        data = filter_rows(rows_of(range(w), range(h)), bpp)
    idat = zlib.compress(data, 9)
    if corrupt == "zlib":
        idat = idat[:2] + bytes([idat[2] ^ 0xFF]) + idat[3:]
    body = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colortype, 0, 0, 1 if interlace else 0))
    if plte:
        body += chunk(b"PLTE", b"".join(bytes(c) for c in plte))
    if trns is not None:
        body += chunk(b"tRNS", trns)
    body += chunk(b"tEXt", b"Comment\0made by make_fixtures.py")
    idat_chunk = chunk(b"IDAT", idat)
    if corrupt == "crc":
        idat_chunk = idat_chunk[:-1] + bytes([idat_chunk[-1] ^ 1])
    body += idat_chunk + chunk(b"IEND", b"")
    write(name, b"\x89PNG\r\n\x1a\n" + body)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def make_pngs():
    rgb = lambda x, y: (R(x, y), G(x, y), B(x, y))
    rgba = lambda x, y: (R(x, y), G(x, y), B(x, y), A(x, y))
    png("rgb8.png", W, H, 2, 8, rgb)
    png("rgba8.png", W, H, 6, 8, rgba)
    png("grey8.png", W, H, 0, 8, lambda x, y: (GREY(x, y),))
    png("greyalpha8.png", W, H, 4, 8, lambda x, y: (GREY(x, y), A(x, y)))
    for d in (1, 2, 4):
        png("grey%d.png" % d, W, H, 0, d, lambda x, y, d=d: (LOWBIT(x, y, d),))
    for d, n in ((1, 2), (2, 4), (4, 16), (8, 20)):
        png("pal%d.png" % d, W, H, 3, d, lambda x, y, n=n: (PAL_INDEX(x, y, n),), plte=[PAL(i) for i in range(n)])
    # tRNS with a translucent entry (partial) and with 0/255 only (bit).
    png("pal8_trns.png", W, H, 3, 8, lambda x, y: (PAL_INDEX(x, y, 20),), plte=[PAL(i) for i in range(20)],
        trns=bytes([0, 128, 255, 64]))
    png("pal4_bit.png", W, H, 3, 4, lambda x, y: (PAL_INDEX(x, y, 16),), plte=[PAL(i) for i in range(16)],
        trns=bytes([255, 0]))
    # 16 bits: the high byte is the 8-bit formula, the low byte noise.
    hi = lambda v, x, y: (v << 8) | LO(x, y)
    png("rgb16.png", W, H, 2, 16, lambda x, y: (hi(R(x, y), x, y), hi(G(x, y), x, y), hi(B(x, y), x, y)))
    png("rgba16.png", W, H, 6, 16,
        lambda x, y: (hi(R(x, y), x, y), hi(G(x, y), x, y), hi(B(x, y), x, y), hi(A(x, y), x, y)))
    png("greyalpha16.png", W, H, 4, 16, lambda x, y: (hi(GREY(x, y), x, y), hi(A(x, y), x, y)))
    # Colour keys: RGB keyed on the colour of pixel (3, 2); 16-bit grey keyed
    # on 0x1234, which must not match 0x1235 (same high byte).
    kr, kg, kb = R(3, 2), G(3, 2), B(3, 2)
    png("rgb8_key.png", W, H, 2, 8, rgb, trns=struct.pack(">HHH", kr, kg, kb))
    grey16 = [0x1234, 0x1235, 0x1234, 0xFFFF]
    png("grey16_key.png", 4, 1, 0, 16, lambda x, y: (grey16[x],), trns=struct.pack(">H", 0x1234))
    # Interlaced.
    png("rgba8_adam7.png", W, H, 6, 8, rgba, interlace=True)
    png("grey4_adam7.png", W, H, 0, 4, lambda x, y: (LOWBIT(x, y, 4),), interlace=True)
    png("rgba16_adam7.png", W, H, 6, 16,
        lambda x, y: (hi(R(x, y), x, y), hi(G(x, y), x, y), hi(B(x, y), x, y), hi(A(x, y), x, y)), interlace=True)
    # Broken files.
    png("bad_crc.png", W, H, 2, 8, rgb, corrupt="crc")
    png("bad_zlib.png", W, H, 2, 8, rgb, corrupt="zlib")
    # Declared sizes beyond the limits, with a tiny IDAT.
    for name, w, h in (("huge_side.png", 20000, 1), ("huge_pixels.png", 16384, 8192)):
        body = chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        body += chunk(b"IDAT", zlib.compress(b"\0" * 16)) + chunk(b"IEND", b"")
        write(name, b"\x89PNG\r\n\x1a\n" + body)


# --- BMP -----------------------------------------------------------------------
def bmp(name, w, h, bits, row_bytes, info, palette=b"", extra=b"", top_down=False, size_override=None):
    """row_bytes(y) gives the unpadded bytes of image row y (0 = top)."""
    stride = (w * bits + 31) // 32 * 4
    order = range(h) if top_down else range(h - 1, -1, -1)
    pixels = b"".join(row_bytes(y).ljust(stride, b"\0") for y in order)
    off = 14 + len(info) + len(extra) + len(palette)
    data = b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + extra + palette + pixels
    write(name, data)


def info40(w, h, bits, compression=0, clr_used=0, size=40, tail=b""):
    hdr = struct.pack("<IiiHHIIiiII", size, w, h, 1, bits, compression, 0, 2835, 2835, clr_used, 0) + tail
    return hdr.ljust(size, b"\0")


def pal_bgr0(n, entry=PAL):
    return b"".join(bytes([entry(i)[2], entry(i)[1], entry(i)[0], 0]) for i in range(n))


def make_bmps():
    def indexed(bits, n):
        def row(y):
            return pack_row([PAL_INDEX(x, y, n) for x in range(W)], bits)
        return row

    bmp("bmp1.bmp", W, H, 1, indexed(1, 2), info40(W, H, 1), pal_bgr0(2))
    # clrUsed 12 with 16 possible indices: indices 12..15 are out of range.
    bmp("bmp4.bmp", W, H, 4, indexed(4, 16), info40(W, H, 4, clr_used=12), pal_bgr0(12))
    bmp("bmp8.bmp", W, H, 8, indexed(8, 20), info40(W, H, 8, clr_used=20), pal_bgr0(20))
    bmp("bmp8_topdown.bmp", W, H, 8, indexed(8, 20), info40(W, -H, 8, clr_used=20), pal_bgr0(20), top_down=True)
    core = struct.pack("<IHHHH", 12, W, H, 1, 8)
    bmp("bmp8_core.bmp", W, H, 8, indexed(8, 20), core,
        b"".join(bytes([PAL(i)[2], PAL(i)[1], PAL(i)[0]]) for i in range(256)))

    bgr = lambda y: b"".join(bytes([B(x, y), G(x, y), R(x, y)]) for x in range(W))
    bmp("bmp24.bmp", W, H, 24, bgr, info40(W, H, 24))
    bmp("bmp24_topdown.bmp", W, H, 24, bgr, info40(W, -H, 24), top_down=True)
    bgrx = lambda y: b"".join(bytes([B(x, y), G(x, y), R(x, y), 0]) for x in range(W))
    bgra = lambda y: b"".join(bytes([B(x, y), G(x, y), R(x, y), A(x, y)]) for x in range(W))
    bmp("bmp32_x.bmp", W, H, 32, bgrx, info40(W, H, 32))
    bmp("bmp32_alpha.bmp", W, H, 32, bgra, info40(W, H, 32))
    # V5 header, bit fields in an unusual order: R G B A from the top byte down.
    masks = struct.pack("<IIII", 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF)
    rgba_be = lambda y: b"".join(struct.pack("<I", (R(x, y) << 24) | (G(x, y) << 16) | (B(x, y) << 8) | A(x, y))
                                 for x in range(W))
    bmp("bmp32_v5.bmp", W, H, 32, rgba_be, info40(W, H, 32, compression=3, size=124, tail=masks + b"BGRs"))

    p555 = lambda y: b"".join(struct.pack("<H", ((R(x, y) >> 3) << 10) | ((G(x, y) >> 3) << 5) | (B(x, y) >> 3))
                              for x in range(W))
    bmp("bmp16_555.bmp", W, H, 16, p555, info40(W, H, 16))
    p565 = lambda y: b"".join(struct.pack("<H", ((R(x, y) >> 3) << 11) | ((G(x, y) >> 2) << 5) | (B(x, y) >> 3))
                              for x in range(W))
    bmp("bmp16_565.bmp", W, H, 16, p565, info40(W, H, 16, compression=3),
        extra=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    p4444 = lambda y: b"".join(struct.pack("<H", ((A(x, y) >> 4) << 12) | ((R(x, y) >> 4) << 8) |
                                           ((G(x, y) >> 4) << 4) | (B(x, y) >> 4)) for x in range(W))
    bmp("bmp16_4444.bmp", W, H, 16, p4444, info40(W, H, 16, compression=6),
        extra=struct.pack("<IIII", 0x0F00, 0x00F0, 0x000F, 0xF000))
    # Unsupported and oversized.
    bmp("bmp_rle8.bmp", W, H, 8, indexed(8, 20), info40(W, H, 8, compression=1, clr_used=20), pal_bgr0(20))
    write("bmp_huge.bmp", b"BM" + struct.pack("<IHHI", 54, 0, 0, 54) + info40(20000, 20000, 24))


# --- JPEG ----------------------------------------------------------------------
JW, JH = 32, 24


def smooth(x, y):  # gentle gradients survive lossy coding with small errors
    return (x * 8, y * 10, 128)


CMYK_C = r"""
#include <stdio.h>
#include <jpeglib.h>
int main(int argc, char** argv) {
  struct jpeg_compress_struct c; struct jpeg_error_mgr e;
  FILE* f = fopen(argv[1], "wb");
  c.err = jpeg_std_error(&e); jpeg_create_compress(&c); jpeg_stdio_dest(&c, f);
  c.image_width = 16; c.image_height = 8; c.input_components = 4; c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c); jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);  /* writes an Adobe marker: values are stored inverted */
  unsigned char row[16 * 4];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      /* left half red (C=0 M=255 Y=255 K=0), right half 50% grey (K=128), inverted */
      unsigned char* p = row + 4 * x;
      if (x < 8) { p[0] = 255; p[1] = 0; p[2] = 0; p[3] = 255; }
      else { p[0] = 255; p[1] = 255; p[2] = 255; p[3] = 127; }
    }
    JSAMPROW r = row; jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c); jpeg_destroy_compress(&c); fclose(f); return 0;
}
"""


def make_jpegs():
    if not shutil.which("cjpeg"):
        print("cjpeg not found (apt-get install libjpeg-turbo-progs): JPEG fixtures kept as they are")
        return
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (JW, JH))
            f.write(bytes(v for y in range(JH) for x in range(JW) for v in smooth(x, y)))
        pgm = os.path.join(tmp, "in.pgm")
        with open(pgm, "wb") as f:
            f.write(b"P5 %d %d 255\n" % (JW, JH))
            f.write(bytes((x * 8 + y * 2) & 255 for y in range(JH) for x in range(JW)))
        run = lambda *args: subprocess.run(args, check=True)
        run("cjpeg", "-quality", "90", "-outfile", os.path.join(OUT, "jpeg_rgb.jpg"), ppm)
        run("cjpeg", "-quality", "90", "-progressive", "-outfile", os.path.join(OUT, "jpeg_progressive.jpg"), ppm)
        run("cjpeg", "-quality", "90", "-outfile", os.path.join(OUT, "jpeg_grey.jpg"), pgm)
        src, exe = os.path.join(tmp, "cmyk.c"), os.path.join(tmp, "cmyk")
        with open(src, "w") as f:
            f.write(CMYK_C)
        if shutil.which("cc") and subprocess.run(["cc", src, "-o", exe, "-ljpeg"]).returncode == 0:
            run(exe, os.path.join(OUT, "jpeg_cmyk.jpg"))


if __name__ == "__main__":
    make_pngs()
    make_bmps()
    make_jpegs()
