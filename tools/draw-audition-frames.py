#!/usr/bin/env python3
# Draws the sound test's two small animations as numbered PNG frames
# (Resource/images/uikit/audition_*): tools/draw-audition-frames.py Resource/images/uikit
import math, struct, zlib, os, sys

SIZE = 48
UNIT = 24 / SIZE  # shapes are drawn on a 24-unit grid
SS = 4  # subsamples per pixel side

def png(path, pixels):
    raw = b''.join(b'\x00' + bytes(v for px in row for v in px) for row in pixels)
    def chunk(tag, data):
        c = struct.pack('>I', len(data)) + tag + data
        return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def render(layers):
    # layers: list of (colour (r,g,b), alpha 0..1, inside(x, y) -> bool), painted in order
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = 0.0
            a = 0.0
            for (col, alpha, inside) in layers:
                n = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((px + (sx + 0.5) / SS) * UNIT, (py + (sy + 0.5) / SS) * UNIT):
                            n += 1
                cov = alpha * n / (SS * SS)
                if cov <= 0:
                    continue
                # "over" compositing with premultiplied sums
                r = col[0] * cov + r * (1 - cov)
                g = col[1] * cov + g * (1 - cov)
                b = col[2] * cov + b * (1 - cov)
                a = cov + a * (1 - cov)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows

C = 12.0

def disc(radius):
    return lambda x, y: (x - C) ** 2 + (y - C) ** 2 <= radius ** 2

def ring(radius, width):
    return lambda x, y: abs(math.hypot(x - C, y - C) - radius) <= width / 2

RED = (229, 57, 53)
BLUE = (47, 111, 222)

def recording(folder):
    # A red dot with a ring that widens and fades.
    rings = [(6.5, 0.9), (8.0, 0.6), (9.5, 0.35), (11.0, 0.15)]
    for i, (radius, alpha) in enumerate(rings):
        png(os.path.join(folder, 'buy%d.png' % i), render([(RED, alpha, ring(radius, 1.6)), (RED, 1.0, disc(5.0))]))

def speaker(x, y):
    # box and cone of a loudspeaker, left of the centre
    if 3.5 <= x <= 7.5 and 9.0 <= y <= 15.0:
        return True
    if 7.5 <= x <= 12.0:
        half = 3.0 + (x - 7.5) * (6.0 / 4.5)
        return abs(y - C) <= half
    return False

def wave(radius):
    return lambda x, y: x > 13.0 and abs(math.atan2(y - C, x - 11.0)) < 0.8 and \
        abs(math.hypot(x - 11.0, y - C) - radius) <= 0.8

def listening(folder):
    # A loudspeaker sending out none to three waves.
    radii = [4.0, 7.0, 10.0]
    for i in range(4):
        layers = [(BLUE, 1.0, speaker)] + [(BLUE, 1.0, wave(r)) for r in radii[:i]]
        png(os.path.join(folder, 'buy%d.png' % i), render(layers))

base = sys.argv[1]
for name, draw in (('audition_recording', recording), ('audition_listening', listening)):
    folder = os.path.join(base, name)
    os.makedirs(folder, exist_ok=True)
    draw(folder)
