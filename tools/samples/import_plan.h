// A dictionary file set against the store: what is missing and is added, what is equal and
// kept, and the ids the store holds with another text, which refuse the whole import.
#pragma once

#include "tools/samples/dictionary.h"

#include <string>
#include <vector>

namespace tbx::sampletool {

struct ImportPlan {
    std::vector<Entry> additions;      // in the file's order
    int kept = 0;                      // entries the store holds already, text for text
    std::vector<std::string> refusals; // ids the store holds with another text
    std::vector<std::string> notes;    // added texts the store holds under another id as well
};

ImportPlan planImport(const Dictionary& store, const std::vector<Entry>& file);

} // namespace tbx::sampletool
