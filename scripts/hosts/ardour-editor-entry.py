"""Find a plug-in's entry in the processor box of an Ardour 7 mixer strip on a screenshot.

Usage: ardour-editor-entry.py SCREEN.ppm    (binary PPM, e.g. from `convert x.png ppm:-`)
Prints "X Y", the middle of the topmost pre-fader plug-in entry, or exits 1.
Ardour's default dark theme fills such an entry with a dull red gradient (a
lighter one under the pointer), which nothing else in the mixer shares at that
width; the track's colour bar and name button are a lighter pink, the record
button round.
"""
import sys

MIN_RUN = 60    # an entry is about as wide as the strip, ~90 px,
MIN_ROWS = 8    # about 18 px high,
MIN_PIECE = 8   # and where its name is written a row breaks into pieces


def read_ppm(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P6' or fields[3] != b'255':
        sys.exit('%s: not an 8-bit binary PPM' % path)
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def entry_red(r, g, b):
    return 75 <= r <= 175 and 25 <= r - g <= 70 and abs(g - b) <= 4


def runs(row, width, shortest):
    """The [start, end) spans of entry-red pixels at least `shortest` long."""
    spans, start = [], None
    for x in range(width + 1):
        hit = x < width and entry_red(row[3 * x], row[3 * x + 1], row[3 * x + 2])
        if hit and start is None:
            start = x
        elif not hit and start is not None:
            if x - start >= shortest:
                spans.append((start, x))
            start = None
    return spans


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    group = None  # [x0, x1, y0, y1] of the band being followed
    for y in range(height):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        if group is not None:
            pieces = runs(row, width, MIN_PIECE)
            near = [s for s in pieces if s[0] < group[1] and s[1] > group[0]]
            if near:
                group[3] = y
                continue
            if group[3] - group[2] + 1 >= MIN_ROWS:
                break
            group = None
        spans = runs(row, width, MIN_RUN)
        if spans:
            group = [spans[0][0], spans[0][1], y, y]
    if group is None or group[3] - group[2] + 1 < MIN_ROWS:
        sys.exit(1)
    print((group[0] + group[1]) // 2, (group[2] + group[3]) // 2)


main()
