-- Run by Ardour's headless Lua session tool (ardourN-lua):
--   session.lua create DIR EXPORT_DIR LENGTH PRESET_LABEL
--     a new session in DIR at 48 kHz: a MIDI track with the groove player and Tamborix,
--     the plug-in set from its user preset PRESET_LABEL; export, save, close.
--   session.lua reopen DIR EXPORT_DIR LENGTH
--     open the saved session and export again, without saving.
-- The export (samples 0 to LENGTH of the master bus) goes into EXPORT_DIR.
-- Progress lines start with "@ ", to tell them from Ardour's own messages.
local mode, dir, export_dir, length, label = arg[1], arg[2], arg[3], tonumber(arg[4]), arg[5]
local NAME = "restore-check"
-- The plug-in's format: LXVST unless TAMBORIX_FORMAT=LV2 is in the environment.
local FORMAT = os.getenv ("TAMBORIX_FORMAT") or "LXVST"
local EXPORT_PRESET = "5d0c3a9e-7b41-4f7e-9c2a-7a6d1f3e0b01" -- written by ardour-restore-check.sh

local function say (s) print ("@ " .. s) end

-- the plug-in may still be reading its samples on a thread of its own; let it finish
local function settle () ARDOUR.LuaAPI.usleep (2000000) end

local function export ()
	local e = Session:simple_export ()
	e:set_folder (export_dir)
	e:set_range (0, length)
	assert (e:set_preset (EXPORT_PRESET), "export preset not found")
	assert (e:run_export (), "export failed")
	say ("exported")
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if mode == "create" then
	assert (create_session (dir, NAME, 48000), "could not create the session")
	local audio, midi = ARDOUR.DataType ("audio"), ARDOUR.DataType ("midi")
	local track = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (audio, 2),
		true, ARDOUR.PluginInfo (), nil, nil, 1, "Drums", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true, false):front ()

	local groove = ARDOUR.LuaAPI.new_luaproc (Session, "Tamborix Groove Player")
	assert (not groove:isnil (), "groove player script not found")
	assert (track:add_processor_by_index (groove, 0, nil, true) == 0, "could not add the groove player")

	local tamborix = ARDOUR.LuaAPI.new_plugin (Session, "Tamborix", ARDOUR.PluginType[FORMAT], "")
	assert (not tamborix:isnil (), "Tamborix not found among Ardour's " .. FORMAT .. " plug-ins")
	assert (track:add_processor_by_index (tamborix, 1, nil, true) == 0, "could not add Tamborix")
	local plugin = tamborix:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (label)
	assert (preset and preset.valid, "preset " .. label .. " not found")
	assert (plugin:load_preset (preset), "could not load preset " .. label)
	say ("session created, kit set from preset " .. label)

	settle ()
	export ()
	assert (Session:save_state ("", false, false, false, false, false) == 0, "could not save the session")
	say ("saved")
elseif mode == "reopen" then
	assert (load_session (dir, NAME), "could not open the session")
	say ("session opened")
	settle ()
	export ()
else
	error ("usage: session.lua create|reopen DIR EXPORT_DIR LENGTH [PRESET_LABEL]")
end
close_session ()
