#!/usr/bin/env python3
"""Regenerate Hexquill's tool-button glyphs and application icons.

Run from the repository root:

    python3 resources/make_images.py

Only the standard library is used, and the output is byte-for-byte the same on
every run, so the images can be rebuilt and diffed at any time.

The 16 px pictures are hand-placed pixel art so that they stay crisp at their
native size; the larger ones are drawn at their own size (not scaled up) with
axis-aligned edges snapped to whole pixels and anti-aliasing only on slants.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------
# Colours
# ---------------------------------------------------------------------------

def rgb(hex_text):
    """'#RRGGBB' -> (r, g, b)."""
    h = hex_text.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16))


def mix(a, b, t):
    """Linear blend between two (r, g, b) colours, t = 0 gives a."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---------------------------------------------------------------------------
# Canvas and drawing helpers
# ---------------------------------------------------------------------------

class Canvas:
    """RGBA image with straight (non-premultiplied) alpha, values 0..1."""

    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, color, alpha=1.0):
        """Paint colour with the given coverage over pixel (x, y)."""
        if alpha <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        alpha = min(alpha, 1.0)
        p = self.px[y * self.w + x]
        sr, sg, sb = (c / 255.0 for c in color)
        da = p[3]
        oa = alpha + da * (1.0 - alpha)
        k = da * (1.0 - alpha)
        p[0] = (sr * alpha + p[0] * k) / oa
        p[1] = (sg * alpha + p[1] * k) / oa
        p[2] = (sb * alpha + p[2] * k) / oa
        p[3] = oa

    def rgba8(self, x, y):
        """Pixel as four bytes; fully transparent pixels are stored as 0."""
        p = self.px[y * self.w + x]
        a = round(p[3] * 255)
        if a == 0:
            return (0, 0, 0, 0)
        return (round(p[0] * 255), round(p[1] * 255), round(p[2] * 255), a)


class SvgCanvas:
    """Records what the application icon draws as SVG shapes: the scalable
    icon is the 256 px drawing itself, not a tracing of it."""

    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.shapes = []

    def add(self, element):
        self.shapes.append('  ' + element)

    def svg_bytes(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        blur = ('  <defs><filter id="shadow" x="-10%%" y="-10%%" width="120%%" height="120%%">'
                '<feGaussianBlur stdDeviation="%g"/></filter></defs>' % (self.w / 96.0))
        return '\n'.join([head, blur] + self.shapes + ['</svg>', '']).encode()


def svg_color(color):
    return '#%02X%02X%02X' % color


def fill_rect(c, x0, y0, x1, y1, color, alpha=1.0):
    """Fill [x0, x1) x [y0, y1); fractional edges get partial coverage."""
    if isinstance(c, SvgCanvas):
        opacity = '' if alpha >= 1.0 else ' fill-opacity="%g"' % alpha
        c.add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"%s/>'
              % (x0, y0, x1 - x0, y1 - y0, svg_color(color), opacity))
        return
    for y in range(max(0, math.floor(y0)), min(c.h, math.ceil(y1))):
        cy = min(y + 1, y1) - max(y, y0)
        for x in range(max(0, math.floor(x0)), min(c.w, math.ceil(x1))):
            cx = min(x + 1, x1) - max(x, x0)
            c.blend(x, y, color, alpha * cx * cy)


def clear_rect(c, x0, y0, x1, y1):
    """Make whole pixels fully transparent again (cut-outs)."""
    for y in range(max(0, y0), min(c.h, y1)):
        for x in range(max(0, x0), min(c.w, x1)):
            c.px[y * c.w + x] = [0.0, 0.0, 0.0, 0.0]


def frame_rect(c, x0, y0, x1, y1, width, color):
    """Outline of a rectangle, drawn inside [x0, x1) x [y0, y1)."""
    fill_rect(c, x0, y0, x1, y0 + width, color)
    fill_rect(c, x0, y1 - width, x1, y1, color)
    fill_rect(c, x0, y0 + width, x0 + width, y1 - width, color)
    fill_rect(c, x1 - width, y0 + width, x1, y1 - width, color)


def fill_shape(c, inside, box, color, ss=4):
    """Anti-aliased fill of any shape given as a point test.

    inside(x, y) is sampled ss x ss times per pixel inside box
    (x0, y0, x1, y1) and the hit ratio becomes the coverage.
    """
    x0, y0, x1, y1 = box
    for py in range(max(0, math.floor(y0)), min(c.h, math.ceil(y1))):
        for px in range(max(0, math.floor(x0)), min(c.w, math.ceil(x1))):
            hits = 0
            for sy in range(ss):
                y = py + (sy + 0.5) / ss
                for sx in range(ss):
                    if inside(px + (sx + 0.5) / ss, y):
                        hits += 1
            if hits:
                c.blend(px, py, color, hits / (ss * ss))


def in_polygon(points, x, y):
    """Even-odd point-in-polygon test."""
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        if (ay > y) != (by > y):
            if x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
    return inside


def seg_dist(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
    ex, ey = ax + t * dx - x, ay + t * dy - y
    return math.sqrt(ex * ex + ey * ey)


def poly_edge_dist(points, x, y):
    """Distance from (x, y) to the nearest edge of a closed polygon."""
    n = len(points)
    return min(seg_dist(x, y, *points[i], *points[(i + 1) % n]) for i in range(n))


def bbox(points, grow=0.0):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - grow, min(ys) - grow, max(xs) + grow + 1, max(ys) + grow + 1)


def fill_polygon(c, points, color, ss=4):
    fill_shape(c, lambda x, y: in_polygon(points, x, y), bbox(points), color, ss)


def fill_polygon_outlined(c, points, fill, edge, width, ss=4):
    """Polygon with an inner border of the given width in a second colour."""
    fill_polygon(c, points, edge, ss)
    fill_shape(c,
               lambda x, y: in_polygon(points, x, y)
               and poly_edge_dist(points, x, y) >= width,
               bbox(points), fill, ss)


def stroke_line(c, ax, ay, bx, by, width, color, ss=4):
    """Anti-aliased line with round ends."""
    if isinstance(c, SvgCanvas):
        c.add('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
              'stroke-linecap="round"/>' % (ax, ay, bx, by, svg_color(color), width))
        return
    r = width / 2.0
    fill_shape(c, lambda x, y: seg_dist(x, y, ax, ay, bx, by) <= r,
               bbox([(ax, ay), (bx, by)], r + 1), color, ss)


def stroke_path(c, points, width, color, ss=4):
    """Anti-aliased polyline with round joins, painted in one pass so the
    joins are not darkened by overlapping segments."""
    r = width / 2.0
    segs = list(zip(points, points[1:]))

    def inside(x, y):
        return any(seg_dist(x, y, *a, *b) <= r for a, b in segs)

    fill_shape(c, inside, bbox(points, r + 1), color, ss)


def fill_circle(c, cx, cy, radius, color, ss=4):
    fill_shape(c, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius,
               (cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1),
               color, ss)


def outline_of(rows, mark):
    """Rows marking every empty cell next to (left, right, above or below)
    a filled cell of the given hand-drawn picture.  Leaving the diagonal
    neighbours out keeps the rim from filling in narrow gaps."""
    h, w = len(rows), len(rows[0])

    def filled(x, y):
        return 0 <= y < h and 0 <= x < w and rows[y][x] != '.'

    return [''.join(mark if not filled(x, y) and any(
        filled(x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
        else '.' for x in range(w)) for y in range(h)]


def pixel_art(c, rows, palette, ox=0, oy=0):
    """Copy a hand-drawn picture; '.' is transparent, other letters are
    looked up in palette."""
    assert all(len(row) == len(rows[0]) for row in rows), 'ragged picture'
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != '.':
                c.blend(ox + x, oy + y, palette[ch])


# ---------------------------------------------------------------------------
# File writers
# ---------------------------------------------------------------------------

def png_bytes(c):
    """Encode a canvas as an 8-bit RGBA PNG (no time stamp, fixed zlib
    level, so the bytes never change between runs)."""
    raw = bytearray()
    for y in range(c.h):
        raw.append(0)  # filter type: none
        for x in range(c.w):
            raw.extend(c.rgba8(x, y))

    def chunk(tag, data):
        body = tag + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    ihdr = struct.pack('>IIBBBBB', c.w, c.h, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr)
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def write_file(relpath, data):
    path = os.path.join(HERE, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    print('wrote', os.path.relpath(path, os.path.dirname(HERE)))


# The standard 16-colour Windows (VGA) palette, in its usual index order.
VGA16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


def nearest(palette, color):
    """Index of the palette entry closest to color (plain RGB distance;
    ties go to the lower index)."""
    best, best_d = 0, None
    for i, p in enumerate(palette):
        d = sum((p[k] - color[k]) ** 2 for k in range(3))
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def is_opaque(px):
    """Palette-based icon entries have no alpha: half-covered pixels count
    as solid, anything less shows the background."""
    return px[3] >= 128


def and_mask(c):
    """1-bpp transparency mask, bottom-up, rows padded to 4 bytes."""
    stride = ((c.w + 31) // 32) * 4
    out = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(c.w):
            if not is_opaque(c.rgba8(x, y)):
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bmp_header(c, bits, xor_and_size):
    # biHeight is doubled: the XOR picture is followed by the AND mask.
    return struct.pack('<IiiHHIIiiII', 40, c.w, c.h * 2, 1, bits, 0,
                       xor_and_size, 0, 0, 0, 0)


def ico_entry_paletted(c, palette, bits):
    """4- or 8-bpp icon image: header, palette, indexed XOR bitmap, mask."""
    stride = ((c.w * bits + 31) // 32) * 4
    xor = bytearray()
    for y in range(c.h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(c.w):
            px = c.rgba8(x, y)
            idx = nearest(palette, px) if is_opaque(px) else 0
            if bits == 4:
                row[x // 2] |= idx << (4 if x % 2 == 0 else 0)
            else:
                row[x] = idx
        xor += row
    mask = and_mask(c)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    return bmp_header(c, bits, len(xor) + len(mask)) + pal + bytes(xor) + mask


def ico_entry_bgra(c):
    """32-bpp icon image: BGRA with alpha, plus the AND mask that older
    readers use instead of the alpha channel."""
    xor = bytearray()
    for y in range(c.h - 1, -1, -1):
        for x in range(c.w):
            r, g, b, a = c.rgba8(x, y)
            xor += bytes((b, g, r, a))
    mask = and_mask(c)
    return bmp_header(c, 32, len(xor) + len(mask)) + bytes(xor) + mask


def ico_bytes(entries):
    """entries: list of (canvas, bits, colour_count, image_bytes)."""
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for c, bits, ncolors, data in entries:
        out += struct.pack('<BBBBHHII', c.w % 256, c.h % 256, ncolors, 0,
                           1, bits, len(data), offset)
        offset += len(data)
    return out + b''.join(e[3] for e in entries)


# ---------------------------------------------------------------------------
# Glyph: binary output (an in/out tray)
# ---------------------------------------------------------------------------

OLIVE = rgb('#808000')
OLIVE_TINT = rgb('#E4E4B4')


def glyph_output(size):
    c = Canvas(size, size)
    if size == 16:
        pixel_art(c, [
            '................',
            '................',
            '................',
            '...oooooooooo...',
            '...o........o...',
            '..o..........o..',
            '..o..........o..',
            '.o............o.',
            '.ooooo....ooooo.',
            '.ottto....ottto.',
            '.ottto....ottto.',
            '.otttoooooottto.',
            '.otttttttttttto.',
            '.oooooooooooooo.',
            '................',
            '................',
        ], {'o': OLIVE, 't': OLIVE_TINT})
        return c

    # 32 px: the same tray with 2 px walls; the sloping sides are the only
    # anti-aliased edges.
    front_top, front_bottom = 16, 28
    left, right = 2, 30
    slot_l, slot_r, slot_bottom = 10, 22, 24
    # A pale face keeps the tray readable against any tool bar colour.
    fill_rect(c, left, front_top, right, front_bottom, OLIVE_TINT)
    fill_rect(c, 6, 6, 26, 8, OLIVE)                      # back rim
    stroke_line(c, 7, 7, 3.0, front_top, 2, OLIVE)         # left side
    stroke_line(c, 25, 7, 29.0, front_top, 2, OLIVE)       # right side
    frame_rect(c, left, front_top, right, front_bottom, 2, OLIVE)
    # The slot: a notch cut down into the front face.
    clear_rect(c, slot_l, front_top - 1, slot_r, slot_bottom)
    fill_rect(c, slot_l, front_top, slot_l + 2, slot_bottom, OLIVE)
    fill_rect(c, slot_r - 2, front_top, slot_r, slot_bottom, OLIVE)
    fill_rect(c, slot_l, slot_bottom - 2, slot_r, slot_bottom, OLIVE)
    return c


# ---------------------------------------------------------------------------
# Glyph: version information (a question mark)
# ---------------------------------------------------------------------------

QM_FILL = rgb('#FFD700')
QM_LIGHT = rgb('#FFF2A0')
QM_EDGE = rgb('#7A5A00')


def glyph_version(size):
    c = Canvas(size, size)
    if size == 16:
        # Only the yellow body is drawn by hand; the rim is derived from it
        # so that it is exactly one pixel wide all round.
        body = [
            '................',
            '................',
            '.....hhyyyy.....',
            '....hyyyyyyy....',
            '...yyy....yyy...',
            '...yy......yy...',
            '..........yyy...',
            '.........yyy....',
            '........yyy.....',
            '.......yyy......',
            '.......yy.......',
            '................',
            '.......yy.......',
            '.......yy.......',
            '................',
            '................',
        ]
        pixel_art(c, outline_of(body, 'o'), {'o': QM_EDGE})
        pixel_art(c, body, {'y': QM_FILL, 'h': QM_LIGHT})
        return c

    # 32 px: one centre line stroked twice, wide and dark for the rim, then
    # narrower in yellow on top.
    cx, cy, rx, ry = 16.0, 11.5, 7.5, 5.5
    path = []
    for i in range(0, 22):
        a = math.radians(185 - i * 10)          # from the left, over the top
        path.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    path += [(20.5, 16.3), (17.2, 18.8), (16.0, 20.5)]
    dot_x, dot_y = 16.0, 26.0
    stroke_path(c, path, 7.0, QM_EDGE)
    fill_circle(c, dot_x, dot_y, 3.5, QM_EDGE)
    stroke_path(c, path, 4.0, QM_FILL)
    fill_circle(c, dot_x, dot_y, 2.0, QM_FILL)
    stroke_path(c, path[3:7], 1.2, QM_LIGHT)    # small shine on the arc
    return c


# ---------------------------------------------------------------------------
# Glyph: exit (an arrow going in through a door)
# ---------------------------------------------------------------------------

DOOR_FRAME = rgb('#5C3A1E')
DOOR_DARK = rgb('#2E2420')
DOOR_LEAF = rgb('#B87838')
DOOR_LEAF_EDGE = rgb('#7A4A20')
ARROW = rgb('#E0281C')
ARROW_DARK = rgb('#9A1010')


def glyph_exit(size):
    c = Canvas(size, size)
    if size == 16:
        pixel_art(c, [
            '................',
            '.......ffffffff.',
            '.......fkkkkllf.',
            '.......fkkkellf.',
            '......rfkkkellf.',
            '......rrkkkellf.',
            '......rrrkkellf.',
            '.rrrrrrrrrkellf.',
            '.dddddrrrdkellf.',
            '......rrdkkellf.',
            '......rdkkkellf.',
            '......dfkkkellf.',
            '.......fkkkellf.',
            '.......fkkkellf.',
            '.......fkkkkllf.',
            '................',
        ], {'f': DOOR_FRAME, 'k': DOOR_DARK, 'l': DOOR_LEAF,
            'e': DOOR_LEAF_EDGE, 'r': ARROW, 'd': ARROW_DARK})
        return c

    # 32 px: door frame on the right, the door swung inwards on its right
    # hinge, and the arrow entering the dark gap from the left.
    fill_rect(c, 14, 2, 30, 30, DOOR_FRAME)
    fill_rect(c, 16, 4, 28, 30, DOOR_DARK)
    leaf = [(21.0, 7.0), (28.0, 4.0), (28.0, 30.0), (21.0, 27.0)]
    fill_polygon_outlined(c, leaf, DOOR_LEAF, DOOR_LEAF_EDGE, 1.0)
    fill_circle(c, 23.0, 17.5, 1.0, DOOR_LEAF_EDGE)
    arrow = [(2.0, 14.0), (11.0, 14.0), (11.0, 8.0), (20.0, 16.0),
             (11.0, 24.0), (11.0, 18.0), (2.0, 18.0)]
    fill_polygon_outlined(c, arrow, ARROW, ARROW_DARK, 1.0)
    return c


HALO = rgb('#E4E4E4')


def with_halo(c):
    """A light rim around the opaque shape, for dark backgrounds, on which
    a dark outline would vanish."""
    solid = [[c.px[y * c.w + x][3] > 0.5 for x in range(c.w)] for y in range(c.h)]
    for y in range(c.h):
        for x in range(c.w):
            if solid[y][x]:
                continue
            near = any(solid[y + dy][x + dx]
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                       if 0 <= y + dy < c.h and 0 <= x + dx < c.w)
            if near:
                c.px[y * c.w + x] = [HALO[0] / 255.0, HALO[1] / 255.0, HALO[2] / 255.0, 0.85]
    return c


# ---------------------------------------------------------------------------
# Application icon: a small desktop window showing hex text
# ---------------------------------------------------------------------------

WIN_EDGE = rgb('#1C2436')
TITLE_TOP = rgb('#4A78E8')
TITLE = rgb('#2250D8')
TITLE_TEXT = rgb('#E8F0FF')
CLOSE = rgb('#E0301E')
CLOSE_MARK = rgb('#FFFFFF')
CLIENT = rgb('#FFFFFF')
HEX_TEXT = rgb('#808890')
ADDR_TEXT = rgb('#5A78B0')
SELECTION = rgb('#C8D8F8')

# Per-size layout, tuned by hand so every edge lands on a whole pixel.
#   box      outer window rectangle (x0, y0, x1, y1)
#   edge     outline width             title    title bar height
#   close    close box side            caption  caption bar height (0: none)
#   digit    width of one hex digit    gap      gap inside a byte (0: one block)
#   bgap     gap between bytes         line     text line height
#   lgap     gap between lines         pad      least client margin (x, y)
#   addr     address digits per line (0: no address column)
# The sizes that go into the Windows icon (up to 48) use flat colours only,
# so that the 16- and 256-colour versions look the same as the full one.
WINDOW_LAYOUT = {
    16: dict(box=(0, 1, 16, 16), edge=1, title=4, close=2, caption=0,
             digit=1, gap=0, bgap=1, line=1, lgap=1, pad=(1, 1), addr=0),
    24: dict(box=(1, 2, 23, 22), edge=1, title=5, close=3, caption=1,
             digit=1, gap=0, bgap=1, line=1, lgap=2, pad=(2, 2), addr=0),
    32: dict(box=(1, 3, 31, 29), edge=1, title=7, close=5, caption=3,
             digit=2, gap=0, bgap=2, line=1, lgap=2, pad=(2, 2), addr=2),
    48: dict(box=(2, 5, 46, 43), edge=1, title=9, close=7, caption=3,
             digit=2, gap=0, bgap=2, line=2, lgap=3, pad=(3, 3), addr=2),
    64: dict(box=(3, 6, 61, 58), edge=2, title=12, close=8, caption=4,
             digit=2, gap=1, bgap=3, line=3, lgap=3, pad=(4, 4), addr=4),
    128: dict(box=(6, 14, 122, 114), edge=3, title=22, close=16, caption=6,
              digit=5, gap=2, bgap=6, line=5, lgap=6, pad=(8, 8), addr=4),
    256: dict(box=(12, 28, 244, 228), edge=5, title=44, close=32, caption=12,
              digit=10, gap=4, bgap=12, line=10, lgap=12, pad=(16, 16),
              addr=4),
}


def draw_close_box(c, x0, y0, side):
    """Red close button with a white cross."""
    fill_rect(c, x0, y0, x0 + side, y0 + side, CLOSE)
    inner = side - 2
    if inner < 1:
        return
    if side <= 9:
        # Small boxes get a pixel cross; anti-aliasing would only smear it.
        for i in range(inner):
            c.blend(x0 + 1 + i, y0 + 1 + i, CLOSE_MARK)
            c.blend(x0 + side - 2 - i, y0 + 1 + i, CLOSE_MARK)
    else:
        k, w = side / 4.0, side / 7.0
        stroke_line(c, x0 + k, y0 + k, x0 + side - k, y0 + side - k, w, CLOSE_MARK)
        stroke_line(c, x0 + side - k, y0 + k, x0 + k, y0 + side - k, w, CLOSE_MARK)


def draw_shadow(c, x0, y0, x1, y1):
    """Soft shadow offset down and to the right of a rectangle."""
    off, blur = c.w / 40.0, c.w / 32.0
    if isinstance(c, SvgCanvas):
        c.add('<rect x="%g" y="%g" width="%g" height="%g" fill="#000000" fill-opacity="0.3" '
              'filter="url(#shadow)"/>' % (x0 + off, y0 + off, x1 - x0, y1 - y0))
        return
    for y in range(c.h):
        for x in range(c.w):
            dx = max(x0 + off - (x + 0.5), 0, (x + 0.5) - (x1 + off))
            dy = max(y0 + off - (y + 0.5), 0, (y + 0.5) - (y1 + off))
            d = math.hypot(dx, dy)
            if d < blur:
                c.blend(x, y, (0, 0, 0), 0.35 * (1 - d / blur) ** 2)


def app_icon(size, canvas=Canvas):
    L = WINDOW_LAYOUT[size]
    c = canvas(size, size)
    x0, y0, x1, y1 = L['box']
    e = L['edge']
    large = size > 48

    if large:
        draw_shadow(c, x0, y0, x1, y1)

    # Outline, title bar and client area.
    fill_rect(c, x0, y0, x1, y1, WIN_EDGE)
    tx0, ty0, tx1, ty1 = x0 + e, y0 + e, x1 - e, y0 + e + L['title']
    if large:
        # Vertical shading on the title bar, lighter at the top.
        for y in range(ty0, ty1):
            t = (y - ty0) / (ty1 - ty0 - 1)
            fill_rect(c, tx0, y, tx1, y + 1, mix(TITLE_TOP, TITLE, min(1.0, t * 1.6)))
    else:
        fill_rect(c, tx0, ty0, tx1, ty1, TITLE)
    cx0, cy0, cx1, cy1 = tx0, ty1 + (e if large else 0), tx1, y1 - e
    fill_rect(c, cx0, cy0, cx1, cy1, CLIENT)

    # Close box at the right end of the title bar, caption at the left.
    cb = L['close']
    m = (L['title'] - cb) // 2
    draw_close_box(c, tx1 - max(1, m) - cb, ty0 + m, cb)
    cap = L['caption']
    if cap:
        cap_y = ty0 + (L['title'] - cap) // 2
        fill_rect(c, tx0 + max(2, m + 1), cap_y, tx0 + (tx1 - tx0) * 2 // 5,
                  cap_y + cap, TITLE_TEXT)

    # Hex text: pairs of digit blocks, optionally led by an address column,
    # centred in the client area.
    d, g, bg, lh, lg = L['digit'], L['gap'], L['bgap'], L['line'], L['lgap']
    byte_w = 2 * d + g
    addr_w = L['addr'] * d + (L['addr'] - 1) * g if L['addr'] else 0
    lead = addr_w + 2 * bg if addr_w else 0
    room_w = cx1 - cx0 - 2 * L['pad'][0]
    room_h = cy1 - cy0 - 2 * L['pad'][1]
    per_line = (room_w - lead + bg) // (byte_w + bg)
    lines = (room_h + lg) // (lh + lg)
    block_w = lead + per_line * (byte_w + bg) - bg
    block_h = lines * (lh + lg) - lg
    left = cx0 + (cx1 - cx0 - block_w) // 2
    py = cy0 + (cy1 - cy0 - block_h) // 2

    def block(x, w, color):
        if g:   # two separate digits
            fill_rect(c, x, py, x + (w - g) // 2, py + lh, color)
            fill_rect(c, x + (w + g) // 2, py, x + w, py + lh, color)
        else:
            fill_rect(c, x, py, x + w, py + lh, color)

    for row in range(lines):
        count = per_line if row < lines - 1 else (per_line + 1) // 2
        if addr_w:
            for i in range(L['addr']):
                ax = left + i * (d + g)
                fill_rect(c, ax, py, ax + d, py + lh, ADDR_TEXT)
        if size >= 48 and row == 1:
            # Two selected bytes, as the editor highlights them.
            sx = left + lead + (byte_w + bg)
            fill_rect(c, sx - bg // 2, py - lg // 2,
                      sx + 2 * byte_w + bg + bg // 2, py + lh + lg // 2, SELECTION)
        for i in range(count):
            block(left + lead + i * (byte_w + bg), byte_w, HEX_TEXT)
        py += lh + lg
    return c


# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------

def icon_palette_256(canvases):
    """The colours the small icons actually use, black first so that the
    masked-out pixels (index 0) are black as the icon format expects."""
    colors = set()
    for c in canvases:
        for y in range(c.h):
            for x in range(c.w):
                px = c.rgba8(x, y)
                if is_opaque(px):
                    colors.add(px[:3])
    colors.discard((0, 0, 0))
    palette = [(0, 0, 0)] + sorted(colors)
    if len(palette) > 256:
        raise SystemExit('icon uses more than 256 colours')
    return palette + [(0, 0, 0)] * (256 - len(palette))


def main():
    for name, draw in (('output', glyph_output), ('version', glyph_version),
                       ('exit', glyph_exit)):
        write_file('glyphs/%s.png' % name, png_bytes(draw(16)))
        write_file('glyphs/%s@2x.png' % name, png_bytes(draw(32)))
    write_file('glyphs/exit-dark.png', png_bytes(with_halo(glyph_exit(16))))
    write_file('glyphs/exit-dark@2x.png', png_bytes(with_halo(glyph_exit(32))))

    icons = {s: app_icon(s) for s in sorted(WINDOW_LAYOUT)}
    for s, c in icons.items():
        write_file('icons/hexquill-%d.png' % s, png_bytes(c))

    pal256 = icon_palette_256([icons[s] for s in (48, 32, 24, 16)])
    entries = []
    for s in (48, 32, 16):
        entries.append((icons[s], 4, 16, ico_entry_paletted(icons[s], VGA16, 4)))
    for s in (48, 32, 24, 16):
        entries.append((icons[s], 8, 0, ico_entry_paletted(icons[s], pal256, 8)))
    for s in (48, 32, 24, 16):
        entries.append((icons[s], 32, 0, ico_entry_bgra(icons[s])))
    # Large views and 200 % scaling take the 256 px image, which the format
    # stores as PNG.
    entries.append((icons[256], 32, 0, png_bytes(icons[256])))
    write_file('icons/hexquill.ico', ico_bytes(entries))
    write_file('icons/hexquill.svg', app_icon(256, SvgCanvas).svg_bytes())


if __name__ == '__main__':
    main()
