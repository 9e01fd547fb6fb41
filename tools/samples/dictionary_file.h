// The export file: a dictionary as text a person can read and carry to another machine.
// One entry a line, "KIND ID TEXT": KIND is "sample" (a sample file's path) or "label", ID the
// id programs hold, TEXT escaped as text_escape.h says. Blank lines and lines that start with
// '#' are skipped; blanks between the fields and at the line's end are not part of the text
// (a blank that is, at either end, is written \x20), and a carriage return before the line
// break is dropped, so the file survives editors and other systems' line ends.
#pragma once

#include "tools/samples/dictionary.h"

#include <string>
#include <string_view>
#include <vector>

namespace tbx::sampletool {

// The file's text: a comment saying how to read it, then the entries as given.
std::string formatDictionaryFile(const std::vector<Entry>& entries);

// The entries of a file's text, each once; files::InputError "NAME:LINE: problem" for a line
// that does not parse, a text the plug-in could not read back, or an id given two texts.
std::vector<Entry> parseDictionaryFile(std::string_view text, const std::string& name);

} // namespace tbx::sampletool
