#!/usr/bin/env python3
"""Draws the interface and effect pictures of Wheel Race and writes them, with an engine.Sprite asset
file beside each, under content/art/ui and content/art/fx.

    python3 tools/artgen/make_art.py                 # writes content/art/...
    python3 tools/artgen/make_art.py --sheet FILE    # also writes a review sheet (mock screens + all art)
    python3 tools/artgen/make_art.py --only Emoji    # just the pictures whose name contains a word

Standard library only; the output is the same, byte for byte, on every run. Sizes are for the canvas's
1080 x 1920 reference; every picture is meant to be shown at its own pixel size (images stretch, they do
not slice), so panels are drawn at the size they are used.
"""

import argparse
import json
import math
import os
import sys
import uuid
from concurrent.futures import ProcessPoolExecutor

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from raster import (Canvas, angular, arc_points, circle, ellipse, grey_of, linear, mix, polygon,  # noqa: E402
                    radial, rbox, rgba, rrect, star_points, stroke, vertical, with_alpha)
from strokefont import text_strokes  # noqa: E402

# ---------------------------------------------------------------------------------------------- palette

NAVY = rgba("#1D2540")  # every outline and dark text edge
NAVY_SOFT = rgba("#1D2540", 0.55)
WHITE = rgba("#FFFFFF")
INK_GREY = rgba("#4A5366")  # outlines of disabled pictures

GREEN = (rgba("#86E870"), rgba("#3EC653"), rgba("#26943A"))  # top, face, lip
PURPLE = (rgba("#C59BFF"), rgba("#9357F2"), rgba("#6434BA"))
RED = (rgba("#FF9484"), rgba("#FF4F5A"), rgba("#C52F44"))
BLUE = (rgba("#7AD6FF"), rgba("#2D9BF0"), rgba("#1D6BC0"))
ORANGE = (rgba("#FFCB66"), rgba("#FF9A1F"), rgba("#C8650C"))
GREY = (rgba("#DCE1E8"), rgba("#AEB7C5"), rgba("#7E8899"))
SNOW = (rgba("#FFFFFF"), rgba("#E3EAF3"), rgba("#A9B6C8"))

GOLD = rgba("#FFC62E")
GOLD_LIGHT = rgba("#FFE98A")
GOLD_RIM = rgba("#E8A317")
GOLD_DARK = rgba("#B4740A")
YELLOW = rgba("#FFE24D")
SLASH = rgba("#FF3B47")
TYRE = rgba("#2E3447")
TYRE_LIGHT = rgba("#4A536B")
SKIN = (rgba("#FFE1CC"), rgba("#F7BC98"))
GLOVE = (rgba("#FFFFFF"), rgba("#DDE5EF"))
CUFF = rgba("#7AD6FF")
WATER = (rgba("#48C2F7"), rgba("#1E86D6"))

# Rim colours of wheel levels 1..10 (the 3D wheel materials should use the same).
WHEEL_LEVELS = ["#A7B1BF", "#5CCB5F", "#2EC4B6", "#3A86FF", "#8B5CF6",
                "#FF4FA3", "#FF3B30", "#FF8C1A", "#FFC300", "rainbow"]


def same(c):
    return c


def disabled(c):
    if c == NAVY:
        return INK_GREY
    return grey_of(c)


# ------------------------------------------------------------------------------------------ shared parts


def label(c, text, cx, cy, height, fill=WHITE, edge=NAVY, width=None, shadow=True, weight=0.24):
    prims, _ = text_strokes(text, cx, cy, height, weight=weight)
    f = c.field(*prims)
    w = width if width is not None else max(3.0, height * 0.13)
    if shadow:
        c.fill(f, edge, grow=w, dy=int(round(w * 0.8)))
    c.fill(f, edge, grow=w)
    c.fill(f, fill)
    return f


def face_with_lip(c, shape_at, colours, lip, outline, gloss=True, cm=same):
    """A candy body: an outline, a darker lip below, a face with a vertical gradient and a soft gloss.
    shape_at(dy) gives the body primitive moved down by dy."""
    top, face, low = (cm(x) for x in colours)
    body = c.field(shape_at(0))
    under = c.field(shape_at(lip))
    whole = body.copy().union(under)
    c.fill(whole, cm(NAVY), grow=outline)
    c.fill(under, low)
    bb = body.box
    c.fill(body, vertical(bb[1], bb[3], top, face))
    if gloss:
        gl = c.field(shape_at(0))
        mid = bb[1] + (bb[3] - bb[1]) * 0.5
        gl.clip(rrect(bb[0], bb[1], bb[2], mid, 0))
        c.fill(gl, vertical(bb[1], mid, with_alpha(WHITE, 0.34), with_alpha(WHITE, 0.0)), grow=-5)
    return body


def coin(c, cx, cy, r, cm=same, outline=None):
    ow = outline if outline is not None else max(2.5, r * 0.1)
    c.shape([circle(cx, cy, r)], cm(GOLD_RIM), outline=cm(NAVY), width=ow)
    c.shape([circle(cx, cy - r * 0.04, r * 0.8)], vertical(cy - r, cy + r, cm(GOLD_LIGHT), cm(GOLD)))
    prims, _ = text_strokes("$", cx, cy - r * 0.02, r * 1.02, weight=0.2)
    c.fill(c.field(*prims), cm(GOLD_DARK))
    c.fill(c.field(ellipse(cx - r * 0.38, cy - r * 0.44, r * 0.22, r * 0.13)), with_alpha(WHITE, 0.7))


def wheel(c, cx, cy, r, rim_hex, cm=same, outline=None):
    """A tyre with a coloured rim, spokes and a hub."""
    ow = outline if outline is not None else max(2.5, r * 0.08)
    rainbow = rim_hex == "rainbow"
    rim = cm(rgba("#FFFFFF" if rainbow else rim_hex))
    rim_dark = mix(rim, NAVY, 0.35) if not rainbow else rgba("#5B3FA8")
    rim_light = mix(rim, WHITE, 0.45)
    c.shape([circle(cx, cy, r)], cm(TYRE), outline=cm(NAVY), width=ow)
    treads = []
    for k in range(12):
        a = 360.0 * k / 12
        px = cx + math.cos(math.radians(a)) * r * 0.86
        py = cy - math.sin(math.radians(a)) * r * 0.86
        treads.append(rbox(px, py, r * 0.09, r * 0.05, -a + 90, r * 0.03))
    c.fill(c.field(*treads), cm(TYRE_LIGHT))
    rr = r * 0.6
    c.fill(c.field(circle(cx, cy, rr)), rim_dark, grow=r * 0.06)
    if rainbow:
        hues = ["#FF3B30", "#FF8C1A", "#FFC300", "#5CCB5F", "#2EC4B6", "#3A86FF", "#8B5CF6", "#FF4FA3",
                "#FF3B30"]
        c.fill(c.field(circle(cx, cy, rr)), angular(cx, cy, [(k / 8, rgba(h)) for k, h in enumerate(hues)],
                                                    a0=-180, a1=180))
        c.fill(c.field(circle(cx, cy, rr * 0.62)), with_alpha(WHITE, 0.55), soft=2)
    else:
        c.fill(c.field(circle(cx, cy, rr)), vertical(cy - rr, cy + rr, rim_light, rim))
    spokes = []
    for k in range(5):
        a = 90 + 72 * k
        ex = cx + math.cos(math.radians(a)) * rr * 0.78
        ey = cy - math.sin(math.radians(a)) * rr * 0.78
        spokes.append(stroke([(cx, cy), (ex, ey)], rr * 0.11))
    c.fill(c.field(*spokes), rim_dark)
    c.shape([circle(cx, cy, rr * 0.3)], cm(rgba("#F4F7FB")), outline=rim_dark, width=r * 0.05)
    gloss = c.field(stroke(arc_points(cx, cy, r * 0.74, r * 0.74, 110, 160, 6), r * 0.05))
    c.fill(gloss, with_alpha(WHITE, 0.35))


def arrow_up(c, cx, cy, size, colour, cm=same, outline=4.0):
    """A chunky up arrow centred at (cx, cy)."""
    s = size
    pts = [(cx, cy - s * 0.5), (cx + s * 0.42, cy - s * 0.05), (cx + s * 0.17, cy - s * 0.05),
           (cx + s * 0.17, cy + s * 0.5), (cx - s * 0.17, cy + s * 0.5), (cx - s * 0.17, cy - s * 0.05),
           (cx - s * 0.42, cy - s * 0.05)]
    c.shape([polygon(pts)], cm(colour), outline=cm(NAVY), width=outline)


def gear(c, cx, cy, r, colour):
    f = c.field(circle(cx, cy, r * 0.74))
    for k in range(8):
        a = 22.5 + 45.0 * k
        px = cx + math.cos(math.radians(a)) * r * 0.8
        py = cy - math.sin(math.radians(a)) * r * 0.8
        f.add(rbox(px, py, r * 0.22, r * 0.2, -a, r * 0.07))
    f.cut(circle(cx, cy, r * 0.3))
    c.fill(f, colour)


def speaker(c, cx, cy, s, colour, waves):
    body = [(cx - s * 0.42, cy - s * 0.16), (cx - s * 0.18, cy - s * 0.16), (cx + s * 0.1, cy - s * 0.42),
            (cx + s * 0.1, cy + s * 0.42), (cx - s * 0.18, cy + s * 0.16), (cx - s * 0.42, cy + s * 0.16)]
    f = c.field(polygon(body))
    if waves:
        for rr in (0.3, 0.52):
            f.add(stroke(arc_points(cx + s * 0.1, cy, s * rr, s * rr, -48, 48, 8), s * 0.065))
    return f


def phone(c, cx, cy, s, colour, waves):
    f = c.field(rrect(cx - s * 0.2, cy - s * 0.38, cx + s * 0.2, cy + s * 0.38, s * 0.09))
    f.cut(rrect(cx - s * 0.12, cy - s * 0.26, cx + s * 0.12, cy + s * 0.22, s * 0.03))
    f.add(circle(cx, cy + s * 0.3, s * 0.04))
    if waves:
        for side in (-1, 1):
            x0 = cx + side * s * 0.32
            zig = [(x0, cy - s * 0.26), (x0 + side * s * 0.09, cy - s * 0.13), (x0, cy),
                   (x0 + side * s * 0.09, cy + s * 0.13), (x0, cy + s * 0.26)]
            f.add(stroke(zig, s * 0.045))
    return f


def slash(c, cx, cy, s):
    f = c.field(stroke([(cx - s * 0.36, cy - s * 0.36), (cx + s * 0.36, cy + s * 0.36)], s * 0.06))
    c.fill(f, NAVY, grow=s * 0.05)
    c.fill(f, SLASH)


def hand(c, ox, oy, scale, pressed, palette):
    """A pointing hand, index finger up; (ox, oy) is where the fingertip's top lies for the open hand."""
    light, shade = palette

    def P(x, y):
        return ox + (x - 96) * scale, oy + (y - 12) * scale

    def S(v):
        return v * scale

    press = 14 if pressed else 0  # the finger bends forward: shorter, and the hand sinks a little
    sink = 6 if pressed else 0
    index = stroke([P(96, 34 + press), P(96, 130)], S(22))
    fist = rrect(*P(72, 100 + sink), *P(190, 212 + sink), S(42))
    fingers = [stroke([P(126, 114 + sink), P(172, 114 + sink)], S(18)),
               stroke([P(126, 148 + sink), P(178, 148 + sink)], S(18)),
               stroke([P(126, 182 + sink), P(170, 182 + sink)], S(17))]
    thumb = stroke([P(70, 172 + sink), P(120, 150 + sink)], S(19))
    cuff = rrect(*P(86, 204 + sink), *P(188, 246 + sink), S(14))
    whole = c.field(index, fist, thumb, cuff, *fingers)
    c.fill(whole, NAVY, grow=S(6), dy=int(S(6)), opacity=0.35)
    c.fill(whole, NAVY, grow=S(6))
    top, bottom = P(0, 30)[1], P(0, 250)[1]
    paint = linear(P(70, 0)[0], 0, P(190, 0)[0], 0, [(0, light), (0.55, light), (1, shade)])
    c.fill(c.field(cuff), CUFF)
    c.fill(c.field(cuff), NAVY, grow=S(3))
    c.fill(c.field(cuff), CUFF)
    c.fill(c.field(fist), paint)
    for part in fingers:
        f = c.field(part)
        c.fill(f, NAVY, grow=S(3))
        c.fill(f, paint)
    f = c.field(index)
    c.fill(f, NAVY, grow=S(3))
    c.fill(f, vertical(top, bottom, light, mix(light, shade, 0.4)))
    f = c.field(thumb)
    c.fill(f, NAVY, grow=S(3))
    c.fill(f, paint)
    nail = c.field(rrect(*P(88, 38 + press), *P(104, 56 + press), S(7)))
    c.fill(nail, with_alpha(shade, 0.9))


def star(c, cx, cy, r, filled, outline):
    pts = star_points(cx, cy, r, r * 0.5, 5)
    f = c.field(polygon(pts))
    c.fill(f, NAVY, grow=outline + r * 0.06, dy=int(r * 0.08), opacity=0.5)
    c.fill(f, NAVY, grow=outline + r * 0.06)
    if filled:
        c.fill(f, vertical(cy - r, cy + r, rgba("#FFF07A"), rgba("#FFA51A")), grow=r * 0.06)
        inner = c.field(polygon(star_points(cx, cy + r * 0.04, r * 0.62, r * 0.31, 5)))
        c.fill(inner, with_alpha(rgba("#FFFBD0"), 0.45), soft=3)
        c.fill(c.field(ellipse(cx - r * 0.28, cy - r * 0.32, r * 0.12, r * 0.08)), with_alpha(WHITE, 0.8))
    else:
        c.fill(f, vertical(cy - r, cy + r, rgba("#7C88A6"), rgba("#4E5873")), grow=r * 0.06)
        inner = c.field(polygon(star_points(cx, cy + r * 0.04, r * 0.6, r * 0.3, 5)))
        c.fill(inner, rgba("#3B4560"))


def ribbon(c, cx, cy, w, h, colour, text):
    face, dark = colour, mix(colour, NAVY, 0.35)
    half = w / 2
    tail_w = h * 1.0
    drop = h * 0.28
    lt = [(cx - half - tail_w * 0.9, cy - h / 2 + drop), (cx - half + h * 0.35, cy - h / 2 + drop),
          (cx - half + h * 0.35, cy + h / 2 + drop), (cx - half - tail_w * 0.9, cy + h / 2 + drop),
          (cx - half - tail_w * 0.55, cy + drop)]
    rt = [(2 * cx - x, y) for x, y in lt]
    fold_l = [(cx - half + h * 0.35, cy + h / 2 + drop), (cx - half, cy + h / 2), (cx - half + h * 0.35,
                                                                                   cy + h / 2)]
    fold_r = [(2 * cx - x, y) for x, y in fold_l]
    band = rrect(cx - half, cy - h / 2, cx + half, cy + h / 2, h * 0.12)
    whole = c.field(polygon(lt), polygon(rt), band)
    c.fill(whole, NAVY, grow=6, dy=6, opacity=0.4)
    c.fill(whole, NAVY, grow=6)
    for pts in (lt, rt):
        c.fill(c.field(polygon(pts)), dark)
    for pts in (fold_l, fold_r):
        c.fill(c.field(polygon(pts)), mix(dark, NAVY, 0.4))
    bf = c.field(band)
    c.fill(bf, NAVY, grow=4)
    c.fill(bf, vertical(cy - h / 2, cy + h / 2, mix(face, WHITE, 0.25), face))
    gl = c.field(rrect(cx - half + 10, cy - h / 2 + 8, cx + half - 10, cy - h * 0.08, h * 0.08))
    c.fill(gl, with_alpha(WHITE, 0.18))
    label(c, text, cx, cy + 2, h * 0.58)


# --------------------------------------------------------------------------------------- price buttons

BUTTON_W, BUTTON_H = 240, 270


def icon_add(c, cx, cy, cm):
    wheel(c, cx - 4, cy + 4, 38, "#A7B1BF", cm, outline=4)
    bx, by = cx + 30, cy - 26
    c.shape([circle(bx, by, 19)], cm(WHITE), outline=cm(NAVY), width=4)
    plus = c.field(stroke([(bx - 9, by), (bx + 9, by)], 4.2), stroke([(bx, by - 9), (bx, by + 9)], 4.2))
    c.fill(plus, cm(GREEN[2]))


def icon_merge(c, cx, cy, cm):
    lines = c.field(stroke([(cx - 30, cy + 24), (cx, cy - 2), (cx, cy - 22)], 6.5),
                    stroke([(cx + 30, cy + 24), (cx, cy - 2)], 6.5))
    head = polygon([(cx, cy - 44), (cx + 19, cy - 18), (cx - 19, cy - 18)])
    lines.add(head)
    c.fill(lines, cm(NAVY), grow=4.5)
    c.fill(lines, cm(WHITE))
    for side in (-1, 1):
        wheel(c, cx + side * 30, cy + 28, 17, "#FFC300" if side < 0 else "#FF8C1A", cm, outline=3.5)


def icon_speed(c, cx, cy, cm):
    streaks = c.field(stroke([(cx - 52, cy - 12), (cx - 28, cy - 12)], 3.2),
                      stroke([(cx - 58, cy + 4), (cx - 30, cy + 4)], 3.2),
                      stroke([(cx - 48, cy + 20), (cx - 34, cy + 20)], 3.2))
    c.fill(streaks, with_alpha(cm(WHITE), 0.85))
    bolt = [(cx + 12, cy - 46), (cx - 22, cy + 6), (cx - 1, cy + 6), (cx - 10, cy + 46), (cx + 28, cy - 10),
            (cx + 6, cy - 10)]
    f = c.field(polygon(bolt))
    c.fill(f, cm(NAVY), grow=5)
    c.fill(f, vertical(cy - 46, cy + 46, cm(rgba("#FFF6A8")), cm(YELLOW)))


def icon_income(c, cx, cy, cm):
    coin(c, cx - 8, cy + 4, 36, cm, outline=4)
    arrow_up(c, cx + 32, cy - 14, 40, GREEN[1], cm, outline=4)


def price_button(icon, text, colours, enabled):
    c = Canvas(BUTTON_W, BUTTON_H)
    cm = same if enabled else disabled
    face_with_lip(c, lambda dy: rrect(8, 8 + dy, 232, 250 + dy, 38), colours, 12, 5, cm=cm)
    label(c, text, 120, 44, 36, edge=cm(NAVY))
    icon(c, 120, 118, cm)
    pill = c.field(rrect(26, 172, 214, 234, 31))
    c.fill(pill, with_alpha(cm(NAVY), 0.32))
    return c


# ------------------------------------------------------------------------------------------------- HUD


def money_panel():
    c = Canvas(400, 112)
    body = c.field(rrect(34, 16, 392, 96, 40))
    c.fill(body, NAVY_SOFT)
    c.fill(body, with_alpha(WHITE, 0.16), grow=0)
    c.fill(c.field(rrect(38, 20, 388, 92, 36)), with_alpha(NAVY, 0.35))
    coin(c, 56, 56, 46)
    return c


def level_panel():
    c = Canvas(360, 104)
    face_with_lip(c, lambda dy: rrect(8, 8 + dy, 352, 86 + dy, 39), BLUE, 9, 5)
    return c


def income_panel():
    c = Canvas(320, 88)
    body = c.field(rrect(26, 14, 312, 74, 30))
    c.fill(body, NAVY_SOFT)
    c.fill(c.field(rrect(30, 18, 308, 70, 26)), with_alpha(NAVY, 0.25))
    coin(c, 40, 44, 31)
    arrow_up(c, 62, 62, 24, GREEN[1], outline=3)
    return c


def progress_track():
    c = Canvas(760, 64)
    c.shape([rrect(6, 6, 754, 58, 26)], rgba("#26314F"), outline=NAVY, width=5)
    c.fill(c.field(rrect(14, 12, 746, 30, 9)), with_alpha(NAVY, 0.45))
    return c


def progress_fill():
    c = Canvas(760, 64)
    f = c.field(rrect(12, 12, 748, 52, 20))
    c.fill(f, linear(12, 0, 748, 0, [(0, rgba("#FFE14D")), (0.6, rgba("#FFB62E")), (1, rgba("#FF7A1F"))]))
    c.fill(c.field(rrect(22, 16, 738, 28, 6)), with_alpha(WHITE, 0.45))
    c.fill(c.field(rrect(14, 40, 746, 52, 6)), with_alpha(rgba("#C8500A"), 0.25))
    return c


def progress_handle():
    c = Canvas(112, 112)
    cx, cy = 56, 54
    c.shape([circle(cx, cy, 44)], vertical(10, 98, WHITE, rgba("#DDE6F0")), outline=NAVY, width=5,
            shadow=with_alpha(NAVY, 0.35), shadow_dy=5)
    c.fill(c.field(circle(cx, cy, 34)), vertical(20, 88, BLUE[0], BLUE[1]))
    # a boat with its stickman, seen from the side, on a wave
    hull = polygon([(cx - 27, cy + 2), (cx + 27, cy + 2), (cx + 17, cy + 18), (cx - 17, cy + 18)])
    man = [stroke([(cx, cy - 13), (cx, cy + 2)], 2.8),
           stroke([(cx - 10, cy - 4), (cx, cy - 9), (cx + 10, cy - 13)], 2.6), circle(cx, cy - 20, 7)]
    f = c.field(hull, *man)
    c.fill(f, NAVY, grow=3)
    c.fill(c.field(*man), WHITE)
    c.fill(c.field(hull), vertical(cy + 2, cy + 18, RED[0], RED[1]))
    wave = c.field(stroke([(cx - 30 + k * 2.5, cy + 25 + 2.2 * math.sin(k * 0.75)) for k in range(25)], 2.4))
    wave.clip(circle(cx, cy, 31))
    c.fill(wave, with_alpha(WHITE, 0.9))
    return c


DIAL_W, DIAL_H, DIAL_CX, DIAL_CY = 420, 300, 210, 214


def speedometer_dial():
    c = Canvas(DIAL_W, DIAL_H)
    cx, cy = DIAL_CX, DIAL_CY
    face = c.field(circle(cx, cy, 192))
    face.clip(rrect(0, 0, DIAL_W, 246, 0))
    plate = c.field(rrect(122, 224, 298, 292, 32))
    whole = face.copy().union(plate)
    c.fill(whole, NAVY, grow=5)
    c.fill(face, radial(cx, cy, 192, [(0, rgba("#3A4770")), (1, rgba("#222B47"))]))
    band = c.field(stroke(arc_points(cx, cy, 162, 162, 180, 0, 60), 15))
    c.fill(band, NAVY, grow=3)
    c.fill(band, angular(cx, cy, [(0, rgba("#4CD964")), (0.5, rgba("#FFD23F")), (1, rgba("#FF3B47"))]))
    ticks = []
    for k in range(11):
        a = math.radians(180 - 18 * k)
        r0, r1 = (116, 138) if k % 2 == 0 else (124, 138)
        ticks.append(stroke([(cx + math.cos(a) * r0, cy - math.sin(a) * r0),
                             (cx + math.cos(a) * r1, cy - math.sin(a) * r1)], 4.2 if k % 2 == 0 else 3))
    c.fill(c.field(*ticks), with_alpha(WHITE, 0.92))
    c.fill(plate, NAVY)
    c.fill(c.field(rrect(128, 230, 292, 286, 27)), vertical(230, 286, rgba("#3A4770"), rgba("#28324F")))
    return c


NEEDLE_W, NEEDLE_H, NEEDLE_PX, NEEDLE_PY = 56, 190, 28, 162


def speedometer_needle():
    c = Canvas(NEEDLE_W, NEEDLE_H)
    x, y = NEEDLE_PX, NEEDLE_PY
    body = polygon([(x - 12, y), (x - 3.5, 20), (x + 3.5, 20), (x + 12, y), (x + 6, y + 20), (x - 6, y + 20)])
    f = c.field(body, circle(x, y, 17))
    c.fill(f, NAVY, grow=4)
    shade = [(0, rgba("#FF7B83")), (0.5, SLASH), (1, rgba("#D42635"))]
    c.fill(c.field(body), linear(x - 12, 0, x + 12, 0, shade))
    c.shape([circle(x, y, 15)], rgba("#2B3556"), outline=NAVY, width=2)
    c.fill(c.field(circle(x, y, 6.5)), WHITE)
    return c


def round_button(colours, draw_icon):
    c = Canvas(140, 140)
    face_with_lip(c, lambda dy: circle(70, 64 + dy, 56), colours, 8, 5)
    draw_icon(c, 70, 64)
    return c


def settings_button():
    def icon(c, cx, cy):
        gear(c, cx, cy + 2, 38, NAVY)
        gear(c, cx, cy, 38, rgba("#5B6B88"))

    return round_button(SNOW, icon)


def switch(kind, on):
    def icon(c, cx, cy):
        s = 74
        make = speaker if kind == "sound" else phone
        f = make(c, cx + (6 if kind == "sound" and not on else 0), cy, s, WHITE, on)
        c.fill(f, with_alpha(NAVY, 0.35), dy=3)
        c.fill(f, WHITE if on else rgba("#5B6B88"))
        if not on:
            slash(c, cx, cy, s)

    return round_button(BLUE if on else GREY, icon)


# ----------------------------------------------------------------------------------- tutorial and finger

HAND_W, HAND_H, HAND_TIP = 220, 260, (96, 12)


def tutorial_hand(pressed):
    c = Canvas(HAND_W, HAND_H)
    tx, ty = HAND_TIP
    if pressed:
        for rr, a in ((30, 0.95), (46, 0.5)):
            ring = c.field(stroke(arc_points(tx, ty + 16, rr, rr * 0.55, 0, 360, 40), 3.2))
            c.fill(ring, with_alpha(NAVY, 0.4 * a), grow=2)
            c.fill(ring, with_alpha(WHITE, a))
    hand(c, tx, ty, 1.0, pressed, GLOVE)
    return c


FINGER_W, FINGER_H, FINGER_TIP = 160, 190, (70, 9)


def finger():
    c = Canvas(FINGER_W, FINGER_H)
    hand(c, FINGER_TIP[0], FINGER_TIP[1], 0.72, False, SKIN)
    return c


# ----------------------------------------------------------------------------------- win and lose panels


def win_background():
    w, h = 540, 960
    c = Canvas(w, h)
    cx, cy = w / 2, h * 0.42
    rays = 18
    sector = 2 * math.pi / rays
    a_col, b_col = rgba("#FFB22E"), rgba("#FFD35A")

    def paint(x, y):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        ang = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
        k = ang / sector
        frac = k - math.floor(k)
        edge = min(frac, 1 - frac) * sector * max(r, 1.0)  # pixels from the nearest ray border
        t = min(1.0, edge / 1.2)
        base = b_col if int(k) % 2 == 0 else a_col
        other = a_col if int(k) % 2 == 0 else b_col
        col = mix(mix(base, other, 0.5), base, t) if edge < 1.2 else base
        glow = max(0.0, 1.0 - r / 300.0)
        col = mix(col, rgba("#FFF8D6"), glow * glow)
        fade = min(1.0, r / 700.0)
        return mix(col, rgba("#F07B12"), fade * fade * 0.7)

    c.fill(c.field(rrect(0, 0, w, h, 0), margin=0), paint, grow=2)
    return c


def lose_background():
    w, h = 540, 960
    c = Canvas(w, h)
    c.fill(c.field(rrect(0, 0, w, h, 0), margin=0),
           radial(w / 2, h * 0.42, 620, [(0, rgba("#46557D")), (0.6, rgba("#27304D")), (1, rgba("#141A2E"))]),
           grow=2)
    return c


def win_rating():
    c = Canvas(780, 360)
    star(c, 200, 168, 84, True, 6)
    star(c, 580, 168, 84, True, 6)
    star(c, 390, 122, 108, True, 6)
    ribbon(c, 390, 270, 520, 92, rgba("#FF4F5A"), "YOU WIN!")
    return c


def lose_rating():
    c = Canvas(780, 360)
    star(c, 200, 168, 84, False, 6)
    star(c, 580, 168, 84, False, 6)
    star(c, 390, 122, 108, False, 6)
    ribbon(c, 390, 270, 520, 92, rgba("#6D7BA0"), "YOU LOSE")
    return c


def win_money():
    c = Canvas(560, 170)
    body = c.field(rrect(60, 28, 548, 142, 54))
    c.fill(body, NAVY, grow=5)
    c.fill(body, vertical(28, 142, rgba("#34406A"), rgba("#222B47")))
    c.fill(c.field(rrect(74, 38, 534, 76, 18)), with_alpha(WHITE, 0.08))
    coin(c, 82, 85, 64, outline=6)
    return c


def big_button(text, colours, icon):
    c = Canvas(460, 170)
    face_with_lip(c, lambda dy: rrect(10, 10 + dy, 450, 146 + dy, 56), colours, 14, 6)
    label(c, text, 196, 78, 58)
    icon(c, 378, 78)
    return c


def icon_next(c, cx, cy):
    tri = polygon([(cx - 18, cy - 28), (cx + 26, cy), (cx - 18, cy + 28)])
    f = c.field(tri)
    c.fill(f, NAVY, grow=6, dy=4)
    c.fill(f, NAVY, grow=6)
    c.fill(f, WHITE, grow=3)


def icon_retry(c, cx, cy):
    r, a_end = 25, 165.0
    loop = stroke(arc_points(cx, cy, r, r, 55, a_end - 360, 40), 6.5)
    a = math.radians(a_end)
    ex, ey = cx + r * math.cos(a), cy - r * math.sin(a)
    tx, ty = math.sin(a), math.cos(a)  # the way the line runs at its end (clockwise on screen)
    nx, ny = -ty, tx
    head = polygon([(ex + tx * 16, ey + ty * 16), (ex + nx * 14 - tx * 3, ey + ny * 14 - ty * 3),
                    (ex - nx * 14 - tx * 3, ey - ny * 14 - ty * 3)])
    f = c.field(loop, head)
    c.fill(f, NAVY, grow=6, dy=4)
    c.fill(f, NAVY, grow=6)
    c.fill(f, WHITE)


# ------------------------------------------------------------------------------------------ small pieces


def income_coin():
    c = Canvas(96, 96)
    coin(c, 48, 48, 40, outline=4)
    return c


def reward_glow():
    c = Canvas(256, 128)
    f = c.field(ellipse(128, 64, 64, 22), margin=48)
    c.glow(f, rgba("#FFF3C4"), 44, opacity=0.55)
    c.glow(f, rgba("#FFFFFF"), 16, opacity=0.6)
    return c


def black_fade():
    return Canvas(8, 8, background=rgba("#000000"))


def wheel_icon(level):
    c = Canvas(128, 128)
    r = 38 + (level - 1) * 2.6
    if level >= 9:
        halo = "#FFC300" if level == 9 else "#FFFFFF"
        c.glow(c.field(circle(64, 64, r), margin=16), with_alpha(rgba(halo), 0.75), 12)
    wheel(c, 64, 64, r, WHEEL_LEVELS[level - 1], outline=4)
    return c


# ------------------------------------------------------------------------------------------------- fx


def splash():
    c = Canvas(128, 128)
    cx, by = 64, 104
    drops = c.field(ellipse(cx, by + 4, 42, 11))
    for k, (ang, length, rr) in enumerate(((150, 50, 8.5), (122, 72, 10), (98, 86, 11.5), (78, 80, 10.5),
                                           (56, 66, 9.5), (32, 46, 8))):
        a = math.radians(ang)
        tip = (cx + math.cos(a) * length, by - math.sin(a) * length)
        root = (cx + math.cos(a) * 16, by - math.sin(a) * 12)
        drops.add(circle(tip[0], tip[1], rr))
        drops.add(polygon([root, (tip[0] + math.sin(a) * rr * 0.8, tip[1] + math.cos(a) * rr * 0.8),
                           (tip[0] - math.sin(a) * rr * 0.8, tip[1] - math.cos(a) * rr * 0.8)]))
    c.fill(drops, with_alpha(rgba("#9BE3FF"), 0.9), grow=3, soft=2)
    c.fill(drops, vertical(20, 116, WHITE, rgba("#DDF6FF")))
    for x, y, r in ((28, 40, 5), (104, 34, 4.5), (52, 16, 3.5), (84, 12, 4)):
        c.fill(c.field(circle(x, y, r)), with_alpha(WHITE, 0.95))
    return c


def wind_streak():
    c = Canvas(256, 48)
    top, bottom = [], []
    for k in range(33):
        t = k / 32
        x = 8 + t * 240
        half = 10.0 * math.sin(math.pi * t ** 0.8) ** 1.3 + 0.6
        top.append((x, 24 - half))
        bottom.append((x, 24 + half * 0.7))
    f = c.field(polygon(top + bottom[::-1]))

    def paint(x, y):
        t = (x - 8) / 240
        a = max(0.0, min(1.0, t / 0.65)) if t < 0.65 else max(0.0, (1 - t) / 0.35)
        return (1.0, 1.0, 1.0, 0.92 * a ** 0.8)

    c.fill(f, paint, soft=2.5)
    return c


def merge_sparkle():
    c = Canvas(128, 128)
    core = c.field(polygon(star_points(64, 64, 54, 10, 4)), margin=30)
    c.glow(core, with_alpha(rgba("#FFE066"), 0.85), 22)
    c.fill(core, vertical(10, 118, WHITE, rgba("#FFF6C2")))
    c.fill(c.field(circle(64, 64, 12)), WHITE, soft=3)
    small = c.field(polygon(star_points(100, 28, 17, 4, 4)), margin=14)
    c.glow(small, with_alpha(rgba("#FFE066"), 0.8), 8)
    c.fill(small, WHITE)
    return c


def emoji(kind):
    c = Canvas(128, 128)
    cx, cy, r = 64, 64, 54
    if kind == "angry":
        face = vertical(cy - r, cy + r, rgba("#FF9B6A"), rgba("#E8413C"))
    else:
        face = vertical(cy - r, cy + r, rgba("#FFEB70"), rgba("#FFB627"))
    c.shape([circle(cx, cy, r)], face, outline=NAVY, width=4.5)
    c.fill(c.field(ellipse(cx - 22, cy - 34, 14, 8)), with_alpha(WHITE, 0.55))
    mouth_dark = rgba("#8E2A3A")
    if kind == "happy":
        eyes = [stroke(arc_points(cx + dx, cy - 8, 11, 10, 20, 160, 10), 4.2) for dx in (-20, 20)]
        c.fill(c.field(*eyes), NAVY)
        smile = c.field(polygon([(cx - 30, cy + 10), (cx + 30, cy + 10)] +
                                arc_points(cx, cy + 10, 30, 28, 0, -180, 24)[1:-1]))
        c.fill(smile, NAVY, grow=3.5)
        c.fill(smile, mouth_dark)
        tongue = c.field(ellipse(cx, cy + 32, 15, 8))
        tongue.clip(circle(cx, cy + 10, 27))
        c.fill(tongue, rgba("#FF6F8E"))
        for dx in (-36, 36):
            c.fill(c.field(ellipse(cx + dx, cy + 10, 9, 5.5)), with_alpha(rgba("#FF6F8E"), 0.6), soft=2)
    elif kind == "angry":
        brows = c.field(stroke([(cx - 34, cy - 22), (cx - 10, cy - 12)], 4.5),
                        stroke([(cx + 34, cy - 22), (cx + 10, cy - 12)], 4.5))
        c.fill(brows, NAVY)
        eyes = c.field(ellipse(cx - 19, cy - 2, 6, 8), ellipse(cx + 19, cy - 2, 6, 8))
        c.fill(eyes, NAVY)
        frown = c.field(stroke(arc_points(cx, cy + 42, 20, 16, 30, 150, 12), 4.6))
        c.fill(frown, NAVY)
        vein = [stroke([(cx + 28, cy - 44), (cx + 34, cy - 38)], 2.6), stroke([(cx + 40, cy - 44),
                                                                              (cx + 34, cy - 38)], 2.6),
                stroke([(cx + 28, cy - 32), (cx + 34, cy - 38)], 2.6), stroke([(cx + 40, cy - 32),
                                                                              (cx + 34, cy - 38)], 2.6)]
        c.fill(c.field(*vein), rgba("#B3122A"))
    else:
        brows = c.field(stroke(arc_points(cx - 20, cy - 20, 11, 6, 30, 150, 8), 3.6),
                        stroke(arc_points(cx + 20, cy - 20, 11, 6, 30, 150, 8), 3.6))
        c.fill(brows, NAVY)
        for dx in (-20, 20):
            c.shape([ellipse(cx + dx, cy - 2, 11, 13)], WHITE, outline=NAVY, width=3)
            c.fill(c.field(circle(cx + dx, cy, 5.5)), NAVY)
        mouth = c.field(ellipse(cx, cy + 28, 10, 13))
        c.fill(mouth, NAVY, grow=3.5)
        c.fill(mouth, mouth_dark)
    return c


# ----------------------------------------------------------------------------------------------- table
# name, folder, maker, what it shows, pivot (x, y from the bottom-left, 0..1) when not the centre


def _pivot(px, py, w, h):
    return (round(px / w, 4), round(1 - py / h, 4))


def _price_buttons(word, icon, colours):
    title = word.capitalize()
    return [(f"Button{title}Enabled", "ui", lambda: price_button(icon, word, colours, True),
             f"{title} button, the player can pay", None),
            (f"Button{title}Disabled", "ui", lambda: price_button(icon, word, colours, False),
             f"{title} button, greyed out", None)]


ASSETS = _price_buttons("ADD", icon_add, GREEN) + _price_buttons("MERGE", icon_merge, PURPLE) + \
    _price_buttons("SPEED", icon_speed, RED) + _price_buttons("INCOME", icon_income, BLUE) + [
    ("MoneyPanel", "ui", money_panel, "money text plate with a coin", None),
    ("LevelPanel", "ui", level_panel, "level text plate", None),
    ("IncomePanel", "ui", income_panel, "income-per-second text plate", None),
    ("ProgressTrack", "ui", progress_track, "race progress bar background", None),
    ("ProgressFill", "ui", progress_fill, "race progress bar fill (filled image)", None),
    ("ProgressHandle", "ui", progress_handle, "progress bar handle: the player's boat", None),
    ("SpeedometerDial", "ui", speedometer_dial, "speedometer dial with its number plate",
     _pivot(DIAL_CX, DIAL_CY, DIAL_W, DIAL_H)),
    ("SpeedometerNeedle", "ui", speedometer_needle, "speedometer needle, pointing up",
     _pivot(NEEDLE_PX, NEEDLE_PY, NEEDLE_W, NEEDLE_H)),
    ("SettingsButton", "ui", settings_button, "settings button (gear)", None),
    ("SoundOn", "ui", lambda: switch("sound", True), "sound switch on", None),
    ("SoundOff", "ui", lambda: switch("sound", False), "sound switch off", None),
    ("VibrationOn", "ui", lambda: switch("vibration", True), "vibration switch on", None),
    ("VibrationOff", "ui", lambda: switch("vibration", False), "vibration switch off", None),
    ("TutorialHandOpen", "ui", lambda: tutorial_hand(False), "tutorial hand, raised",
     _pivot(HAND_TIP[0], HAND_TIP[1], HAND_W, HAND_H)),
    ("TutorialHandPressed", "ui", lambda: tutorial_hand(True), "tutorial hand, tapping",
     _pivot(HAND_TIP[0], HAND_TIP[1], HAND_W, HAND_H)),
    ("Finger", "ui", finger, "finger that follows the touch",
     _pivot(FINGER_TIP[0], FINGER_TIP[1], FINGER_W, FINGER_H)),
    ("WinBackground", "ui", win_background, "win panel background (sunburst), stretched full screen", None),
    ("LoseBackground", "ui", lose_background, "lose panel background, stretched full screen", None),
    ("WinRating", "ui", win_rating, "three gold stars over a YOU WIN! ribbon", None),
    ("LoseRating", "ui", lose_rating, "three empty stars over a YOU LOSE ribbon", None),
    ("WinMoney", "ui", win_money, "reward money plate with a big coin", None),
    ("ButtonNext", "ui", lambda: big_button("NEXT", GREEN, icon_next), "Next button", None),
    ("ButtonRetry", "ui", lambda: big_button("RETRY", ORANGE, icon_retry), "Retry button", None),
    ("IncomeCoin", "ui", income_coin, "small coin icon (rising income icon)", None),
    ("RewardGlow", "ui", reward_glow, "soft glow behind a flying reward text", None),
    ("BlackFade", "ui", black_fade, "opaque black, stretched full screen for the fade", None),
] + [
    (f"WheelLevel{lv:02d}", "ui/wheels", (lambda lv=lv: wheel_icon(lv)), f"wheel of level {lv}", None)
    for lv in range(1, 11)
] + [
    ("Splash", "fx", splash, "water splash", None),
    ("WindStreak", "fx", wind_streak, "wind streak: bright head at the right, fading tail to the left",
     None),
    ("MergeSparkle", "fx", merge_sparkle, "merge sparkle", None),
    ("EmojiHappy", "fx", lambda: emoji("happy"), "happy face reaction", None),
    ("EmojiAngry", "fx", lambda: emoji("angry"), "angry face reaction", None),
    ("EmojiSurprised", "fx", lambda: emoji("surprised"), "surprised face reaction", None),
]

GUID_NAMESPACE = uuid.UUID("6f1c2d4e-7a3b-4c5d-9e8f-0a1b2c3d4e5f")


def guid_for(content_path):
    """Stable per file: regenerating never changes an asset's identity."""
    return str(uuid.uuid5(GUID_NAMESPACE, content_path))


def sprite_json(content_path, texture, pivot):
    doc = {"$type": "engine.Sprite", "$guid": guid_for(content_path), "texture": texture}
    if pivot is not None:
        doc["pivot"] = list(pivot)
    return "// Generated by tools/artgen/make_art.py; edit the script, not this file.\n" + \
        json.dumps(doc, indent=4) + "\n"


def build(index, content_root):
    name, folder, make, _, pivot = ASSETS[index]
    canvas = make()
    rel = f"art/{folder}/{name}"
    os.makedirs(os.path.join(content_root, "art", folder), exist_ok=True)
    canvas.save_png(os.path.join(content_root, rel + ".png"))
    with open(os.path.join(content_root, rel + ".asset.json"), "w", encoding="utf-8") as fh:
        fh.write(sprite_json(rel + ".asset.json", rel + ".png", pivot))
    return rel, canvas.w, canvas.h


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.normpath(os.path.join(here, "..", "..", "content")),
                        help="content folder to write into (default: the repository's content/)")
    parser.add_argument("--sheet", help="also write a review sheet PNG to this path")
    parser.add_argument("--only", help="only the pictures whose name contains this text")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    indices = [i for i, a in enumerate(ASSETS) if not args.only or args.only in a[0]]
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(build, indices, [args.content] * len(indices)))
    for (rel, w, h), i in zip(results, indices):
        print(f"{rel}.png  {w}x{h}  {ASSETS[i][3]}")
    if args.sheet:
        import review_sheet
        review_sheet.write(args.sheet, args.content, [(a[0], a[1]) for a in ASSETS])
        print(f"sheet: {args.sheet}")


if __name__ == "__main__":
    main()
