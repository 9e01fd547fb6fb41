"""Write the current program of a Tamborix bank (.fxb) as an Ardour VST user preset.

Usage: bank_preset.py BANK.fxb PRESET_DIR LABEL
Ardour reads user presets of a VST 2 plug-in from PRESET_DIR/vst-<unique id>.
"""
import struct
import sys
from xml.sax.saxutils import quoteattr

bank_path, preset_dir, label = sys.argv[1:4]
d = open(bank_path, 'rb').read()
if d[0:4] != b'CcnK' or d[8:12] != b'FxBk':
    sys.exit('%s: not a VST 2 bank of programs' % bank_path)
version, fx_id, _, programs = struct.unpack('>I4sII', d[12:28])
current = struct.unpack('>I', d[28:32])[0] if version >= 2 else 0

offset = 156  # the bank header; then one FxCk chunk per program
for _ in range(current):
    offset += 8 + struct.unpack('>I', d[offset + 4:offset + 8])[0]
count = struct.unpack('>I', d[offset + 24:offset + 28])[0]
values = struct.unpack('>%df' % count, d[offset + 56:offset + 56 + 4 * count])

uid = int.from_bytes(fx_id, 'big')
with open('%s/vst-%d' % (preset_dir, uid), 'w') as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<VSTPresets>\n')
    f.write('  <Preset uri="VST:%d:x%s" version="1" label=%s numParams="%d">\n'
            % (uid, label, quoteattr(label), count))
    for i, v in enumerate(values):
        f.write('    <Parameter index="%d" value="%r"/>\n' % (i, v))
    f.write('  </Preset>\n</VSTPresets>\n')
