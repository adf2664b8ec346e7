#!/usr/bin/env python3
"""Encode the Hershey Roman Duplex glyphs into the library's stroke font table.

Usage: gen_font.py [INPUT.jhf [OUTPUT.cpp]]

INPUT defaults to rowmand.jhf beside this script (a copy of the file that Debian's
hershey-fonts-data package installs); OUTPUT defaults to standard output. The output is
src/Disputil/font_data.cpp; a test reruns this script and compares.

Glyph code of one character (font units, x to the right, y up, origin at the left end
of the baseline):
  02                 pen up
  01                 pen down
  08 bx by           relative move by (bx - 128, by - 128)
  16*L + D           L = 1..15 steps in direction D (sixteenths of a turn from +x);
                     odd directions step (1, 1/2)-like and are used only with even L
Every stroke of the Hershey glyph becomes: pen up, a move to its first point, pen down,
one move per segment. A move is a step byte whenever the displacement is L whole steps
of one direction with L <= 15, otherwise a relative move. The glyph ends with a pen-up
move to (advance width, 0), written as a relative move in every character except the
underscore, whose closing move is a step.

Hershey coordinates run from the glyph's left margin, with y down and the baseline at
y = 9; here x' = x - left and y' = 9 - y, so capitals stand from 0 to 21.

Adjustments to the Hershey data, so that the table keeps the offsets, lengths and widths
that hosts of the classic font index by (see ADJUSTMENTS below):
  space   advance width 21 instead of 16
  "       two straight doubled ticks instead of two wedges (28 bytes instead of 52)
  `       the inner fill stroke of the tail is left out (30 bytes instead of 36)
  z       the bottom bar is drawn from right to left (42 bytes instead of 40)
  ~       advance width 26 instead of 24 (two more units after the stroke)

Index in front of the stroke area, 16-bit values, most significant byte first: the
baseline (0) and the capital height (21), then for codes 32..127 the 1-based byte
offset of each glyph code in the stroke area, its length and its advance width (the
entry of code 127 is 0, 0, 0).
"""

import os
import sys

STROKE_AREA = 5052
FIRST, LAST = 32, 126
BASELINE, CAP_HEIGHT = 0, 21

# One step of each direction, in half units (so odd directions stay integral).
HALF_STEPS = [(2, 0), (2, 1), (2, 2), (1, 2), (0, 2), (-1, 2), (-2, 2), (-2, 1),
              (-2, 0), (-2, -1), (-2, -2), (-1, -2), (0, -2), (1, -2), (2, -2), (2, -1)]

# Rows that the classic font fixes: character -> (offset, length, width).
FIXED_ROWS = {
    ' ': (1, 4, 21), '!': (5, 38, 11), '-': (636, 22, 25), '.': (658, 24, 11),
    '0': (704, 101, 20), 'A': (1908, 50, 20), 'M': (2530, 70, 24), 'T': (3012, 35, 17),
    'a': (3468, 58, 20), 'z': (4750, 42, 18), '~': (4910, 40, 26),
}
FIXED_BYTES = {
    ' ': bytes.fromhex('02 08 95 80'),
    'T': bytes.fromhex('02 08 88 94 01 08 80 6c 02 08 81 94 01 08 80 6c 18 02 08 7a 95'
                       '01 d0 1c 02 08 73 81 01 1c d0 02 08 82 6c'),
}


def parse_jhf(text):
    """The glyphs of a .jhf file in file order, as (left, right, strokes) in Hershey
    coordinates; a glyph may continue over several lines."""
    glyphs = []
    pending = ''
    for line in text.splitlines():
        if not pending and not line.strip():
            continue
        pending += line
        count = int(pending[5:8])
        if len(pending) < 8 + 2 * count:
            continue
        body = pending[8:8 + 2 * count]
        pending = ''
        left, right = ord(body[0]) - ord('R'), ord(body[1]) - ord('R')
        strokes, current = [], []
        for i in range(2, len(body), 2):
            pair = body[i:i + 2]
            if pair == ' R':
                if current:
                    strokes.append(current)
                current = []
            else:
                current.append((ord(pair[0]) - ord('R'), ord(pair[1]) - ord('R')))
        if current:
            strokes.append(current)
        glyphs.append((left, right, strokes))
    if pending:
        raise ValueError('truncated glyph at end of input')
    return glyphs


def to_font_units(left, right, strokes):
    width = right - left
    return width, [[(x - left, 9 - y) for (x, y) in s] for s in strokes]


def reverse_stroke(index):
    def apply(width, strokes):
        strokes = [list(s) for s in strokes]
        strokes[index] = strokes[index][::-1]
        return width, strokes
    return apply


def drop_stroke(points):
    def apply(width, strokes):
        kept = [s for s in strokes if s != points]
        if len(kept) != len(strokes) - 1:
            raise ValueError('stroke to drop not found: %r' % (points,))
        return width, kept
    return apply


def set_width(new_width):
    def apply(width, strokes):
        return new_width, strokes
    return apply


def replace(new_strokes):
    def apply(width, strokes):
        return width, new_strokes
    return apply


ADJUSTMENTS = {
    ' ': set_width(21),
    # Doubled ticks one unit apart at x = 4, 5 and 13, 14 (centred on the width of 18),
    # from the capital height down 7 units, like the wedge tips they replace.
    '"': replace([[(4, 21), (4, 14)], [(5, 21), (5, 14)],
                  [(13, 21), (13, 14)], [(14, 21), (14, 14)]]),
    '`': drop_stroke([(5, 20), (4, 16)]),
    'z': reverse_stroke(5),
    '~': set_width(26),
}


def move(dx, dy, allow_step=True):
    """Bytes of one move by (dx, dy) font units."""
    if allow_step and (dx, dy) != (0, 0):
        for d, (hx, hy) in enumerate(HALF_STEPS):
            for n in range(1, 16):
                if n * hx == 2 * dx and n * hy == 2 * dy:
                    return bytes([16 * n + d])
    if not (-128 <= dx <= 127 and -128 <= dy <= 127):
        raise ValueError('move out of range: (%d, %d)' % (dx, dy))
    return bytes([8, dx + 128, dy + 128])


def encode(char, width, strokes):
    out = bytearray()
    x = y = 0
    for stroke in strokes:
        out.append(2)
        out += move(stroke[0][0] - x, stroke[0][1] - y)
        x, y = stroke[0]
        out.append(1)
        for (px, py) in stroke[1:]:
            out += move(px - x, py - y)
            x, y = px, py
    out.append(2)
    out += move(width - x, -y, allow_step=(char == '_'))
    return bytes(out)


def execute(code):
    """Runs a glyph code; returns the end position and whether the pen is up."""
    x2 = y2 = 0  # half units
    pen_up = True
    i = 0
    while i < len(code):
        b = code[i]
        if b == 1:
            pen_up = False
        elif b == 2:
            pen_up = True
        elif b == 8:
            x2 += 2 * (code[i + 1] - 128)
            y2 += 2 * (code[i + 2] - 128)
            i += 2
        elif b >= 16:
            hx, hy = HALF_STEPS[b & 15]
            x2 += (b >> 4) * hx
            y2 += (b >> 4) * hy
        else:
            raise ValueError('byte %02x is not an operation' % b)
        i += 1
    if x2 % 2 or y2 % 2:
        raise ValueError('glyph ends between font units')
    return (x2 // 2, y2 // 2), pen_up


def build(jhf_text):
    glyphs = parse_jhf(jhf_text)
    count = LAST - FIRST + 1
    if len(glyphs) < count:
        raise ValueError('expected at least %d glyphs, found %d' % (count, len(glyphs)))
    area = bytearray()
    entries = []
    for code in range(FIRST, LAST + 1):
        char = chr(code)
        width, strokes = to_font_units(*glyphs[code - FIRST])
        if char in ADJUSTMENTS:
            width, strokes = ADJUSTMENTS[char](width, strokes)
        glyph = encode(char, width, strokes)
        end, pen_up = execute(glyph)
        if end != (width, 0) or not pen_up:
            raise ValueError('glyph %r does not end at (%d, 0) with the pen up' % (char, width))
        entries.append((len(area) + 1, len(glyph), width))
        area += glyph
        fixed = FIXED_ROWS.get(char)
        if fixed and fixed != entries[-1]:
            raise ValueError('glyph %r gives %r, the table needs %r' % (char, entries[-1], fixed))
        if char in FIXED_BYTES and FIXED_BYTES[char] != glyph:
            raise ValueError('glyph %r bytes differ: %s' % (char, glyph.hex(' ')))
    glyph_bytes = len(area)
    if glyph_bytes > STROKE_AREA:
        raise ValueError('glyph codes need %d bytes' % glyph_bytes)
    area += bytes(STROKE_AREA - glyph_bytes)
    entries.append((0, 0, 0))  # code 127
    index = [BASELINE, CAP_HEIGHT]
    for column in range(3):
        index += [e[column] for e in entries]
    index_bytes = bytearray()
    for v in index:
        index_bytes += bytes([(v >> 8) & 0xFF, v & 0xFF])
    return bytes(index_bytes), bytes(area), glyph_bytes


def c_array(name, size_name, data):
    lines = ['const std::uint8_t %s[%s] = {' % (name, size_name)]
    for i in range(0, len(data), 16):
        lines.append('    ' + ' '.join('0x%02x,' % b for b in data[i:i + 16]))
    lines.append('};')
    return '\n'.join(lines)


def render(index, area, glyph_bytes):
    return '\n'.join([
        '// Generated by tools/font/gen_font.py from tools/font/rowmand.jhf. DO NOT EDIT.',
        '//',
        '// The stroke font: Hershey Roman Duplex glyphs for codes 32 to 126 (see NOTICE for',
        '// the acknowledgement that travels with the data). The index holds 16-bit values,',
        '// most significant byte first: baseline, capital height, then for codes 32..127',
        '// the 1-based offset in the stroke area, the length and the advance width of each',
        '// glyph code. The stroke area holds %d glyph-code bytes followed by zeros.' % glyph_bytes,
        '#include "display.h"',
        '',
        'namespace zarnu::disputil {',
        '',
        'static_assert(kFontIndexBytes == %d && kFontStrokeBytes == %d && kFontGlyphBytes == %d);'
        % (len(index), len(area), glyph_bytes),
        '',
        c_array('kFontIndex', 'kFontIndexBytes', index),
        '',
        c_array('kFontStrokes', 'kFontStrokeBytes', area),
        '',
        '}  // namespace zarnu::disputil',
        '',
    ])


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    source = argv[1] if len(argv) > 1 else os.path.join(here, 'rowmand.jhf')
    with open(source, encoding='ascii') as f:
        text = f.read()
    try:
        output = render(*build(text))
    except ValueError as err:
        sys.stderr.write('gen_font.py: %s\n' % err)
        return 1
    if len(argv) > 2:
        with open(argv[2], 'w', encoding='ascii', newline='\n') as f:
            f.write(output)
    else:
        sys.stdout.write(output)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
