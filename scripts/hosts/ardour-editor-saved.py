"""What an Ardour session file kept of one Tamborix channel, held against what was set.

Usage: ardour-editor-saved.py SESSION.ardour REGISTRY.sqlite3 CHANNEL CHECK...
CHANNEL is 1 to 48. Each CHECK is NAME=VALUE, NAME one of volume pan mute out fwd rvs
sample label: a number is matched exactly, LOW:HIGH as a range; sample= and label= give
the sample's path and the label's text, which the id kept must stand for in the
registry. Ardour keeps every parameter twice, as the plug-in's own values (read with
getParameter at save) and as the value of its control: both must pass. Prints the
channel's eight values from both places; exit status 0 when every check passes.
"""
import sqlite3
import sys
import xml.etree.ElementTree as ET

CHANNELS = 48
GROUPS = ['volume', 'pan', 'mute', 'out', 'fwd', 'rvs', 'sample', 'label']
KEY = 'HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix'
PREFIX = {'sample': 'f', 'label': 'l'}  # the registry's names of path and label values


def tamborix(root):
    for route in root.iter('Route'):
        for proc in route.iter('Processor'):
            if proc.find('lxvst') is not None and 'Tamborix' in proc.get('name', ''):
                return route.get('name'), proc
    sys.exit('no Tamborix processor in the session')


def registry_value(path, name):
    db = sqlite3.connect('file:%s?mode=ro' % path, uri=True)
    try:
        row = db.execute('SELECT data FROM registry_values WHERE key = ? AND name = ?',
                         (KEY, name)).fetchone()
    finally:
        db.close()
    return None if row is None else row[0]


def main():
    session, registry, channel = sys.argv[1], sys.argv[2], int(sys.argv[3])
    checks = dict(c.split('=', 1) for c in sys.argv[4:])
    unknown = set(checks) - set(GROUPS)
    if unknown or not 1 <= channel <= CHANNELS:
        sys.exit(__doc__)
    route, proc = tamborix(ET.parse(session).getroot())
    params = proc.find('lxvst/parameters')
    if params is None:
        sys.exit('the Tamborix processor keeps no parameter values')
    controls = {int(c.get('parameter')): c for c in proc.iter('Controllable')
                if c.get('parameter') is not None}
    print('Tamborix on track "%s", channel %d:' % (route, channel))
    ok = True
    for group, name in enumerate(GROUPS):
        index = group * CHANNELS + channel - 1
        own = params.get('param-%d' % index)
        control = controls.get(index)
        kept = {'plug-in': None if own is None else float(own),
                'control': None if control is None else float(control.get('value'))}
        shown = ', '.join('%s %s' % (k, 'missing' if v is None else '%.9g' % v)
                          for k, v in kept.items())
        problems = []
        want = checks.get(name)
        for where, value in kept.items():
            if value is None:
                problems.append('no %s value' % where)
            elif want is None:
                continue
            elif name in PREFIX:
                if value < 1 or value != int(value):
                    problems.append('%s id %g is no id' % (where, value))
                else:
                    stands = registry_value(registry, '%s%d' % (PREFIX[name], int(value)))
                    if stands != want:
                        problems.append('%s id %d stands for %r in the registry, not %r'
                                        % (where, value, stands, want))
            elif ':' in want:
                low, high = map(float, want.split(':'))
                if not low <= value <= high:
                    problems.append('%s value not in %s' % (where, want))
            elif value != float(want):
                problems.append('%s value is not %s' % (where, want))
        if name in PREFIX and not problems and want is not None:
            shown += ' (%r)' % want
        print('  %-6s (parameter %3d): %s%s' % (name, index, shown,
                                              ''.join('; ' + p for p in problems)))
        ok = ok and not problems
    sys.exit(0 if ok else 1)


main()
