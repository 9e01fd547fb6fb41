"""Reading the 32-bit float WAV files hosts export, for the by-hand host checks."""
import array
import struct
import sys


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
