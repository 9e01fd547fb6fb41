// Why the sample path registry would not open or keep a value, found out from the tool's
// side: the dictionary answers a store's failure as "not stored" alone, so the file, its
// folder and a silent look-up tell read-only, locked and damaged apart.
#pragma once

#include "samples/sample_dictionary.h"

#include <string>

namespace tbx::render {

// control: "FILE is locked by another program (...)", "FILE is read-only", "FILE is
// damaged: ...", or "FILE cannot be used (...)" when nothing more is found. failure is
// what the dictionary answered; a look-up's kLockedOut is taken at its word.
std::string registryProblem(DictionaryFailure failure);

// control: before the plug-in starts, the dictionary's key is made when missing; InputError
// "what: the sample path registry ..." when it cannot be had, so that a kit is refused
// before the plug-in shows messages about it.
void requireRegistry(const std::string& what);

} // namespace tbx::render
