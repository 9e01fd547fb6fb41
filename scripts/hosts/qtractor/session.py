"""Qtractor sessions (.qtr) for the by-hand restore check, and the plug-in values they keep.

Usage:
  session.py write SESSION.qtr PLUGIN.so BANK.fxb GROOVE.mid LENGTH
      A session of one MIDI track that plays GROOVE.mid (copied beside the session)
      into the plug-in, set to the current program of BANK.fxb; the clip is LENGTH
      frames long at 48000 Hz, 120 beats a minute.
  session.py compare BANK.fxb SAVED.qtr [RESAVED.qtr]
      Compares the plug-in's values kept in SAVED.qtr with the bank's current program,
      and those of RESAVED.qtr with SAVED.qtr's. Prints each value that differs with
      its parameter's name; exit status 0 when none does, 1 otherwise.

Qtractor keeps a VST 2 plug-in without chunks as one <param index= name=> per
parameter, the value as text with six significant digits; values are compared at
that precision.
"""
import os
import re
import shutil
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'shared'))
from vst_bank import current_program  # noqa: E402

RATE = 48000


def sub(parent, tag, text=None, **attrs):
    e = ET.SubElement(parent, tag, {k.replace('_', '-'): str(v) for k, v in attrs.items()})
    if text is not None:
        e.text = str(text)
    return e


def fields(parent, **values):
    for tag, text in values.items():
        sub(parent, tag.replace('_', '-'), text)


def bus_side(bus, side, plugins):
    fields(bus, **{side + '_gain': 1, side + '_panning': 0})
    sub(bus, side + '-controllers')
    p = sub(bus, side + '-plugins')
    if plugins:
        fields(p, audio_output_bus=0, audio_output_auto_connect=1)


def write(session_path, plugin, bank, groove, length):
    directory = os.path.dirname(os.path.abspath(session_path))
    name = os.path.splitext(os.path.basename(session_path))[0]
    shutil.copy(groove, os.path.join(directory, os.path.basename(groove)))
    _, values = current_program(bank)

    s = ET.Element('session', name=name, version='Qtractor 0.9.31')
    fields(sub(s, 'properties'), directory=directory, description='', sample_rate=RATE, tempo=120,
           ticks_per_beat=960, beats_per_bar=4, beat_divisor=2)
    fields(sub(s, 'state'), loop_start=0, loop_end=0, punch_in=0, punch_out=0)
    files = sub(s, 'files')
    sub(files, 'audio-list')
    sub(files, 'midi-list')

    devices = sub(s, 'devices')
    audio = sub(devices, 'audio-engine')
    fields(sub(audio, 'audio-control'), transport_mode='duplex', timebase=1)
    bus = sub(audio, 'audio-bus', name='Master', mode='duplex')
    fields(bus, monitor=0, channels=2, auto_connect=1)
    for side in ('input', 'output'):
        bus_side(bus, side, False)
        sub(bus, side + '-connects')
    midi = sub(devices, 'midi-engine')
    fields(sub(midi, 'midi-control'), mmc_mode='duplex', mmc_device=127, spp_mode='duplex',
           clock_mode='none')
    bus = sub(midi, 'midi-bus', name='Master', mode='duplex')
    fields(bus, monitor=0)
    for side in ('input', 'output'):
        bus_side(bus, side, True)
        sub(bus, side + '-connects')

    tracks = sub(s, 'tracks')
    fields(sub(tracks, 'view'), pixels_per_beat=32, horizontal_zoom=100, vertical_zoom=100,
           snap_per_beat=4, edit_head=0, edit_tail=0)
    track = sub(tracks, 'track', name='Drums', type='midi')
    fields(sub(track, 'properties'), input_bus='Master', output_bus='Master', midi_omni=0,
           midi_channel=0, midi_bank_sel_method=0, midi_drums=0)
    fields(sub(track, 'state'), mute=0, solo=0, record=0, monitor=0, gain=1, panning=0)
    fields(sub(track, 'view'), height=96, background_color='#ccffff', foreground_color='#667f7f')
    sub(track, 'controllers')
    clip = sub(sub(track, 'clips'), 'clip', name='groove')
    p = sub(clip, 'properties')
    fields(p, name='groove', start=0, offset=0, length=length, gain=1, panning=0)
    sub(p, 'fade-in', 0, type='InQuad')
    sub(p, 'fade-out', 0, type='OutQuad')
    fields(sub(clip, 'midi-clip'), filename=os.path.basename(groove), track_channel=1, revision=0)

    plugins = sub(track, 'plugins')
    p = sub(plugins, 'plugin', type='VST2')
    fields(p, filename=plugin, index=0, label='Tamborix', preset='', direct_access_param=-1,
           activated=1)
    sub(p, 'configs')
    params = sub(p, 'params')
    for i, v in enumerate(values):
        sub(params, 'param', repr(v), name='', index=i)
    sub(p, 'controllers')
    fields(plugins, audio_output_bus=0, audio_output_auto_connect=1)

    ET.indent(s, ' ')
    with open(session_path, 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE qtractorSession>\n')
        f.write(ET.tostring(s, encoding='unicode'))
        f.write('\n')


def kept(path):
    """{index: (name, value)} of the one plug-in's parameters in a saved session."""
    plugins = ET.parse(path).getroot().findall('.//track/plugins/plugin')
    if len(plugins) != 1:
        sys.exit('%s: %d plug-ins on the tracks, not one' % (path, len(plugins)))
    return {int(e.get('index')): (e.get('name') or '', float(e.text or 'nan'))
            for e in plugins[0].iter('param')}


def same(a, b):
    return '%.6g' % a == '%.6g' % b


def differences(label, expected, saved):
    """Prints how SAVED differs from EXPECTED ({index: value}); the number of differences."""
    missing = sorted(set(expected) - set(saved))
    extra = sorted(set(saved) - set(expected))
    wrong = [i for i in sorted(expected) if i in saved and not same(expected[i], saved[i][1])]
    if missing:
        print('%s: %d values missing, indexes %s' % (label, len(missing), missing[:20]))
    if extra:
        print('%s: %d values more than expected, indexes %s' % (label, len(extra), extra[:20]))
    if wrong:
        print('%s: %d of %d values differ:' % (label, len(wrong), len(expected)))
        # Grouped by what the parameter is (its name without the channel), a few of each.
        groups = {}
        for i in wrong:
            groups.setdefault(re.sub(r' ch \d+$', '', saved[i][0]) or '?', []).append(i)
        for name, indexes in groups.items():
            shown = ', '.join('%d: %s back as %s' % (i, '%.6g' % expected[i], '%.6g' % saved[i][1])
                              for i in indexes[:4])
            more = ', ...' if len(indexes) > 4 else ''
            print('  %-14s %3d differ (index %s%s)' % (name, len(indexes), shown, more))
    if not (missing or extra or wrong):
        print('%s: all %d values as expected' % (label, len(expected)))
    return len(missing) + len(extra) + len(wrong)


def compare(bank, saved, resaved=None):
    _, values = current_program(bank)
    first = kept(saved)
    faults = differences('saved session against the kit', dict(enumerate(values)), first)
    if resaved:
        faults += differences('session saved again after reopening against the first save',
                              {i: v for i, (_, v) in first.items()}, kept(resaved))
    return faults


if __name__ == '__main__':
    if len(sys.argv) == 7 and sys.argv[1] == 'write':
        write(*sys.argv[2:6], int(sys.argv[6]))
    elif len(sys.argv) in (4, 5) and sys.argv[1] == 'compare':
        sys.exit(1 if compare(*sys.argv[2:]) else 0)
    else:
        sys.exit(__doc__)
