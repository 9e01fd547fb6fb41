"""Write the current program of a Tamborix bank (.fxb) as an Ardour VST user preset.

Usage: bank_preset.py BANK.fxb PRESET_DIR LABEL
Ardour reads user presets of a VST 2 plug-in from PRESET_DIR/vst-<unique id>.
"""
import os
import sys
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'shared'))
from vst_bank import current_program  # noqa: E402

bank_path, preset_dir, label = sys.argv[1:4]
uid, values = current_program(bank_path)
with open('%s/vst-%d' % (preset_dir, uid), 'w') as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<VSTPresets>\n')
    f.write('  <Preset uri="VST:%d:x%s" version="1" label=%s numParams="%d">\n'
            % (uid, label, quoteattr(label), len(values)))
    for i, v in enumerate(values):
        f.write('    <Parameter index="%d" value="%r"/>\n' % (i, v))
    f.write('  </Preset>\n</VSTPresets>\n')
