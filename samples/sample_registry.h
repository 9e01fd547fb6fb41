// The machine's dictionary behind the sample and label ids that programs hold: sample id to file
// path ("f1", "f2", ...) and label id to label text ("l1", ...), under one registry key shared by
// every instance. Entries are only ever added. Each call opens the key and closes it before it
// returns, and shows its own "FATAL ERROR" message boxes; sample_dictionary.h has the same
// calls without them.
#pragma once

#include "platform/dialogs/message_box.h"
#include "samples/sample_dictionary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tbx {

// control: the path of a sample id; the empty text after a failure already shown
std::string lookupSamplePath(int32_t sampleId);
// control: the text of a label id; the empty text after a failure already shown
std::string lookupSampleLabel(int32_t labelId);

// control: the id of an equal path already there (byte for byte), else a new id above every
// sample id in use, once the path is committed under it; -1 (no sample) after a failure
// already shown, with nothing written
int32_t storeSamplePath(const std::string& path);
// control: as storeSamplePath, for label texts; label ids are counted apart from sample ids
int32_t storeSampleLabel(const std::string& label);

// control: as storeSamplePath and storeSampleLabel for many texts in one store of the
// dictionary (addEntries): the ids they would answer one after another; after a failure every
// id is -1, nothing is written, and the failed store's message is shown once for each kind the
// batch holds, in the order the kinds first come
std::vector<int32_t> storeSampleTexts(const std::vector<DictionaryEntry>& entries);

// control, at construction: creates the dictionary's key when missing, waiting at most
// kLongestStoreWait for another process that holds it; on failure shows "Could not initialize
// Tamborix properly" and returns false, and the plug-in goes on without being able to keep
// sample paths
bool ensureRegistryKey();

// The caption of the dictionary's messages.
inline constexpr char kRegistryCaption[] = "FATAL ERROR";

// control: the messages a failed look-up of a kind shows (what lookupSamplePath and
// lookupSampleLabel show), for callers that look up silently
void showLookupFailure(EntryKind kind, DictionaryFailure failure);
// control: those messages in order, none for kNone, for callers that gather them into a box
// of their own
std::vector<platform::ErrorMessage> lookupFailureMessages(EntryKind kind,
                                                          DictionaryFailure failure);
// control: the message a failed store of a kind shows (what storeSamplePath and
// storeSampleLabel show), for callers that store silently and tell the user later
platform::ErrorMessage storeFailureMessage(EntryKind kind);
// control: one message for the look-ups of one switch or load that another process kept
// from the store: it names the store and how many channels stayed empty
void showStoreLockedOut(int32_t emptyChannels);
// control: that message's caption and text
platform::ErrorMessage storeLockedOutMessage(int32_t emptyChannels);
// control: one message for the labels of one look at the channels' names (an editor's open or
// idle) that another process kept from the store: it names the store and how many names wait
void showLabelsLockedOut(int32_t unreadLabels);

} // namespace tbx
