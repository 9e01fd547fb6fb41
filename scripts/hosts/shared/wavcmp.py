"""Compare the export of a reopened session with the first one.

Usage: wavcmp.py FIRST.wav REOPENED.wav
Prints peak and RMS of both (32-bit float WAV, as the host exported them) and
where they differ. Exit status 0 when the reopened export sounds and equals the
first sample for sample, 1 otherwise.
"""
import math
import sys

from float_wav import read

SILENT = 1e-4  # a peak below -80 dBFS counts as silence


def db(x):
    return '-inf' if x <= 0 else '%.2f' % (20 * math.log10(x))


def report(label, path):
    channels, rate, samples = read(path)
    frames = len(samples) // channels
    print('%s: %d ch, %d Hz, %.3f s' % (label, channels, rate, frames / rate))
    peaks = []
    for c in range(channels):
        s = samples[c::channels]
        peak = max(map(abs, s), default=0.0)
        rms = math.sqrt(sum(x * x for x in s) / frames) if frames else 0.0
        print('  ch%d peak %s dBFS, RMS %s dBFS' % (c + 1, db(peak), db(rms)))
        peaks.append(peak)
    return channels, samples, max(peaks, default=0.0)


ca, a, first_peak = report('first export', sys.argv[1])
cb, b, peak = report('reopened export', sys.argv[2])
ok = peak >= SILENT
if not ok:
    print('the reopened export is silent' + (', and so is the first' if first_peak < SILENT else ''))
if (ca, a) == (cb, b):
    print('the two exports are identical, sample for sample')
else:
    ok = False
    if ca != cb or len(a) != len(b):
        print('the exports differ in shape: %d ch x %d frames against %d ch x %d frames'
              % (ca, len(a) // ca, cb, len(b) // cb))
    else:
        diff = [i for i in range(len(a)) if a[i] != b[i]]
        worst = max(abs(a[i] - b[i]) for i in diff)
        print('the exports differ in %d of %d samples, from frame %d on; largest difference %s dBFS'
              % (len(diff), len(a), diff[0] // ca, db(worst)))
sys.exit(0 if ok else 1)
