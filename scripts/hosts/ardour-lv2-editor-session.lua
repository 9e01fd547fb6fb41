-- Run by Ardour's headless Lua session tool (ardourN-lua):
--   ardour-lv2-editor-session.lua DIR NAME PRESET_LABEL
-- A new session NAME in DIR at 48 kHz with one MIDI track, "Drums", holding the LV2
-- Tamborix set from its LV2 preset PRESET_LABEL; saved and closed, for the GUI to open.
-- Progress lines start with "@ ".
local dir, name, label = arg[1], arg[2], arg[3]

local function say (s) print ("@ " .. s) end

AudioEngine:set_backend ("None (Dummy)", "", "")

assert (create_session (dir, name, 48000), "could not create the session")
local audio, midi = ARDOUR.DataType ("audio"), ARDOUR.DataType ("midi")
local track = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (audio, 2),
	true, ARDOUR.PluginInfo (), nil, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true, false):front ()

local tamborix = ARDOUR.LuaAPI.new_plugin (Session, "Tamborix", ARDOUR.PluginType.LV2, "")
assert (not tamborix:isnil (), "Tamborix not found among Ardour's LV2 plug-ins")
assert (track:add_processor_by_index (tamborix, 0, nil, true) == 0, "could not add Tamborix")
local plugin = tamborix:to_insert ():plugin (0)
local preset = plugin:preset_by_label (label)
assert (preset and preset.valid, "preset " .. label .. " not found")
assert (plugin:load_preset (preset), "could not load preset " .. label)
say ("session created, Tamborix (LV2) set from preset " .. label)

assert (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
say ("saved")
close_session ()
