// The sample dictionary as the tool sees it: every value under the plug-in's key, read inside
// one open key, with the kind and id the plug-in's own naming gives it ("f7" sample 7, "l7"
// label 7).
#pragma once

#include "platform/registry/registry_key.h"
#include "samples/sample_dictionary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::sampletool {

struct Entry {
    EntryKind kind = EntryKind::kSamplePath;
    int32_t id = 0;
    std::string text; // the value's data, byte for byte
};

struct Dictionary {
    std::vector<Entry> entries;           // in the store's order, first written first
    std::vector<std::string> otherValues; // names under the key that name no id a program holds
};

struct EntryName {
    EntryKind kind;
    int32_t id;
};
// The kind and id of a value the plug-in reads under that name: its letter and the id written
// as the plug-in writes it. "f07" or "f 7" parse to 7 as well, but the plug-in never reads them.
std::optional<EntryName> entryOfName(std::string_view name);

// "sample" or "label", as the tool names the kinds to its user.
const char* kindName(EntryKind kind);

// control, open key: false when the values cannot all be read
bool readDictionary(platform::RegistryKey& key, Dictionary& dictionary);

// The entries of one kind, by id.
std::vector<Entry> entriesOf(const Dictionary& dictionary, EntryKind kind);

} // namespace tbx::sampletool
