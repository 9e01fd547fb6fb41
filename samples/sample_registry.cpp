#include "samples/sample_registry.h"

#include "platform/dialogs/message_box.h"
#include "platform/registry/registry_key.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace tbx {
namespace {

constexpr std::string_view kKeyPath = "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix";
constexpr const char* kCaption = "FATAL ERROR";

// What the dictionary reads of a value: a 64-byte name buffer and 512 bytes of data, both with
// their terminating zero.
constexpr std::size_t kMaxNameLength = 63;
constexpr std::size_t kMaxDataLength = 511;

// One kind of entry, named by its letter and the id ("f%d", "l%d"), with its messages.
struct EntryKind {
    char letter;
    const char* keyMessage;   // lookup: the key cannot be opened
    const char* valueMessage; // lookup: the value cannot be read
    const char* storeMessage; // store: the key cannot be opened
};

constexpr EntryKind kSamplePaths{'f', "Could not load sample", "Could not load sample",
                                 "Could not store sample properly"};
constexpr EntryKind kSampleLabels{'l', "Could not load sample", "Could not determine sample label",
                                  "Could not store sample label properly"};

std::string valueName(const EntryKind& kind, int32_t id) {
    return kind.letter + std::to_string(id);
}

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

bool fitsAnId(int64_t id) {
    return id >= std::numeric_limits<int32_t>::min() && id <= std::numeric_limits<int32_t>::max();
}

std::string lookup(const EntryKind& kind, int32_t id) {
    platform::RegistryKey key;
    std::string data;
    bool read = false;
    if (key.open(kKeyPath, platform::RegistryAccess::kRead)) {
        read = key.readValue(valueName(kind, id), data) && data.size() <= kMaxDataLength;
        key.close();
    } else {
        platform::showErrorMessage(kCaption, kind.keyMessage);
    }
    if (!read) {
        platform::showErrorMessage(kCaption, kind.valueMessage);
        return {};
    }
    data.resize(std::strlen(data.c_str())); // the data is a zero-terminated text
    return data;
}

// The scan and the write run in one store transaction: no other store on the machine can give
// out the same new id in between.
int32_t store(const EntryKind& kind, const std::string& text) {
    const std::string_view wanted(text.c_str()); // what would be written: the zero-terminated text
    platform::RegistryKey key;
    if (!key.open(kKeyPath, platform::RegistryAccess::kStore)) {
        platform::showErrorMessage(kCaption, kind.storeMessage);
        return 1;
    }

    std::optional<int32_t> equalId;
    int64_t largestId = 0;
    const bool scanned = key.enumerateValues([&](std::string_view name, std::string_view data) {
        if (name.empty() || name[0] != kind.letter) return true;
        const int64_t id = idOfName(name);
        // A value too long to read whole, or with an id no program can hold, is never the
        // equal text, but its id is still taken.
        const bool readable = name.size() <= kMaxNameLength && data.size() <= kMaxDataLength;
        if (readable && fitsAnId(id) && data == wanted) {
            equalId = int32_t(id);
            return false;
        }
        largestId = std::max(largestId, id);
        return true;
    });
    // A value left unread could hold the id we would give out; past the largest id, none is left.
    if (!scanned || (!equalId && largestId >= std::numeric_limits<int32_t>::max())) {
        key.close();
        platform::showErrorMessage(kCaption, kind.storeMessage);
        return 1;
    }
    if (equalId) {
        key.close();
        return *equalId;
    }

    const int32_t newId = int32_t(largestId + 1);
    key.writeValue(valueName(kind, newId), wanted); // a failed write is not noticed
    key.close();
    return newId;
}

} // namespace

std::string lookupSamplePath(int32_t sampleId) { return lookup(kSamplePaths, sampleId); }

std::string lookupSampleLabel(int32_t labelId) { return lookup(kSampleLabels, labelId); }

int32_t storeSamplePath(const std::string& path) { return store(kSamplePaths, path); }

int32_t storeSampleLabel(const std::string& label) { return store(kSampleLabels, label); }

bool ensureRegistryKey() {
    platform::RegistryKey key;
    if (!key.create(kKeyPath)) {
        platform::showErrorMessage(kCaption, "Could not initialize Tamborix properly");
        return false;
    }
    key.close();
    return true;
}

} // namespace tbx
