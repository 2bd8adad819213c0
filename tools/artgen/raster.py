"""Small anti-aliased rasteriser for the game's flat interface art (standard library only).

Shapes are signed-distance functions in pixels (negative inside, y down, pixel centres at +0.5). They are
sampled into a Field (union, cut, clip), and a Canvas paints fields with a colour or a gradient: the
coverage of a pixel is 0.5 - distance, which gives one pixel of anti-aliasing on every edge and makes
outlines (paint the field grown by w first) and drop shadows (paint it shifted) cheap. The canvas keeps
premultiplied RGBA floats; PNG export un-premultiplies, bleeds edge colours into transparent pixels (so
filtered, mip-mapped textures get no dark fringes) and writes a deterministic file.
"""

import math
import struct
import zlib
from array import array

BIG = 1.0e9
MARGIN = 14  # pixels around a shape where its distance is kept (the largest grow an outline may use)


# --------------------------------------------------------------------------------------------- colours


def rgba(hex_text, alpha=1.0):
    """'#RRGGBB' (or '#RRGGBBAA') to a straight (r, g, b, a) tuple of floats 0..1."""
    h = hex_text.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    a = int(h[6:8], 16) / 255.0 if len(h) == 8 else 1.0
    return (r, g, b, a * alpha)


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def grey_of(c, lift=0.35):
    """The colour as a light grey of its luminance, for disabled pictures."""
    luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]
    v = luma + (0.86 - luma) * lift
    return (v * 0.97, v * 0.99, v * 1.03 if v * 1.03 < 1 else 1.0, c[3])


def _stops_at(stops, t):
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 1.0)
    return stops[-1][1]


def linear(x0, y0, x1, y1, stops):
    """A paint along the line (x0, y0) -> (x1, y1); stops are (t, colour) with t in 0..1."""
    dx, dy = x1 - x0, y1 - y0
    inv = 1.0 / (dx * dx + dy * dy)

    def paint(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) * inv
        return _stops_at(stops, 0.0 if t < 0 else 1.0 if t > 1 else t)

    return paint


def vertical(y0, y1, top, bottom):
    return linear(0, y0, 0, y1, [(0.0, top), (1.0, bottom)])


def radial(cx, cy, r, stops, sx=1.0, sy=1.0):
    def paint(x, y):
        t = math.hypot((x - cx) / sx, (y - cy) / sy) / r
        return _stops_at(stops, 1.0 if t > 1 else t)

    return paint


def angular(cx, cy, stops, a0=180.0, a1=0.0):
    """Colour by the angle round (cx, cy) (degrees, 90 = up), from a0 (t = 0) to a1 (t = 1)."""

    lo, hi = min(a0, a1), max(a0, a1)

    def outside(v):
        return lo - v if v < lo else v - hi if v > hi else 0.0

    def paint(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx))
        if outside(a) > 0.0:  # of a, a - 360 and a + 360, the turn nearest the range
            a = min((a, a - 360.0, a + 360.0), key=outside)
        t = (a - a0) / (a1 - a0)
        return _stops_at(stops, 0.0 if t < 0 else 1.0 if t > 1 else t)

    return paint


# ------------------------------------------------------------------------------------------ primitives
# A primitive is (bbox, sdf): bbox = (x0, y0, x1, y1) in pixels, sdf(x, y) -> signed distance.


def circle(cx, cy, r):
    def sdf(x, y):
        return math.hypot(x - cx, y - cy) - r

    return (cx - r, cy - r, cx + r, cy + r), sdf


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)

    def sdf(x, y):
        px, py = x - cx, y - cy
        k0 = math.hypot(px / rx, py / ry)
        if k0 < 1e-9:
            return -m
        k1 = math.hypot(px / (rx * rx), py / (ry * ry))
        return k0 * (k0 - 1.0) / k1

    return (cx - rx, cy - ry, cx + rx, cy + ry), sdf


def rrect(x0, y0, x1, y1, r):
    """Rounded rectangle from (x0, y0) to (x1, y1), corner radius r."""
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
    hx, hy = (x1 - x0) * 0.5, (y1 - y0) * 0.5
    r = min(r, hx, hy)

    def sdf(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        ox = qx if qx > 0 else 0.0
        oy = qy if qy > 0 else 0.0
        inner = qx if qx > qy else qy
        return math.hypot(ox, oy) + (inner if inner < 0 else 0.0) - r

    return (x0, y0, x1, y1), sdf


def rbox(cx, cy, hx, hy, angle=0.0, r=0.0):
    """A box of half sizes (hx, hy) round (cx, cy), turned by angle degrees (clockwise on screen)."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    ext = math.hypot(hx, hy)

    def sdf(x, y):
        px, py = x - cx, y - cy
        lx, ly = px * c + py * s, -px * s + py * c
        qx = abs(lx) - hx + r
        qy = abs(ly) - hy + r
        ox = qx if qx > 0 else 0.0
        oy = qy if qy > 0 else 0.0
        inner = qx if qx > qy else qy
        return math.hypot(ox, oy) + (inner if inner < 0 else 0.0) - r

    return (cx - ext, cy - ext, cx + ext, cy + ext), sdf


def stroke(points, radius, closed=False):
    """A round-capped line of half width `radius` through the points."""
    pts = list(points)
    if len(pts) == 1:
        pts = pts * 2
    if closed:
        pts = pts + [pts[0]]
    segs = []
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy
        segs.append((ax, ay, dx, dy, 1.0 / ll if ll > 0 else 0.0))
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def sdf(x, y):
        best = BIG
        for ax, ay, dx, dy, il in segs:
            px, py = x - ax, y - ay
            t = (px * dx + py * dy) * il
            if t < 0.0:
                t = 0.0
            elif t > 1.0:
                t = 1.0
            ex, ey = px - dx * t, py - dy * t
            dd = ex * ex + ey * ey
            if dd < best:
                best = dd
        return math.sqrt(best) - radius

    bbox = (min(xs) - radius, min(ys) - radius, max(xs) + radius, max(ys) + radius)
    return bbox, sdf, (radius, [(ax, ay, ax + dx, ay + dy) for ax, ay, dx, dy, _ in segs])


def polygon(points):
    """A filled polygon (any winding, may be concave)."""
    pts = list(points)
    n = len(pts)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]

    def sdf(x, y):
        vx, vy = pts[0]
        d = (x - vx) ** 2 + (y - vy) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            ee = ex * ex + ey * ey
            t = (wx * ex + wy * ey) / ee if ee > 0 else 0.0
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            bx, by = wx - ex * t, wy - ey * t
            bb = bx * bx + by * by
            if bb < d:
                d = bb
            c1 = y >= viy
            c2 = y < vjy
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)

    return (min(xs), min(ys), max(xs), max(ys)), sdf


def arc_points(cx, cy, rx, ry, a0, a1, steps=None):
    """Points on an ellipse from angle a0 to a1 (degrees, 90 = up on screen, counter-clockwise)."""
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 8))
    out = []
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


def star_points(cx, cy, r_out, r_in, n=5, rot=0.0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(90.0 + rot + k * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


# ----------------------------------------------------------------------------------------------- field


class Field:
    """Signed distances over a w x h grid, BIG far from every shape."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.d = array("d", [BIG]) * (w * h)
        self.box = None  # [x0, y0, x1, y1), the pixels that may be finite

    def _region(self, bbox, margin):
        x0 = max(0, int(math.floor(bbox[0] - margin)))
        y0 = max(0, int(math.floor(bbox[1] - margin)))
        x1 = min(self.w, int(math.ceil(bbox[2] + margin)) + 1)
        y1 = min(self.h, int(math.ceil(bbox[3] + margin)) + 1)
        return x0, y0, x1, y1

    def _include(self, region):
        x0, y0, x1, y1 = region
        if x0 >= x1 or y0 >= y1:
            return
        if self.box is None:
            self.box = [x0, y0, x1, y1]
        else:
            b = self.box
            self.box = [min(b[0], x0), min(b[1], y0), max(b[2], x1), max(b[3], y1)]

    def add(self, *prims, margin=MARGIN):
        """Union with the primitives."""
        d, w = self.d, self.w
        for prim in prims:
            if len(prim) == 3:
                self._add_segments(prim[2], margin)
                continue
            bbox, sdf = prim
            x0, y0, x1, y1 = region = self._region(bbox, margin)
            for y in range(y0, y1):
                py = y + 0.5
                base = y * w
                for x in range(x0, x1):
                    v = sdf(x + 0.5, py)
                    if v < d[base + x]:
                        d[base + x] = v
            self._include(region)
        return self

    def _add_segments(self, segments, margin):
        # Strokes are the bulk of the work (letters, icons): each segment is sampled only near itself.
        radius, segs = segments
        d, w = self.d, self.w
        for ax, ay, bx, by in segs:
            region = self._region((min(ax, bx) - radius, min(ay, by) - radius,
                                   max(ax, bx) + radius, max(ay, by) + radius), margin)
            x0, y0, x1, y1 = region
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            il = 1.0 / ll if ll > 0 else 0.0
            for y in range(y0, y1):
                py = y + 0.5 - ay
                base = y * w
                for x in range(x0, x1):
                    px = x + 0.5 - ax
                    t = (px * dx + py * dy) * il
                    if t < 0.0:
                        t = 0.0
                    elif t > 1.0:
                        t = 1.0
                    ex, ey = px - dx * t, py - dy * t
                    v = math.sqrt(ex * ex + ey * ey) - radius
                    if v < d[base + x]:
                        d[base + x] = v
            self._include(region)

    def cut(self, *prims, gap=0.0, margin=MARGIN):
        """Subtracts the primitives (grown by gap)."""
        if self.box is None:
            return self
        d, w = self.d, self.w
        for prim in prims:
            bbox, sdf = prim[0], prim[1]
            x0, y0, x1, y1 = self._region(bbox, margin)
            b = self.box
            x0, y0, x1, y1 = max(x0, b[0]), max(y0, b[1]), min(x1, b[2]), min(y1, b[3])
            for y in range(y0, y1):
                py = y + 0.5
                base = y * w
                for x in range(x0, x1):
                    i = base + x
                    if d[i] >= BIG:
                        continue
                    v = gap - sdf(x + 0.5, py)
                    if v > d[i]:
                        d[i] = v
        return self

    def clip(self, prim, margin=MARGIN):
        """Intersection with one primitive."""
        if self.box is None:
            return self
        d, w = self.d, self.w
        bbox, sdf = prim[0], prim[1]
        r = self._region(bbox, margin)
        b = self.box
        for y in range(b[1], b[3]):
            py = y + 0.5
            base = y * w
            inside_y = r[1] <= y < r[3]
            for x in range(b[0], b[2]):
                i = base + x
                if d[i] >= BIG:
                    continue
                if inside_y and r[0] <= x < r[2]:
                    v = sdf(x + 0.5, py)
                    if v > d[i]:
                        d[i] = v
                else:
                    d[i] = BIG
        self.box = [max(b[0], r[0]), max(b[1], r[1]), min(b[2], r[2]), min(b[3], r[3])]
        if self.box[0] >= self.box[2] or self.box[1] >= self.box[3]:
            self.box = None
        return self

    def union(self, other):
        if other.box is None:
            return self
        d, o, w = self.d, other.d, self.w
        x0, y0, x1, y1 = other.box
        for y in range(y0, y1):
            base = y * w
            for i in range(base + x0, base + x1):
                if o[i] < d[i]:
                    d[i] = o[i]
        self._include(other.box)
        return self

    def subtract(self, other, gap=0.0):
        if other.box is None or self.box is None:
            return self
        d, o, w = self.d, other.d, self.w
        b = self.box
        x0, y0 = max(b[0], other.box[0]), max(b[1], other.box[1])
        x1, y1 = min(b[2], other.box[2]), min(b[3], other.box[3])
        for y in range(y0, y1):
            base = y * w
            for i in range(base + x0, base + x1):
                if d[i] >= BIG:
                    continue
                v = gap - o[i]
                if v > d[i]:
                    d[i] = v
        return self

    def copy(self):
        f = Field(self.w, self.h)
        f.d = array("d", self.d)
        f.box = list(self.box) if self.box else None
        return f


def field(w, h, *prims, margin=MARGIN):
    return Field(w, h).add(*prims, margin=margin)


# ---------------------------------------------------------------------------------------------- canvas


class Canvas:
    """Premultiplied RGBA floats, row 0 at the top."""

    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        n = w * h
        if background is None:
            self.r = array("d", [0.0]) * n
            self.g = array("d", [0.0]) * n
            self.b = array("d", [0.0]) * n
            self.a = array("d", [0.0]) * n
        else:
            r, g, b, a = background
            self.r = array("d", [r * a]) * n
            self.g = array("d", [g * a]) * n
            self.b = array("d", [b * a]) * n
            self.a = array("d", [a]) * n

    def field(self, *prims, margin=MARGIN):
        return Field(self.w, self.h).add(*prims, margin=margin)

    def fill(self, f, paint, grow=0.0, soft=1.0, dx=0, dy=0, opacity=1.0):
        """Paints field f (grown by `grow` pixels, shifted by whole pixels dx, dy) with a colour or a
        paint(x, y) -> colour. `soft` widens the edge ramp (1 = crisp anti-aliasing)."""
        if f.box is None:
            return
        w, h = self.w, self.h
        ext = int(math.ceil(grow + soft)) + 1
        bx0, by0, bx1, by1 = f.box
        x0, y0 = max(0, bx0 + dx - ext), max(0, by0 + dy - ext)
        x1, y1 = min(w, bx1 + dx + ext), min(h, by1 + dy + ext)
        fd = f.d
        R, G, B, A = self.r, self.g, self.b, self.a
        const = not callable(paint)
        if const:
            pr, pg, pb, pa = paint
        half = 0.5 * soft
        inv_soft = 1.0 / soft
        for y in range(y0, y1):
            sy = y - dy
            if sy < 0 or sy >= h:
                continue
            base = y * w
            sbase = sy * w - dx
            for x in range(x0, x1):
                sx = x - dx
                if sx < 0 or sx >= w:
                    continue
                dist = fd[sbase + x] - grow
                if dist >= half:
                    continue
                cov = 0.5 - dist * inv_soft
                if cov > 1.0:
                    cov = 1.0
                if not const:
                    pr, pg, pb, pa = paint(x + 0.5, y + 0.5)
                sa = pa * cov * opacity
                if sa <= 0.0:
                    continue
                i = base + x
                k = 1.0 - sa
                R[i] = pr * sa + R[i] * k
                G[i] = pg * sa + G[i] * k
                B[i] = pb * sa + B[i] * k
                A[i] = sa + A[i] * k

    def glow(self, f, colour, radius, opacity=1.0):
        """A soft halo: full inside f, fading to nothing `radius` pixels outside (smooth falloff)."""
        if f.box is None:
            return
        w, h = self.w, self.h
        ext = int(math.ceil(radius)) + 1
        bx0, by0, bx1, by1 = f.box
        x0, y0, x1, y1 = max(0, bx0 - ext), max(0, by0 - ext), min(w, bx1 + ext), min(h, by1 + ext)
        pr, pg, pb, pa = colour
        fd = f.d
        R, G, B, A = self.r, self.g, self.b, self.a
        for y in range(y0, y1):
            base = y * w
            for x in range(x0, x1):
                i = base + x
                dist = fd[i]
                if dist >= radius:
                    continue
                t = 1.0 if dist <= 0 else 1.0 - dist / radius
                sa = pa * opacity * t * t * (3.0 - 2.0 * t)
                if sa <= 0.0:
                    continue
                k = 1.0 - sa
                R[i] = pr * sa + R[i] * k
                G[i] = pg * sa + G[i] * k
                B[i] = pb * sa + B[i] * k
                A[i] = sa + A[i] * k

    def shape(self, prims, paint, outline=None, width=0.0, shadow=None, shadow_dy=0):
        """One-call helper: an optional drop shadow, an outline of `width` and the fill."""
        f = self.field(*prims) if isinstance(prims, (list, tuple)) else prims
        if shadow is not None:
            self.fill(f, shadow, grow=width, dy=shadow_dy)
        if outline is not None and width > 0:
            self.fill(f, outline, grow=width)
        self.fill(f, paint)
        return f

    def blit(self, src, x, y, opacity=1.0):
        """Composites another canvas with its top-left corner at (x, y)."""
        for sy in range(src.h):
            ty = y + sy
            if ty < 0 or ty >= self.h:
                continue
            for sx in range(src.w):
                tx = x + sx
                if tx < 0 or tx >= self.w:
                    continue
                j = sy * src.w + sx
                sa = src.a[j] * opacity
                if sa <= 0.0:
                    continue
                i = ty * self.w + tx
                k = 1.0 - sa
                self.r[i] = src.r[j] * opacity + self.r[i] * k
                self.g[i] = src.g[j] * opacity + self.g[i] * k
                self.b[i] = src.b[j] * opacity + self.b[i] * k
                self.a[i] = sa + self.a[i] * k

    def resized(self, nw, nh):
        """A copy scaled to nw x nh: area averaging when shrinking, bilinear when growing."""
        out = Canvas(nw, nh)
        sx, sy = self.w / nw, self.h / nh
        chans = ((self.r, out.r), (self.g, out.g), (self.b, out.b), (self.a, out.a))
        if sx >= 1.0 and sy >= 1.0:
            for y in range(nh):
                ya, yb = int(y * sy), max(int(y * sy) + 1, int((y + 1) * sy))
                for x in range(nw):
                    xa, xb = int(x * sx), max(int(x * sx) + 1, int((x + 1) * sx))
                    n = (yb - ya) * (xb - xa)
                    o = y * nw + x
                    for src, dst in chans:
                        t = 0.0
                        for yy in range(ya, yb):
                            row = yy * self.w
                            for xx in range(xa, xb):
                                t += src[row + xx]
                        dst[o] = t / n
        else:
            for y in range(nh):
                fy = (y + 0.5) * sy - 0.5
                y0 = min(max(int(math.floor(fy)), 0), self.h - 1)
                y1 = min(y0 + 1, self.h - 1)
                ty = min(max(fy - y0, 0.0), 1.0)
                for x in range(nw):
                    fx = (x + 0.5) * sx - 0.5
                    x0 = min(max(int(math.floor(fx)), 0), self.w - 1)
                    x1 = min(x0 + 1, self.w - 1)
                    tx = min(max(fx - x0, 0.0), 1.0)
                    o = y * nw + x
                    i00, i01 = y0 * self.w + x0, y0 * self.w + x1
                    i10, i11 = y1 * self.w + x0, y1 * self.w + x1
                    for src, dst in chans:
                        top = src[i00] + (src[i01] - src[i00]) * tx
                        bot = src[i10] + (src[i11] - src[i10]) * tx
                        dst[o] = top + (bot - top) * ty
        return out

    # ------------------------------------------------------------------------------------------ export

    def to_rgba8(self, bleed=True):
        """Straight-alpha RGBA bytes; fully transparent pixels take the colour of a near visible one."""
        n = self.w * self.h
        out = bytearray(n * 4)
        alpha8 = bytearray(n)
        R, G, B, A = self.r, self.g, self.b, self.a
        for i in range(n):
            a = A[i]
            a8 = int(a * 255.0 + 0.5)
            if a8 <= 0:
                continue
            if a8 > 255:
                a8 = 255
            inv = 1.0 / a
            o = i * 4
            out[o] = min(255, int(R[i] * inv * 255.0 + 0.5))
            out[o + 1] = min(255, int(G[i] * inv * 255.0 + 0.5))
            out[o + 2] = min(255, int(B[i] * inv * 255.0 + 0.5))
            out[o + 3] = a8
            alpha8[i] = 1
        if bleed:
            self._bleed(out, alpha8)
        return bytes(out)

    def _bleed(self, out, known):
        w, h = self.w, self.h
        frontier = [i for i in range(w * h) if known[i]]
        if not frontier:
            return
        while frontier:
            nxt = []
            for i in frontier:
                x, y = i % w, i // w
                for j in (i - 1 if x > 0 else -1, i + 1 if x < w - 1 else -1,
                          i - w if y > 0 else -1, i + w if y < h - 1 else -1):
                    if j >= 0 and not known[j]:
                        known[j] = 1
                        out[j * 4:j * 4 + 3] = out[i * 4:i * 4 + 3]
                        nxt.append(j)
            frontier = nxt

    def save_png(self, path, bleed=True):
        write_png(path, self.w, self.h, self.to_rgba8(bleed))


_COST = bytes(v if v < 128 else 256 - v for v in range(256))


def _cost(row):
    return sum(row.translate(_COST))


def write_png(path, w, h, data):
    """RGBA 8-bit PNG; per row the filter (none, sub, up) with the smallest sum of magnitudes."""
    stride = w * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        sub = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF for i in range(stride))
        up = bytes((row[i] - prev[i]) & 0xFF for i in range(stride))

        candidates = ((_cost(row), 0, row), (_cost(sub), 1, sub), (_cost(up), 2, up))
        best = min(candidates, key=lambda c: (c[0], c[1]))
        raw.append(best[1])
        raw += best[2]
        prev = row

    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(png)


def read_png(path):
    """Reads back an 8-bit RGBA PNG written by write_png (for the review sheet): a premultiplied Canvas."""
    with open(path, "rb") as fh:
        data = fh.read()
    pos = 8
    w = h = 0
    idat = b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * 4
    canvas = Canvas(w, h)
    prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            if f == 1:
                row[i] = (row[i] + (row[i - 4] if i >= 4 else 0)) & 0xFF
            elif f == 2:
                row[i] = (row[i] + prev[i]) & 0xFF
            elif f != 0:
                raise ValueError(f"{path}: unsupported PNG filter {f}")
        for x in range(w):
            a = row[x * 4 + 3] / 255.0
            i = y * w + x
            canvas.r[i] = row[x * 4] / 255.0 * a
            canvas.g[i] = row[x * 4 + 1] / 255.0 * a
            canvas.b[i] = row[x * 4 + 2] / 255.0 * a
            canvas.a[i] = a
        prev = row
    return canvas
