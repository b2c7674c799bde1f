#!/usr/bin/env python3
"""Draws the library's cursors and bitmaps as XPM text images.

Run once after changing a drawing; the .xpm files it writes under
resources/images/ are committed and compiled into the library by wmrc.
"""
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def shape(self, inside, fill, outline, box=None):
        """Fills the pixels for which inside(x, y) holds; pixels of the shape with a
        4-neighbour outside it become the outline colour."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        mask = {(x, y) for y in range(y0, y1) for x in range(x0, x1) if inside(x + 0.5, y + 0.5)}
        for (x, y) in mask:
            edge = any((x + dx, y + dy) not in mask for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            self.set(x, y, outline if edge else fill)

    def stroke(self, points, colour, halo=None):
        """A one-pixel polyline, optionally surrounded by a one-pixel halo."""
        path = []
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            steps = max(abs(bx - ax), abs(by - ay), 1)
            for i in range(steps + 1):
                path.append((round(ax + (bx - ax) * i / steps), round(ay + (by - ay) * i / steps)))
        if halo is not None:
            for (x, y) in path:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if 0 <= x + dx < self.width and 0 <= y + dy < self.height \
                                and self.get(x + dx, y + dy) != colour:
                            self.set(x + dx, y + dy, halo)
        for (x, y) in path:
            self.set(x, y, colour)


def capsule(ax, ay, bx, by, r):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def write_xpm(name, canvas, palette, hotspot=None):
    keys = {}
    chars = "#.oabcdefghijklmnpqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    for colour in palette:
        keys[colour] = chars[len(keys)] if colour != "None" else " "
    header = f"{canvas.width} {canvas.height} {len(palette)} 1"
    if hotspot:
        header += f" {hotspot[0]} {hotspot[1]}"
    lines = ["/* XPM */", f"static const char* {name.lower()}[] = {{", f'"{header}",']
    for colour in palette:
        lines.append(f'"{keys[colour]} c {colour}",')
    for row in canvas.pixels:
        lines.append('"' + "".join(keys[c] for c in row) + '",')
    lines.append("};")
    with open(os.path.join(OUT, name.lower() + ".xpm"), "w") as f:
        f.write("\n".join(lines) + "\n")


B, W, T = "#000000", "#FFFFFF", "None"
CURSOR_PALETTE = [T, B, W]


def hand_open():
    c = Canvas(32, 32, T)
    c.shape(rounded_rect(8, 14, 24, 29, 4), W, B)
    for x, top in ((10, 5), (14, 3), (18, 4), (22, 7)):
        c.shape(capsule(x, top + 2, x, 17, 2.1), W, B)
    c.shape(capsule(5, 13, 10, 22, 2.1), W, B)
    c.shape(rounded_rect(9, 17, 23, 28, 3), W, W)  # palm face drawn over finger roots
    c.stroke([(9, 18), (9, 26)], B)
    return c


def hand_close():
    c = Canvas(32, 32, T)
    c.shape(rounded_rect(8, 12, 24, 27, 4), W, B)
    for x in (10, 14, 18, 22):
        c.shape(capsule(x, 12, x, 14, 2.1), W, B)
    c.shape(capsule(7, 18, 14, 20, 2.1), W, B)
    return c


def hand_point():
    c = Canvas(32, 32, T)
    c.shape(rounded_rect(8, 15, 24, 29, 4), W, B)
    for x in (17, 21):
        c.shape(capsule(x, 15, x, 17, 2.1), W, B)
    c.shape(capsule(12, 3, 12, 17, 2.1), W, B)
    c.shape(capsule(5, 15, 10, 22, 2.1), W, B)
    return c


def aperture(vertical):
    c = Canvas(32, 32, T)
    def pt(x, y):
        return (y, x) if vertical else (x, y)
    c.stroke([pt(3, 16), pt(28, 16)], B, W)
    for bar in (12, 19):
        c.stroke([pt(bar, 8), pt(bar, 24)], B, W)
    for tip, sign in ((3, 1), (28, -1)):
        c.stroke([pt(tip + 4 * sign, 12), pt(tip, 16), pt(tip + 4 * sign, 20)], B, W)
    return c


# 5 x 5 letters for the marker glyphs.
LETTERS = {
    "X": ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#.."],
}

YELLOW = "#FFFF00"  # transparent colour of the marker sheet
MARKER_PALETTE = [YELLOW, B, W, "#0000C0", "#C00000", "#008000"]
X_COLOUR, O_COLOUR, T_COLOUR = "#0000C0", "#C00000", "#008000"


def letter(c, ch, x0, y0, colour):
    for j, row in enumerate(LETTERS[ch]):
        for i, v in enumerate(row):
            if v == "#":
                c.set(x0 + i, y0 + j, colour)


def marker_cell(c, cell, kind, ch, colour):
    x0 = cell * 16
    box = (x0, 0, x0 + 16, 16)
    if kind == "down":   # flag hanging from the top edge, point downwards
        shape = polygon([(x0 + 2, 0), (x0 + 14, 0), (x0 + 14, 10), (x0 + 8, 16), (x0 + 2, 10)])
        c.shape(shape, colour, B, box)
        letter(c, ch, x0 + 6, 3, W)
    elif kind == "up":   # flag standing on the bottom edge, point upwards
        shape = polygon([(x0 + 8, 0), (x0 + 14, 6), (x0 + 14, 16), (x0 + 2, 16), (x0 + 2, 6)])
        c.shape(shape, colour, B, box)
        letter(c, ch, x0 + 6, 8, W)
    elif kind in ("right", "left"):
        if kind == "right":
            shape = polygon([(x0 + 1, 2), (x0 + 9, 2), (x0 + 15, 8), (x0 + 9, 14), (x0 + 1, 14)])
            lx = x0 + 3
        else:
            shape = polygon([(x0 + 15, 2), (x0 + 7, 2), (x0 + 1, 8), (x0 + 7, 14), (x0 + 15, 14)])
            lx = x0 + 8
        c.shape(shape, colour, B, box)
        letter(c, ch, lx, 6, W)


def double_arrow(c, cell, right):
    x0 = cell * 16
    box = (x0, 0, x0 + 16, 16)
    for top, colour in ((0, X_COLOUR), (8, O_COLOUR)):
        if right:
            pts = [(x0 + 1, top), (x0 + 9, top), (x0 + 15, top + 4), (x0 + 9, top + 8), (x0 + 1, top + 8)]
        else:
            pts = [(x0 + 15, top), (x0 + 7, top), (x0 + 1, top + 4), (x0 + 7, top + 8), (x0 + 15, top + 8)]
        c.shape(polygon(pts), colour, B, box)


def graph_markers():
    c = Canvas(16 * 11, 16, YELLOW)
    marker_cell(c, 0, "down", "X", X_COLOUR)
    marker_cell(c, 1, "down", "O", O_COLOUR)
    marker_cell(c, 2, "down", "T", T_COLOUR)
    marker_cell(c, 3, "right", "O", O_COLOUR)
    marker_cell(c, 4, "left", "X", X_COLOUR)
    double_arrow(c, 5, True)
    double_arrow(c, 6, False)
    marker_cell(c, 7, "up", "X", X_COLOUR)
    marker_cell(c, 8, "up", "O", O_COLOUR)
    marker_cell(c, 9, "right", "X", X_COLOUR)
    marker_cell(c, 10, "left", "O", O_COLOUR)
    return c


PRINT_PALETTE = [W, "#C8C8C8", "#203080", "#C04020", "#808080"]


def print_header():
    """A banner for printed sheets: a framed trace of a decaying fault current."""
    c = Canvas(192, 48, W)
    grey, blue, red, frame = PRINT_PALETTE[1:]
    for x in range(4, 188, 12):
        for y in range(4, 44):
            c.set(x, y, grey)
    for y in range(4, 44, 8):
        for x in range(4, 188):
            c.set(x, y, grey)
    points = []
    for x in range(4, 188):
        t = (x - 4) / 184.0
        amplitude = 4 + 14 * math.exp(-3.0 * max(0.0, t - 0.3)) * (1 if t > 0.3 else 0.3)
        points.append((x, round(24 - amplitude * math.sin(2 * math.pi * 6 * t))))
    c.stroke(points, blue)
    c.stroke([(60, 6), (60, 42)], red)
    c.stroke([(4, 3), (187, 3), (187, 44), (4, 44), (4, 3)], frame)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    write_xpm("HAND_OPEN", hand_open(), CURSOR_PALETTE, (15, 15))
    write_xpm("HAND_CLOSE", hand_close(), CURSOR_PALETTE, (15, 18))
    write_xpm("HAND_POINT", hand_point(), CURSOR_PALETTE, (12, 1))
    write_xpm("HORZ_APERTURE", aperture(False), CURSOR_PALETTE, (16, 16))
    write_xpm("VERT_APERTURE", aperture(True), CURSOR_PALETTE, (16, 16))
    write_xpm("GRAPH_MARKERS", graph_markers(), MARKER_PALETTE)
    write_xpm("QUORVAN_PRINTPRE", print_header(), PRINT_PALETTE)
    return 0


if __name__ == "__main__":
    sys.exit(main())
