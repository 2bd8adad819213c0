"""A rounded, bold stroke font for the labels baked into the art (capitals, digits, a few signs).

Each glyph is a set of centre lines in a unit box (x right, y up, cap height 1) drawn with round caps, so
the letters come out as the thick, friendly display type of casual games. Arcs are polylines.
"""

import math

from raster import stroke


def _arc(cx, cy, rx, ry, a0, a1, steps=None):
    if steps is None:
        steps = max(4, int(abs(a1 - a0) / 12))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / steps))) for k in range(steps + 1)]


# advance width (of the centre lines), strokes
GLYPHS = {
    " ": (0.34, []),
    "A": (0.72, [[(0, 0), (0.36, 1), (0.72, 0)], [(0.16, 0.34), (0.56, 0.34)]]),
    "B": (0.6, [[(0.3, 0.52), (0, 0.52), (0, 1), (0.3, 1)] + _arc(0.3, 0.76, 0.24, 0.24, 90, -90),
                [(0, 0.52), (0, 0), (0.33, 0)] + _arc(0.33, 0.26, 0.27, 0.26, -90, 90)]),
    "C": (0.78, [_arc(0.45, 0.5, 0.45, 0.5, 48, 312)]),
    "D": (0.74, [[(0.26, 0), (0, 0), (0, 1), (0.26, 1)] + _arc(0.26, 0.5, 0.48, 0.5, 90, -90)]),
    "E": (0.58, [[(0.58, 1), (0, 1), (0, 0), (0.58, 0)], [(0, 0.5), (0.46, 0.5)]]),
    "F": (0.56, [[(0.56, 1), (0, 1), (0, 0)], [(0, 0.5), (0.44, 0.5)]]),
    "G": (0.88, [_arc(0.45, 0.5, 0.45, 0.5, 50, 360) + [(0.48, 0.5)]]),
    "H": (0.66, [[(0, 0), (0, 1)], [(0.66, 0), (0.66, 1)], [(0, 0.5), (0.66, 0.5)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "K": (0.62, [[(0, 0), (0, 1)], [(0.62, 1), (0, 0.38)], [(0.2, 0.58), (0.64, 0)]]),
    "L": (0.54, [[(0, 1), (0, 0), (0.54, 0)]]),
    "M": (0.84, [[(0, 0), (0, 1), (0.42, 0.36), (0.84, 1), (0.84, 0)]]),
    "N": (0.68, [[(0, 0), (0, 1), (0.68, 0), (0.68, 1)]]),
    "O": (0.9, [_arc(0.45, 0.5, 0.45, 0.5, 0, 360, 36)]),
    "P": (0.6, [[(0, 0), (0, 1), (0.3, 1)] + _arc(0.3, 0.72, 0.28, 0.28, 90, -90) + [(0, 0.44)]]),
    "R": (0.64, [[(0, 0), (0, 1), (0.3, 1)] + _arc(0.3, 0.72, 0.28, 0.28, 90, -90) + [(0, 0.44)],
                 [(0.26, 0.44), (0.64, 0)]]),
    "S": (0.62, [_arc(0.31, 0.75, 0.3, 0.25, 25, 270) + _arc(0.31, 0.25, 0.31, 0.25, 90, -155)]),
    "T": (0.68, [[(0, 1), (0.68, 1)], [(0.34, 1), (0.34, 0)]]),
    "U": (0.68, [[(0, 1), (0, 0.36)] + _arc(0.34, 0.36, 0.34, 0.36, 180, 360) + [(0.68, 1)]]),
    "V": (0.72, [[(0, 1), (0.36, 0), (0.72, 1)]]),
    "W": (0.98, [[(0, 1), (0.24, 0), (0.49, 0.68), (0.74, 0), (0.98, 1)]]),
    "X": (0.68, [[(0, 0), (0.68, 1)], [(0, 1), (0.68, 0)]]),
    "Y": (0.72, [[(0, 1), (0.36, 0.5), (0.72, 1)], [(0.36, 0.5), (0.36, 0)]]),
    "0": (0.62, [_arc(0.31, 0.5, 0.31, 0.5, 0, 360, 32)]),
    "1": (0.3, [[(0.0, 0.78), (0.3, 1), (0.3, 0)]]),
    "2": (0.62, [_arc(0.31, 0.69, 0.31, 0.31, 160, -30) + [(0, 0), (0.62, 0)]]),
    "3": (0.6, [_arc(0.28, 0.75, 0.28, 0.25, 150, -90) + _arc(0.28, 0.27, 0.32, 0.27, 90, -150)]),
    "4": (0.66, [[(0.5, 0), (0.5, 1), (0, 0.3), (0.66, 0.3)]]),
    "5": (0.62, [[(0.58, 1), (0.06, 1), (0.02, 0.57)] + _arc(0.3, 0.32, 0.32, 0.32, 122, -150)]),
    "6": (0.62, [[(0.52, 1), (0.05, 0.4)], _arc(0.31, 0.31, 0.31, 0.31, 0, 360, 28)]),
    "7": (0.62, [[(0, 1), (0.62, 1), (0.2, 0)]]),
    "8": (0.62, [_arc(0.31, 0.76, 0.25, 0.24, 0, 360, 24), _arc(0.31, 0.27, 0.31, 0.27, 0, 360, 28)]),
    "9": (0.62, [_arc(0.31, 0.69, 0.31, 0.31, 0, 360, 28), [(0.62, 0.68), (0.14, 0)]]),
    "$": (0.62, [_arc(0.31, 0.72, 0.3, 0.2, 25, 270) + _arc(0.31, 0.3, 0.31, 0.2, 90, -155),
                 [(0.31, 1.08), (0.31, -0.08)]]),
    ".": (0.0, [[(0, 0)]]),
    "!": (0.0, [[(0, 1), (0, 0.36)], [(0, 0)]]),
    "/": (0.46, [[(0, -0.05), (0.46, 1.05)]]),
    "+": (0.56, [[(0, 0.5), (0.56, 0.5)], [(0.28, 0.22), (0.28, 0.78)]]),
    "?": (0.56, [_arc(0.28, 0.72, 0.28, 0.28, 160, -60) + [(0.28, 0.36)], [(0.28, 0)]]),
}


def text_strokes(text, x, y, height, weight=0.24, spacing=0.1, align="center"):
    """Stroke primitives of `text` whose letters fill `height` pixels (stroke included); (x, y) is the
    anchor: the middle of the line's left end, centre or right end per `align`. Returns (prims, width)."""
    radius = height * weight * 0.5
    body = height - 2 * radius  # height of the centre lines
    gap = height * spacing
    advances = []
    for ch in text:
        if ch not in GLYPHS:
            raise KeyError(f"the stroke font has no glyph for {ch!r}")
        advances.append(GLYPHS[ch][0] * body)
    width = sum(advances) + len(text) * 2 * radius + (len(text) - 1) * gap
    left = x - width * (0.5 if align == "center" else 1.0 if align == "right" else 0.0)
    baseline = y + body * 0.5
    prims = []
    pen = left + radius
    for ch, adv in zip(text, advances):
        for line in GLYPHS[ch][1]:
            pts = [(pen + gx * body, baseline - gy * body) for gx, gy in line]
            prims.append(stroke(pts, radius))
        pen += adv + 2 * radius + gap
    return prims, width
