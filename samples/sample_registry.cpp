#include "samples/sample_registry.h"

#include "platform/dialogs/message_box.h"
#include "samples/sample_dictionary.h"

#include <utility>

namespace tbx {
namespace {

constexpr const char* kCaption = "FATAL ERROR";

// What the user is told when a kind's lookup or store fails.
struct KindMessages {
    const char* keyMessage;   // lookup: the key cannot be opened
    const char* valueMessage; // lookup: the value cannot be read
    const char* storeMessage; // store: the key cannot be opened
};

constexpr KindMessages kSamplePathMessages{"Could not load sample", "Could not load sample",
                                           "Could not store sample properly"};
constexpr KindMessages kSampleLabelMessages{"Could not load sample",
                                            "Could not determine sample label",
                                            "Could not store sample label properly"};

const KindMessages& messagesOf(EntryKind kind) {
    return kind == EntryKind::kSamplePath ? kSamplePathMessages : kSampleLabelMessages;
}

std::string lookup(EntryKind kind, int32_t id) {
    DictionaryText found = findEntry(kind, id);
    // A key that cannot be opened leaves the value unread too: both are told.
    if (found.failure == DictionaryFailure::kKeyNotOpened)
        platform::showErrorMessage(kCaption, messagesOf(kind).keyMessage);
    if (found.failure != DictionaryFailure::kNone)
        platform::showErrorMessage(kCaption, messagesOf(kind).valueMessage);
    return std::move(found.text);
}

int32_t store(EntryKind kind, const std::string& text) {
    const DictionaryId stored = addEntry(kind, text);
    if (stored.failure != DictionaryFailure::kNone)
        platform::showErrorMessage(kCaption, messagesOf(kind).storeMessage);
    return stored.id;
}

} // namespace

std::string lookupSamplePath(int32_t sampleId) { return lookup(EntryKind::kSamplePath, sampleId); }

std::string lookupSampleLabel(int32_t labelId) { return lookup(EntryKind::kSampleLabel, labelId); }

int32_t storeSamplePath(const std::string& path) { return store(EntryKind::kSamplePath, path); }

int32_t storeSampleLabel(const std::string& label) { return store(EntryKind::kSampleLabel, label); }

bool ensureRegistryKey() {
    if (createDictionaryKey()) return true;
    platform::showErrorMessage(kCaption, "Could not initialize Tamborix properly");
    return false;
}

} // namespace tbx
