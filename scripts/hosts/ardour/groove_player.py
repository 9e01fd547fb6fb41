"""Turn a Standard MIDI File into an Ardour Lua DSP script that plays it.

Usage: groove_player.py GROOVE.mid RATE OUT.lua
The script (named "Tamborix Groove Player") emits the file's channel events at
fixed timeline sample positions while the transport rolls, so every export of
the same range gets the same notes at the same samples. Prints the length to
export in samples: the last event, rounded up to a second, plus two seconds
for the sound to end.
"""
import math
import struct
import sys

midi_path, rate, out_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
d = open(midi_path, 'rb').read()
if d[:4] != b'MThd':
    sys.exit('%s: not a Standard MIDI File' % midi_path)
header_len = struct.unpack('>I', d[4:8])[0]
_, tracks, division = struct.unpack('>HHH', d[8:14])
if division & 0x8000:
    sys.exit('%s: SMPTE time division is not handled' % midi_path)



def vlq(p):
    """A variable-length quantity at d[p]: (value, position after it)."""
    value = 0
    while True:
        value = (value << 7) | (d[p] & 0x7f)
        p += 1
        if not d[p - 1] & 0x80:
            return value, p


events, tempos = [], []  # (tick, order, bytes), (tick, microseconds per quarter)
pos = 8 + header_len
for _ in range(tracks):
    length = struct.unpack('>I', d[pos + 4:pos + 8])[0]
    p, end, tick, status = pos + 8, pos + 8 + length, 0, 0
    while p < end:
        delta, p = vlq(p)
        tick += delta
        if d[p] & 0x80:  # otherwise running status
            status = d[p]
            p += 1
        if status == 0xff:
            kind = d[p]
            n, p = vlq(p + 1)
            if kind == 0x51:
                tempos.append((tick, int.from_bytes(d[p:p + n], 'big')))
            p += n
        elif status in (0xf0, 0xf7):
            n, p = vlq(p)
            p += n
        else:
            n = 1 if (status & 0xf0) in (0xc0, 0xd0) else 2
            events.append((tick, len(events), bytes([status]) + d[p:p + n]))
            p += n
    pos = end
tempos.sort()


def seconds(tick):
    sec, last, usec = 0.0, 0, 500000
    for t, u in tempos:
        if t >= tick:
            break
        sec += (t - last) * usec / 1e6 / division
        last, usec = t, u
    return sec + (tick - last) * usec / 1e6 / division


rows = [(round(seconds(tick) * rate), ev) for tick, _, ev in sorted(events)]
with open(out_path, 'w') as f:
    f.write('''ardour {
	["type"]    = "dsp",
	name        = "Tamborix Groove Player",
	category    = "Utility",
	license     = "MIT",
	description = [[Plays a MIDI file at fixed timeline sample positions (written by scripts/hosts/ardour/groove_player.py).]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local EV = {
''')
    for sample, ev in rows:
        f.write('\t{%d, {%s}},\n' % (sample, ', '.join(str(b) for b in ev)))
    f.write('''}

local idx, expect = 1, -1

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then expect = -1; return end
	local pos = Session:transport_sample ()
	if pos ~= expect then -- started or moved: find the first event from here
		idx = 1
		while idx <= #EV and EV[idx][1] < pos do idx = idx + 1 end
	end
	local cnt = 1
	while idx <= #EV and EV[idx][1] < pos + n_samples do
		midiout[cnt] = { time = EV[idx][1] - pos + 1, data = EV[idx][2] }
		cnt, idx = cnt + 1, idx + 1
	end
	expect = pos + n_samples
end
''')
print((math.ceil(rows[-1][0] / rate) + 2) * rate)
