"""Review sheet for the art: three mock screens at 540 x 960 (the race, the win panel, the lose panel; the
smallest screen the art must read on) and every picture at its own size on a checkerboard."""

import os

from raster import Canvas, circle, polygon, rgba, rrect, stroke, vertical, with_alpha
from strokefont import text_strokes

NAVY = rgba("#1D2540")
WHITE = rgba("#FFFFFF")


def _text(c, text, x, y, h, align="center", colour=WHITE):
    prims, _ = text_strokes(text, x, y, h, weight=0.22, align=align)
    f = c.field(*prims)
    c.fill(f, NAVY, grow=max(1.5, h * 0.1))
    c.fill(f, colour)


def _put(c, pic, cx, cy, scale=0.5, opacity=1.0, pivot=(0.5, 0.5)):
    """Places a picture (reference pixels) scaled for the mock, its pivot at (cx, cy) of the mock."""
    w, h = max(1, round(pic.w * scale)), max(1, round(pic.h * scale))
    small = pic.resized(w, h) if (w, h) != (pic.w, pic.h) else pic
    c.blit(small, int(round(cx - w * pivot[0])), int(round(cy - h * (1 - pivot[1]))), opacity)


def _race(p):
    c = Canvas(540, 960)
    c.fill(c.field(rrect(0, 0, 540, 960, 0), margin=0), vertical(0, 960, rgba("#7FD8FF"), rgba("#1E86D6")),
           grow=2)
    for k in range(9):  # water ripples
        y = 330 + k * 55
        c.fill(c.field(stroke([(40 + (k * 67) % 300, y), (130 + (k * 67) % 300, y)], 2.5)),
               with_alpha(WHITE, 0.35))
    # rivals and the player's boat (3D in the game: flat stand-ins here)
    for x, y, s, n in ((150, 360, 0.6, "3"), (390, 300, 0.5, "2"), (270, 520, 1.0, "")):
        hull = polygon([(x - 60 * s, y), (x + 60 * s, y), (x + 40 * s, y + 30 * s), (x - 40 * s, y + 30 * s)])
        f = c.field(hull, circle(x, y - 48 * s, 12 * s), stroke([(x, y - 36 * s), (x, y)], 4 * s))
        c.fill(f, NAVY, grow=3)
        c.fill(f, rgba("#FF4F5A") if n == "" else rgba("#FFFFFF"))
        if n:
            _text(c, n, x, y - 80 * s, 22)
    _put(c, p["WheelLevel03"], 222, 600, 0.45)
    _put(c, p["WheelLevel03"], 270, 600, 0.45)
    _put(c, p["WheelLevel05"], 318, 600, 0.45)
    _put(c, p["MergeSparkle"], 300, 580, 0.5)
    _put(c, p["Splash"], 200, 545, 0.6)
    _put(c, p["WindStreak"], 370, 500, 0.6)
    _put(c, p["EmojiSurprised"], 390, 250, 0.5)
    # top bar
    _put(c, p["MoneyPanel"], 112, 48)
    _text(c, "$1.5K", 130, 48, 20, align="left")
    _put(c, p["LevelPanel"], 300, 46)
    _text(c, "LEVEL 07", 300, 44, 17)
    _put(c, p["SettingsButton"], 498, 46)
    _put(c, p["SoundOn"], 498, 106)
    _put(c, p["VibrationOff"], 498, 166)
    _put(c, p["ProgressTrack"], 270, 112)
    fill = p["ProgressFill"]
    part = Canvas(int(fill.w * 0.62), fill.h)
    part.blit(fill, 0, 0)
    _put(c, part, 270 - 190 + part.w * 0.25, 112)
    _put(c, p["ProgressHandle"], 270 - 190 + part.w * 0.5, 112)
    _text(c, "4TH", 270 - 190 + part.w * 0.5, 148, 15)
    # reward over the race
    _put(c, p["RewardGlow"], 150, 300)
    _text(c, "+$50", 150, 300, 22, colour=rgba("#FFE24D"))
    # speedometer, income and the buttons
    _put(c, p["SpeedometerDial"], 270, 712, pivot=(0.5, 0.2867))
    _put(c, p["SpeedometerNeedle"], 270, 712, pivot=(0.5, 0.1474))
    _text(c, "42", 270, 734, 18)
    _put(c, p["IncomePanel"], 270, 790)
    _text(c, "+$12/S", 290, 790, 15)
    for k, name in enumerate(("ButtonAddEnabled", "ButtonMergeDisabled", "ButtonSpeedEnabled",
                              "ButtonIncomeEnabled")):
        x, top = 72 + k * 132, 818
        _put(c, p[name], x, top + 67.5)
        _text(c, "$25" if k != 1 else "$1.2K", x, top + 101.5, 15)
    _put(c, p["IncomeCoin"], 468, 770, 0.5, opacity=0.8)
    _put(c, p["TutorialHandPressed"], 82, 860, pivot=(0.4364, 0.9538))
    _put(c, p["Finger"], 420, 420, pivot=(0.4375, 0.9526))
    return c


def _panel(p, race, won):
    c = Canvas(540, 960)
    c.blit(race, 0, 0)
    _put(c, p["WinBackground" if won else "LoseBackground"], 270, 480, 1.0, opacity=0.5)
    _put(c, p["WinRating" if won else "LoseRating"], 270, 330)
    if won:
        _put(c, p["WinMoney"], 270, 480)
        _text(c, "250", 300, 480, 32)
    _put(c, p["ButtonNext" if won else "ButtonRetry"], 270, 640)
    return c


def _checker(w, h):
    c = Canvas(w, h)
    dark, light = rgba("#8C96A8"), rgba("#A9B2C2")
    for y in range(h):
        for x in range(w):
            r, g, b, _ = dark if (x // 16 + y // 16) % 2 == 0 else light
            i = y * w + x
            c.r[i], c.g[i], c.b[i], c.a[i] = r, g, b, 1.0
    return c


def write(path, content_root, items):
    from raster import read_png

    pics = {name: read_png(os.path.join(content_root, "art", folder, name + ".png"))
            for name, folder in items}
    race = _race(pics)
    mocks = [race, _panel(pics, race, True), _panel(pics, race, False)]
    # shelf packing of every picture at its own size
    grid_w = 1700
    x = y = 0
    shelf = 0
    places = []
    for name, _ in items:
        pic = pics[name]
        w, h = pic.w, pic.h
        if name.endswith("Background"):
            w, h = pic.w // 2, pic.h // 2
        if x + w > grid_w:
            x, y, shelf = 0, y + shelf + 16, 0
        places.append((name, x, y, w, h))
        x += w + 16
        shelf = max(shelf, h)
    grid_h = y + shelf
    W = 3 * 540 + 4 * 24 + grid_w
    H = max(960, grid_h) + 48
    sheet = Canvas(W, H, background=rgba("#39404F"))
    for k, m in enumerate(mocks):
        sheet.blit(m, 24 + k * (540 + 24), 24)
    gx = 3 * (540 + 24) + 24
    for name, px, py, w, h in places:
        cell = _checker(w, h)
        pic = pics[name]
        cell.blit(pic.resized(w, h) if (w, h) != (pic.w, pic.h) else pic, 0, 0)
        sheet.blit(cell, gx + px, 24 + py)
    sheet.save_png(path, bleed=False)

