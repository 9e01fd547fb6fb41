-- Run by Ardour's headless Lua session tool (ardourN-lua):
--   ardour-editor-session.lua DIR NAME [PRESET_LABEL]
-- A new session NAME in DIR at 48 kHz with one MIDI track, "Drums", holding
-- Tamborix (set from its user preset PRESET_LABEL when one is given); saved and
-- closed, for the GUI to open. Progress lines start with "@ ".
local dir, name, label = arg[1], arg[2], arg[3]

local function say (s) print ("@ " .. s) end

AudioEngine:set_backend ("None (Dummy)", "", "")

assert (create_session (dir, name, 48000), "could not create the session")
local audio, midi = ARDOUR.DataType ("audio"), ARDOUR.DataType ("midi")
local track = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (audio, 2),
	true, ARDOUR.PluginInfo (), nil, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true, false):front ()

local tamborix = ARDOUR.LuaAPI.new_plugin (Session, "Tamborix", ARDOUR.PluginType.LXVST, "")
assert (not tamborix:isnil (), "Tamborix not found among Ardour's VST plug-ins")
assert (track:add_processor_by_index (tamborix, 0, nil, true) == 0, "could not add Tamborix")
if label and label ~= "" then
	local plugin = tamborix:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (label)
	assert (preset and preset.valid, "preset " .. label .. " not found")
	assert (plugin:load_preset (preset), "could not load preset " .. label)
	say ("Tamborix set from preset " .. label)
end
say ("session created")

-- the plug-in may still be reading its samples on a thread of its own
ARDOUR.LuaAPI.usleep (1000000)
assert (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
say ("saved")
close_session ()
