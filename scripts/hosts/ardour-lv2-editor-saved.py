"""Read what an Ardour session file keeps of one control port of the LV2 Tamborix.

Usage: ardour-lv2-editor-saved.py SESSION.ardour SYMBOL
Prints the port's saved value; exits 1 when the session has no such LV2 plug-in or port, or
when the port's value and its controllable's disagree.
"""
import sys
import xml.etree.ElementTree as ElementTree

PLUGIN = 'urn:korvane:tamborix'


def main(session, symbol):
    for processor in ElementTree.parse(session).iter('Processor'):
        if processor.get('type') != 'lv2' or processor.get('unique-id') != PLUGIN:
            continue
        ports = [p.get('value') for p in processor.iter('Port') if p.get('symbol') == symbol]
        controls = [c.get('value') for c in processor.iter('Controllable') if c.get('symbol') == symbol]
        if not ports:
            sys.exit(f'{session}: the plug-in keeps no port {symbol}')
        if controls and float(controls[0]) != float(ports[0]):
            sys.exit(f'{session}: port {symbol} is {ports[0]}, its controllable {controls[0]}')
        print(ports[0])
        return
    sys.exit(f'{session}: no LV2 Tamborix')


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
