// The machine's dictionary behind the sample and label ids that programs hold: sample id to file
// path ("f1", "f2", ...) and label id to label text ("l1", ...), under one registry key shared by
// every instance. Entries are only ever added. Each call opens the key and closes it before it
// returns. Nothing here shows a message: a failure is answered as a code, and the caller tells
// the user (sample_registry.h shows the plug-in's own message boxes).
#pragma once

#include "platform/registry/registry_key.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbx {

enum class EntryKind {
    kSamplePath,  // "f%d"
    kSampleLabel, // "l%d"
};

enum class DictionaryFailure {
    kNone,
    kKeyNotOpened, // the dictionary's key cannot be opened (no store, damaged, not readable)
    kLockedOut,    // another process held the store past the wait limit
    kValueNotRead, // no such id, or its value cannot be read
    kNotStored,    // a store could not open the key for writing, scan it, write or commit its
                   // text, or no id is left: nothing was written
};

// The registry key the dictionary lives under, shared by every instance on the machine.
inline constexpr std::string_view kDictionaryKeyPath =
    "HKEY_LOCAL_MACHINE\\Software\\Korvane\\Tamborix";
// The longest text an entry keeps: the plug-in reads texts into 512 bytes, the terminator
// included.
inline constexpr std::size_t kLongestDictionaryText = 511;

// The name an id's text is kept under: "f7" for sample 7, "l7" for label 7.
std::string dictionaryValueName(EntryKind kind, int32_t id);

// How long one program switch, one loader pass, one start of an instance or one open or idle of
// the editor waits in all for a store another process holds; past it, their remaining look-ups
// fail at once.
constexpr std::chrono::milliseconds kLongestStoreWait{2000};

struct DictionaryText {
    std::string text; // empty after a failure
    DictionaryFailure failure = DictionaryFailure::kNone;
};

struct DictionaryId {
    int32_t id = -1; // -1, no sample or no label, after a failure
    DictionaryFailure failure = DictionaryFailure::kNone;
};

// control: the text kept under an id
DictionaryText findEntry(EntryKind kind, int32_t id, platform::RegistryWaitLimit until = {});

// control: the id of an equal text already there (byte for byte), else a new id above every id
// of its kind in use, answered only once the text is committed under it; ids of the two kinds
// are counted apart
DictionaryId addEntry(EntryKind kind, const std::string& text);

// One text of a batch store, and the kind of id it is to get.
struct DictionaryEntry {
    EntryKind kind = EntryKind::kSamplePath;
    std::string text;
};

struct DictionaryIds {
    std::vector<int32_t> ids; // one per text, in order; all -1 after a failure
    DictionaryFailure failure = DictionaryFailure::kNone;
};

// control: for each text the id addEntry would answer were the texts stored one after another
// in this order (a text met earlier in the batch keeps the id it got there), from one scan and
// one commit of the store; any failure stores none of them. No text, no store.
DictionaryIds addEntries(const std::vector<DictionaryEntry>& entries);

// control: creates the dictionary's key when missing; false when it cannot be had
bool createDictionaryKey(platform::RegistryWaitLimit until = {});

} // namespace tbx
