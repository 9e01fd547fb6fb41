"""Did the note sound in Ardour's export, and only from where it plays?

Usage: ardour-editor-sound.py EXPORT.wav NOTE_SECONDS
EXPORT.wav is a 32-bit float WAV as Ardour exports it. Prints the peak before the
note and in the half second from it, and the first sample that is not silent.
Exit status 0 when all before the note is silent and the half second after it is
not; 1 otherwise.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'shared'))
from float_wav import read  # noqa: E402

SILENT = 1e-4  # a peak below -80 dBFS counts as silence
HEARD = 1e-3   # the note must reach -60 dBFS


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
