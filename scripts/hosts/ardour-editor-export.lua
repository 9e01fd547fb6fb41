-- Run by Ardour's headless Lua session tool (ardourN-lua):
--   ardour-editor-export.lua DIR NAME EXPORT_DIR LENGTH PRESET_ID FIRST_PIN
-- Opens the saved session NAME in DIR, puts the "Tamborix Check Note" player before
-- Tamborix on the track "Drums", sends the plug-in's outputs FIRST_PIN and FIRST_PIN + 1
-- (0-based) to the track's two outputs instead of its master pair, and exports samples
-- 0 to LENGTH of the master bus with the export preset PRESET_ID into EXPORT_DIR. Nothing
-- is saved. Progress lines start with "@ ".
local dir, name, export_dir, length, preset_id, first_pin =
	arg[1], arg[2], arg[3], tonumber (arg[4]), arg[5], tonumber (arg[6])

local function say (s) print ("@ " .. s) end

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (dir, name), "could not open the session")
say ("session opened")

local track = Session:route_by_name ("Drums")
assert (not track:isnil (), "no track Drums in the session")
local tamborix = track:nth_plugin (0)
assert (not tamborix:isnil () and tamborix:name ():find ("Tamborix"), "Tamborix is not the track's first plug-in")

local note = ARDOUR.LuaAPI.new_luaproc (Session, "Tamborix Check Note")
assert (not note:isnil (), "note player script not found")
assert (track:add_processor_by_index (note, 0, nil, true) == 0, "could not add the note player")

local insert = tamborix:to_insert ()
local audio = ARDOUR.DataType ("audio")
local map = ARDOUR.ChanMapping ()
map:set (audio, first_pin, 0)
map:set (audio, first_pin + 1, 1)
insert:set_output_map (0, map)
local shown = insert:output_map (0)
assert (shown:get (audio, first_pin) == 0 and shown:get (audio, first_pin + 1) == 1,
	"Ardour did not take the output map")
say (string.format ("plug-in outputs %d and %d to the track", first_pin + 1, first_pin + 2))

-- the plug-in reads the session's samples on a thread of its own; let it finish
ARDOUR.LuaAPI.usleep (2000000)

local e = Session:simple_export ()
e:set_folder (export_dir)
e:set_range (0, length)
assert (e:set_preset (preset_id), "export preset not found")
assert (e:run_export (), "export failed")
say ("exported")
close_session ()
