/*
 * Turns the outcome of dictionary look-ups and stores into message boxes for the user. The calls
 * that do registry work go through findEntry, addEntry, addEntries or createDictionaryKey, which
 * answer a failure code and show nothing; the code is then matched to a text by entry kind.
 * Building a message is kept apart from showing it, so callers that work silently can fetch the
 * same texts and present them later. Nothing is remembered between calls, and the message tables
 * are constant.
 */
#include "samples/sample_registry.h"

#include "platform/dialogs/message_box.h"
#include "samples/sample_dictionary.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace tbx {
namespace {

constexpr const char* kCaption = kRegistryCaption;

// What the user is told when a kind's lookup or store fails.
struct KindMessages {
    const char* keyMessage;   // lookup: the key cannot be opened
    const char* valueMessage; // lookup: the value cannot be read
    // addEntry and addEntries answer every failure as kNotStored, so this text also stands for a
    // failed scan, write or commit and for ids running out.
    const char* storeMessage; // store: the key cannot be opened
};

// The key and value texts are equal for paths, so a key that cannot be opened shows the same
// sentence in two boxes.
constexpr KindMessages kSamplePathMessages{"Could not load sample", "Could not load sample",
                                           "Could not store sample properly"};
constexpr KindMessages kSampleLabelMessages{"Could not load sample",
                                            "Could not determine sample label",
                                            "Could not store sample label properly"};

const KindMessages& messagesOf(EntryKind kind) {
    return kind == EntryKind::kSamplePath ? kSamplePathMessages : kSampleLabelMessages;
}

// Passes no wait limit, so findEntry's default applies. showLookupFailure may be called
// unconditionally because kNone yields no messages.
std::string lookup(EntryKind kind, int32_t id) {
    DictionaryText found = findEntry(kind, id);
    showLookupFailure(kind, found.failure);
    // A member of a local is not moved implicitly on return; without std::move the text would be
    // copied.
    return std::move(found.text);
}

int32_t store(EntryKind kind, const std::string& text) {
    const DictionaryId stored = addEntry(kind, text);
    if (stored.failure != DictionaryFailure::kNone) {
        const platform::ErrorMessage message = storeFailureMessage(kind);
        platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
    }
    return stored.id;
}

} // namespace

std::string lookupSamplePath(int32_t sampleId) { return lookup(EntryKind::kSamplePath, sampleId); }

std::string lookupSampleLabel(int32_t labelId) { return lookup(EntryKind::kSampleLabel, labelId); }

int32_t storeSamplePath(const std::string& path) { return store(EntryKind::kSamplePath, path); }

int32_t storeSampleLabel(const std::string& label) { return store(EntryKind::kSampleLabel, label); }

// An empty batch opens no key and shows nothing. The batch fails as a whole, so each kind in it
// gets its message whichever entry caused the failure: label, path, label shows the label box,
// then the path box.
std::vector<int32_t> storeSampleTexts(const std::vector<DictionaryEntry>& entries) {
    DictionaryIds stored = addEntries(entries);
    if (stored.failure != DictionaryFailure::kNone) {
        bool shown[2] = {false, false};
        for (const DictionaryEntry& entry : entries) {
            bool& kindShown = shown[entry.kind == EntryKind::kSamplePath ? 0 : 1];
            if (kindShown) continue;
            kindShown = true;
            const platform::ErrorMessage message = storeFailureMessage(entry.kind);
            platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
        }
    }
    return std::move(stored.ids);
}

bool ensureRegistryKey() {
    // The limit is a point in time, not a duration: now plus 2000 ms, taken once before the key is
    // created.
    if (createDictionaryKey(std::chrono::steady_clock::now() + kLongestStoreWait)) return true;
    platform::showErrorMessage(kCaption, "Could not initialize Tamborix properly");
    return false;
}

platform::ErrorMessage storeFailureMessage(EntryKind kind) {
    return {kCaption, messagesOf(kind).storeMessage};
}

void showLookupFailure(EntryKind kind, DictionaryFailure failure) {
    try {
        // The whole list is built before the first box opens, so running out of memory while
        // building it shows no box rather than half of them.
        for (const platform::ErrorMessage& message : lookupFailureMessages(kind, failure))
            platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
    } catch (...) {
        // No memory for the texts: the look-up has failed all the same.
    }
}

// For a label, kLockedOut gives "Could not load sample" and then "Could not determine sample
// label"; kValueNotRead gives only the second.
std::vector<platform::ErrorMessage> lookupFailureMessages(EntryKind kind,
                                                          DictionaryFailure failure) {
    std::vector<platform::ErrorMessage> messages;
    if (failure == DictionaryFailure::kNone) return messages;
    // A key that cannot be opened leaves the value unread too: both are told.
    if (failure == DictionaryFailure::kKeyNotOpened || failure == DictionaryFailure::kLockedOut)
        messages.push_back({kCaption, messagesOf(kind).keyMessage});
    messages.push_back({kCaption, messagesOf(kind).valueMessage});
    return messages;
}

void showStoreLockedOut(int32_t emptyChannels) {
    try {
        const platform::ErrorMessage message = storeLockedOutMessage(emptyChannels);
        platform::showErrorMessage(message.caption.c_str(), message.text.c_str());
    } catch (...) {
        // No memory for the text: the channels stay empty all the same.
    }
}

platform::ErrorMessage storeLockedOutMessage(int32_t emptyChannels) {
    // The count picks the wording: 1 gives "1 channel stays empty", 3 gives "3 channels stay
    // empty".
    return {kCaption, "Could not load sample: another program holds the sample store\n" +
                          platform::registryLocation() + "\n" + std::to_string(emptyChannels) +
                          (emptyChannels == 1 ? " channel stays empty" : " channels stay empty")};
}

void showLabelsLockedOut(int32_t unreadLabels) {
    try {
        // Built inside the try because joining the strings allocates and may throw.
        const std::string message =
            "Could not determine sample label: another program holds the sample store\n" +
            platform::registryLocation() + "\n" + std::to_string(unreadLabels) +
            (unreadLabels == 1 ? " channel name shows <empty> until the store is free"
                               : " channel names show <empty> until the store is free");
        platform::showErrorMessage(kCaption, message.c_str());
    } catch (...) {
        // No memory for the text: the names show their placeholder all the same.
    }
}

} // namespace tbx
