/*
 * Compares the entries of a file with those of the store and sorts them into additions, kept ones
 * and refusals, without changing either side. The store is indexed twice, by id to decide and by
 * text only to word the notes. A refusal does not end the loop, so the user sees every conflict at
 * once.
 */
#include "tools/samples/import_plan.h"

#include "tools/samples/text_escape.h"

#include <map>
#include <utility>

namespace tbx::sampletool {

ImportPlan planImport(const Dictionary& store, const std::vector<Entry>& file) {
    // Points into store.entries, which must stay unchanged while the plan is made.
    std::map<std::pair<EntryKind, int32_t>, const Entry*> byId;
    // try_emplace keeps the first id met for a text, so if samples 3 and 8 share a path and 3
    // comes first in the store, a note names 3.
    std::map<std::pair<EntryKind, std::string>, int32_t> byText;
    for (const Entry& entry : store.entries) {
        byId.try_emplace({entry.kind, entry.id}, &entry);
        byText.try_emplace({entry.kind, entry.text}, entry.id);
    }
    ImportPlan plan;
    for (const Entry& entry : file) {
        const std::string what = std::string(kindName(entry.kind)) + " " + std::to_string(entry.id);
        const auto there = byId.find({entry.kind, entry.id});
        if (there == byId.end()) {
            plan.additions.push_back(entry);
            // Both ids then lead to the same file: nothing is lost, but it is worth a word.
            const auto sameText = byText.find({entry.kind, entry.text});
            // Looks at the store's texts alone: two additions that share a new text get no note
            // about each other.
            if (sameText != byText.end()) {
                plan.notes.push_back(what + ": " + escapeText(entry.text) + " is also " +
                                     kindName(entry.kind) + " " + std::to_string(sameText->second));
            }
        } else if (there->second->text == entry.text) {
            ++plan.kept;
        } else {
            plan.refusals.push_back(what + " is " + escapeText(there->second->text) +
                                    " here, and " + escapeText(entry.text) + " in the file");
        }
    }
    return plan;
}

} // namespace tbx::sampletool
