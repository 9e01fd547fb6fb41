"""Compare the export of a reopened session with the first one.

Usage: wavcmp.py FIRST.wav REOPENED.wav
Prints peak and RMS of both (32-bit float WAV, as Ardour exported them) and
where they differ. Exit status 0 when the reopened export sounds and equals the
first sample for sample, 1 otherwise.
"""
import array
import math
import struct
import sys

SILENT = 1e-4  # a peak below -80 dBFS counts as silence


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
    tag, channels, rate = struct.unpack('<HHI', fmt[:8])
    bits = struct.unpack('<H', fmt[14:16])[0]
    if tag == 0xfffe:  # WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format
        tag = struct.unpack('<H', fmt[24:26])[0]
    if (tag, bits) != (3, 32):
        sys.exit('%s: not 32-bit float samples' % path)
    samples = array.array('f')
    samples.frombytes(data)
    return channels, rate, samples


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
