#include "samples/sample_dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace tbx {
namespace {

// What the dictionary reads of a value: a 64-byte name buffer and 512 bytes of data, both with
// their terminating zero.
constexpr std::size_t kMaxNameLength = 63;
constexpr std::size_t kMaxDataLength = kLongestDictionaryText;

// The letter that names a kind's values: "f7", "l7".
char letterOf(EntryKind kind) { return kind == EntryKind::kSamplePath ? 'f' : 'l'; }

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The id in a value name, read from the characters after its first letter as strtol reads
// decimal: leading blanks, one sign, digits up to the first other character; no digits is 0.
// Numbers past the 32-bit range stay past it, without overflowing.
int64_t idOfName(std::string_view name) {
    constexpr int64_t kPastAnyId = int64_t{1} << 40;
    std::size_t i = 1;
    while (i < name.size() && isBlank(name[i]))
        ++i;
    const bool negative = i < name.size() && name[i] == '-';
    if (i < name.size() && (name[i] == '-' || name[i] == '+')) ++i;
    int64_t id = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        id = std::min(id * 10 + (name[i] - '0'), kPastAnyId);
    }
    return negative ? -id : id;
}

const DictionaryId kNothingStored{-1, DictionaryFailure::kNotStored};

bool fitsAnId(int64_t id) {
    return id >= std::numeric_limits<int32_t>::min() && id <= std::numeric_limits<int32_t>::max();
}

} // namespace

std::string dictionaryValueName(EntryKind kind, int32_t id) {
    return letterOf(kind) + std::to_string(id);
}

DictionaryText findEntry(EntryKind kind, int32_t id, platform::RegistryWaitLimit until) {
    platform::RegistryKey key;
    if (!key.open(kDictionaryKeyPath, platform::RegistryAccess::kRead, until))
        return {{},
                key.wasLockedOut() ? DictionaryFailure::kLockedOut
                                   : DictionaryFailure::kKeyNotOpened};
    DictionaryText found;
    const bool read = key.readValue(dictionaryValueName(kind, id), found.text) &&
                      found.text.size() <= kMaxDataLength;
    key.close();
    if (!read) return {{}, DictionaryFailure::kValueNotRead};
    found.text.resize(std::strlen(found.text.c_str())); // the data is a zero-terminated text
    return found;
}

// The scan and the write run in one store transaction: no other store on the machine can give
// out the same new id in between. Any failure writes nothing and answers no id. The registry
// enumerates in its own order (Windows' is not the order of writing), so the scan reads every
// value and the answer depends on none: the smallest id of an equal text, else the largest id
// plus one.
DictionaryId addEntry(EntryKind kind, const std::string& text) {
    const std::string_view wanted(text.c_str()); // what would be written: the zero-terminated text
    platform::RegistryKey key;
    if (!key.open(kDictionaryKeyPath, platform::RegistryAccess::kStore)) return kNothingStored;

    const char letter = letterOf(kind);
    std::optional<int32_t> equalId;
    int64_t largestId = 0;
    const bool scanned = key.enumerateValues([&](std::string_view name, std::string_view data) {
        if (name.empty() || name[0] != letter) return true;
        const int64_t id = idOfName(name);
        // A value too long to read whole, or with an id no program can hold, is never the
        // equal text, but its id is still taken.
        const bool readable = name.size() <= kMaxNameLength && data.size() <= kMaxDataLength;
        if (readable && fitsAnId(id) && data == wanted) {
            equalId = std::min(equalId.value_or(int32_t(id)), int32_t(id));
            return true;
        }
        largestId = std::max(largestId, id);
        return true;
    });
    // A value left unread could hold the id we would give out; past the largest id, none is left.
    if (!scanned || (!equalId && largestId >= std::numeric_limits<int32_t>::max())) {
        key.close();
        return kNothingStored;
    }
    if (equalId) {
        key.close();
        return {*equalId, DictionaryFailure::kNone};
    }

    // An id names its text only once the text is committed under it: an id answered for a
    // write that was lost would be given out again, for another text.
    const int32_t newId = int32_t(largestId + 1);
    const bool written = key.writeValue(dictionaryValueName(kind, newId), wanted);
    if (!key.close() || !written) return kNothingStored;
    return {newId, DictionaryFailure::kNone};
}

// As addEntry, for many texts under one store transaction. The scan looks only for the batch's
// own texts; the texts then take their ids in order, each new one written and, when it is short
// enough to be read back, found by the batch's later equal texts as a later scan would find it.
DictionaryIds addEntries(const std::vector<DictionaryEntry>& entries) {
    DictionaryIds answer;
    if (entries.empty()) return answer;
    const auto failed = [&] {
        return DictionaryIds{std::vector<int32_t>(entries.size(), -1),
                             DictionaryFailure::kNotStored};
    };
    platform::RegistryKey key;
    if (!key.open(kDictionaryKeyPath, platform::RegistryAccess::kStore)) return failed();

    // Per kind, 0 for paths and 1 for labels: the smallest id of each wanted text, and the
    // largest id in use.
    struct KindIds {
        std::map<std::string_view, std::optional<int32_t>, std::less<>> equalId;
        int64_t largestId = 0;
    };
    std::array<KindIds, 2> kinds;
    const auto kindOf = [&](EntryKind kind) -> KindIds& {
        return kinds[kind == EntryKind::kSamplePath ? 0 : 1];
    };
    for (const DictionaryEntry& entry : entries)
        kindOf(entry.kind).equalId.try_emplace(std::string_view(entry.text.c_str()));

    const bool scanned = key.enumerateValues([&](std::string_view name, std::string_view data) {
        if (name.empty() || (name[0] != letterOf(EntryKind::kSamplePath) &&
                             name[0] != letterOf(EntryKind::kSampleLabel)))
            return true;
        KindIds& kind = kinds[name[0] == letterOf(EntryKind::kSamplePath) ? 0 : 1];
        const int64_t id = idOfName(name);
        kind.largestId = std::max(kind.largestId, id);
        const bool readable = name.size() <= kMaxNameLength && data.size() <= kMaxDataLength;
        if (!readable || !fitsAnId(id)) return true;
        if (auto it = kind.equalId.find(data); it != kind.equalId.end())
            it->second = std::min(it->second.value_or(int32_t(id)), int32_t(id));
        return true;
    });
    if (!scanned) {
        key.discard();
        return failed();
    }

    answer.ids.reserve(entries.size());
    for (const DictionaryEntry& entry : entries) {
        const std::string_view wanted(entry.text.c_str());
        KindIds& kind = kindOf(entry.kind);
        std::optional<int32_t>& equalId = kind.equalId.find(wanted)->second;
        if (equalId) {
            answer.ids.push_back(*equalId);
            continue;
        }
        if (kind.largestId >= std::numeric_limits<int32_t>::max()) {
            key.discard();
            return failed();
        }
        const int32_t newId = int32_t(kind.largestId + 1);
        if (!key.writeValue(dictionaryValueName(entry.kind, newId), wanted)) {
            key.discard();
            return failed();
        }
        kind.largestId = newId;
        if (wanted.size() <= kMaxDataLength) equalId = newId;
        answer.ids.push_back(newId);
    }
    // As with one text: no id is answered before every text is committed under it.
    if (!key.close()) return failed();
    return answer;
}

bool createDictionaryKey(platform::RegistryWaitLimit until) {
    platform::RegistryKey key;
    if (!key.create(kDictionaryKeyPath, until)) return false;
    return key.close();
}

} // namespace tbx
