// The dictionary's store opened for one command, and what kept it from opening told in the
// user's words. A command reads or changes the dictionary inside one open key: a store is one
// transaction under the store's own lock, the lock the plug-in's stores take, so an instance
// running meanwhile sees all of a command's changes or none.
#pragma once

#include "platform/registry/registry_key.h"
#include "tools/samples/dictionary.h"

#include <string>

namespace tbx::sampletool {

enum class StoreUse {
    kRead,   // list, missing, export
    kChange, // relocate: the dictionary must be there
    kAdd,    // import: the store and the key are made when missing
};

// control: opens the dictionary's key; false with problem set ("PATH: why") when it cannot,
// or when something other than a regular file stands at the store's path (never opened)
bool openDictionary(platform::RegistryKey& key, StoreUse use, std::string& problem);

// The problem when an open key's values cannot all be read.
std::string unreadableValuesProblem();

// control: the whole dictionary, read in one view and closed again; false with problem set
bool loadDictionary(Dictionary& dictionary, std::string& problem);

} // namespace tbx::sampletool
