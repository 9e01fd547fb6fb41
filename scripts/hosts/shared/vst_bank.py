"""Reading a VST 2 bank of programs (.fxb), for the by-hand host checks."""
import struct
import sys


def current_program(path):
    """(unique id, parameter values of the bank's current program) of BANK.fxb."""
    d = open(path, 'rb').read()
    if d[0:4] != b'CcnK' or d[8:12] != b'FxBk':
        sys.exit('%s: not a VST 2 bank of programs' % path)
    version, fx_id, _, programs = struct.unpack('>I4sII', d[12:28])
    current = struct.unpack('>I', d[28:32])[0] if version >= 2 else 0
    offset = 156  # the bank header; then one FxCk chunk per program
    for _ in range(current):
        offset += 8 + struct.unpack('>I', d[offset + 4:offset + 8])[0]
    count = struct.unpack('>I', d[offset + 24:offset + 28])[0]
    values = struct.unpack('>%df' % count, d[offset + 56:offset + 56 + 4 * count])
    return int.from_bytes(fx_id, 'big'), values
