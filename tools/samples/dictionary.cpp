/*
 * Turns the raw values under the registry key into typed entries. Reading sorts each value by its
 * name into entries or other values, in the order the key hands them over; entriesOf then copies
 * out one kind ordered by id.
 */
#include "tools/samples/dictionary.h"

#include <algorithm>
#include <charconv>

namespace tbx::sampletool {

std::optional<EntryName> entryOfName(std::string_view name) {
    if (name.size() < 2 || (name[0] != 'f' && name[0] != 'l')) return std::nullopt;
    const EntryKind kind = name[0] == 'f' ? EntryKind::kSamplePath : EntryKind::kSampleLabel;
    int32_t id = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + 1, end, id);
    // Three ways to fail: "f99999999999" overflows the id, "f7x" stops before the end, and a name
    // that parses but is not spelled as the plug-in spells it differs from the rebuilt one.
    if (error != std::errc() || stop != end || dictionaryValueName(kind, id) != name)
        return std::nullopt;
    return EntryName{kind, id};
}

const char* kindName(EntryKind kind) { return kind == EntryKind::kSamplePath ? "sample" : "label"; }

bool readDictionary(platform::RegistryKey& key, Dictionary& dictionary) {
    // Drops what a reused dictionary held. After a false return the contents may be partial and
    // should not be used.
    dictionary = {};
    return key.enumerateValues([&](std::string_view name, std::string_view data) {
        if (const std::optional<EntryName> entry = entryOfName(name)) {
            dictionary.entries.push_back({entry->kind, entry->id, std::string(data)});
        } else {
            dictionary.otherValues.emplace_back(name);
        }
        return true;
    });
}

std::vector<Entry> entriesOf(const Dictionary& dictionary, EntryKind kind) {
    std::vector<Entry> found;
    for (const Entry& entry : dictionary.entries) {
        if (entry.kind == kind) found.push_back(entry);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return found;
}

} // namespace tbx::sampletool
