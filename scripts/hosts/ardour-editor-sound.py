"""Did the note sound in Ardour's export, and only from where it plays?

Usage: ardour-editor-sound.py EXPORT.wav NOTE_SECONDS
EXPORT.wav is a 32-bit float WAV as Ardour exports it. Prints the peak before the
note and in the half second from it, and the first sample that is not silent.
Exit status 0 when all before the note is silent and the half second after it is
not; 1 otherwise.
"""
import array
import math
import struct
import sys

SILENT = 1e-4  # a peak below -80 dBFS counts as silence
HEARD = 1e-3   # the note must reach -60 dBFS


def read(path):
    """(channels, rate, interleaved float samples) of a float WAV file."""
    d = open(path, 'rb').read()
    if d[:4] != b'RIFF' or d[8:12] != b'WAVE':
        sys.exit('%s: not a WAV file' % path)
    p, fmt, data = 12, None, None
    while p + 8 <= len(d):  # chunks: fmt, data, and others (bext) to skip
        cid, n = d[p:p + 4], struct.unpack('<I', d[p + 4:p + 8])[0]
        if cid == b'fmt ':
            fmt = d[p + 8:p + 8 + n]
        elif cid == b'data':
            data = d[p + 8:p + 8 + n]
        p += 8 + n + (n & 1)
    if fmt is None or data is None:
        sys.exit('%s: no format or no data' % path)
    tag, channels, rate = struct.unpack('<HHI', fmt[:8])
    bits = struct.unpack('<H', fmt[14:16])[0]
    if tag == 0xfffe:  # WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format
        tag = struct.unpack('<H', fmt[24:26])[0]
    if (tag, bits) != (3, 32):
        sys.exit('%s: not 32-bit float samples' % path)
    samples = array.array('f')
    samples.frombytes(data[:len(data) // 4 * 4])
    return channels, rate, samples


def db(x):
    return '-inf' if x <= 0 else '%.1f' % (20 * math.log10(x))


def main():
    channels, rate, samples = read(sys.argv[1])
    on = round(float(sys.argv[2]) * rate)
    frames = len(samples) // channels
    if frames < on + rate // 2:
        sys.exit('the export ends at %.3f s, before the note has played' % (frames / rate))
    before = max(map(abs, samples[:on * channels]), default=0.0)
    during = max(map(abs, samples[on * channels:(on + rate // 2) * channels]), default=0.0)
    first = next((i // channels for i, v in enumerate(samples) if abs(v) >= SILENT), None)
    print('%d ch, %d Hz, %.3f s; peak before the note %s dBFS, in the half second from it %s dBFS'
          % (channels, rate, frames / rate, db(before), db(during)))
    print('first sound at %s' % ('none' if first is None else
                                 'frame %d (%.4f s; the note at frame %d)' % (first, first / rate, on)))
    ok = True
    if before >= SILENT:
        print('there is sound before the note')
        ok = False
    if during < HEARD:
        print('the note is not heard')
        ok = False
    sys.exit(0 if ok else 1)


main()
