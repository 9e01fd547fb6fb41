ardour {
	["type"]    = "dsp",
	name        = "Tamborix Check Note",
	category    = "Utility",
	license     = "MIT",
	description = [[Plays MIDI note 60 (velocity 100) from 2 s to 2.5 s of the timeline while the transport rolls, for scripts/hosts/ardour-editor-check.sh.]]
}

-- At fixed timeline positions, so an export of the same range always holds the note
-- at the same sample, whatever the block size.
local NOTE, VELOCITY, ON, OFF = 60, 100, 2.0, 2.5

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then return end
	local rate = Session:nominal_sample_rate ()
	local pos = Session:transport_sample ()
	local cnt = 1
	for _, ev in ipairs ({ { ON, 0x90 }, { OFF, 0x80 } }) do
		local at = math.floor (ev[1] * rate)
		if at >= pos and at < pos + n_samples then
			midiout[cnt] = { time = at - pos + 1, data = { ev[2], NOTE, VELOCITY } }
			cnt = cnt + 1
		end
	end
end
