#!/usr/bin/env python3
"""Draws Graphshow's icon and logo as XPM text images (run it again after a change)."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# 5x7 capitals for the logo's title.
GLYPHS = {
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    ' ': ["00000"] * 7,
}


def write_xpm(name, rows, palette):
    with open(os.path.join(HERE, name + ".xpm"), "w") as out:
        out.write("/* XPM */\nstatic const char* %s[] = {\n" % name.replace("-", "_"))
        out.write('"%d %d %d 1",\n' % (len(rows[0]), len(rows), len(palette)))
        for key, colour in palette.items():
            out.write('"%s c %s",\n' % (key, colour))
        out.write(",\n".join('"%s"' % "".join(r) for r in rows))
        out.write("\n};\n")


def trace(rows, f, colour, x0, x1, y_mid, amplitude):
    previous = None
    for x in range(x0, x1):
        y = int(round(y_mid - amplitude * f((x - x0) / (x1 - x0))))
        lo, hi = (y, y) if previous is None else (min(previous, y), max(previous, y))
        for yy in range(lo, hi + 1):
            if 0 <= yy < len(rows):
                rows[yy][x] = colour
        previous = y


def icon():
    size = 32
    rows = [["w"] * size for _ in range(size)]
    for i in range(size):
        rows[0][i] = rows[size - 1][i] = rows[i][0] = rows[i][size - 1] = "k"
    for x in range(2, size - 2, 6):
        for y in range(2, size - 2):
            rows[y][x] = "g"
    trace(rows, lambda t: math.sin(2 * math.pi * t), "b", 2, size - 2, 16, 10)
    trace(rows, lambda t: math.cos(2 * math.pi * t), "r", 2, size - 2, 16, 10)
    write_xpm("graphshow-icon", rows, {"w": "#FFFFFF", "k": "#000000", "g": "#C0C0C0",
                                       "b": "#0000C0", "r": "#C00000"})


def logo():
    width, height = 320, 93
    rows = [["n"] * width for _ in range(height)]
    for x in range(0, width, 16):
        for y in range(height):
            rows[y][x] = "d"
    for y in range(0, height, 16):
        for x in range(width):
            rows[y][x] = "d"
    trace(rows, lambda t: math.sin(6 * math.pi * t), "y", 0, width, 62, 22)
    trace(rows, lambda t: math.sin(6 * math.pi * t - 2.1), "c", 0, width, 62, 22)
    trace(rows, lambda t: math.sin(6 * math.pi * t + 2.1), "m", 0, width, 62, 22)
    x = 14
    for letter in "GRAPHSHOW":
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for dy in range(3):
                        for dx in range(3):
                            rows[8 + gy * 3 + dy][x + gx * 3 + dx] = "w"
        x += 18
    write_xpm("graphshow-logo", rows, {"n": "#102040", "d": "#1E3A66", "y": "#FFD040",
                                       "c": "#40D0FF", "m": "#FF6080", "w": "#FFFFFF"})


if __name__ == "__main__":
    icon()
    logo()
