// relocate: the paths of a moved folder rewritten in one store, every id kept.
#include "tools/samples/commands.h"
#include "tools/samples/console_text.h"
#include "tools/samples/dictionary.h"
#include "tools/samples/relocation.h"
#include "tools/samples/sample_status.h"
#include "tools/samples/store_access.h"
#include "tools/samples/text_escape.h"

#include <ostream>

namespace tbx::sampletool {
namespace {

// Writes every change; false, with the store's writes dropped, when one is not taken: the
// store then keeps nothing of a half move.
bool writeChanges(platform::RegistryKey& key, const std::vector<PathChange>& changes) {
    for (const PathChange& change : changes) {
        if (!key.writeValue(dictionaryValueName(EntryKind::kSamplePath, change.id), change.to)) {
            key.discard();
            return false;
        }
    }
    return true;
}

} // namespace

int relocateSamples(std::string_view oldFolder, std::string_view newFolder, bool dryRun,
                    Console& console) {
    if (oldFolder.empty() || newFolder.empty())
        return fail(console.err, "relocate: give the old folder and the new one");
    const std::string oldPrefix = folderPrefix(oldFolder);
    const std::string newPrefix = folderPrefix(newFolder);
    const std::string oldShown = escapeText(oldPrefix.empty() ? "/" : oldPrefix);
    const std::string newShown = escapeText(newPrefix.empty() ? "/" : newPrefix);
    if (oldPrefix == newPrefix)
        return fail(console.err, "relocate: " + oldShown + " is the old folder and the new one");

    platform::RegistryKey key;
    std::string problem;
    // A dry run changes nothing, so it reads a store the user cannot write too.
    if (!openDictionary(key, dryRun ? StoreUse::kRead : StoreUse::kChange, problem))
        return fail(console.err, problem);
    Dictionary dictionary;
    if (!readDictionary(key, dictionary)) {
        key.close();
        return fail(console.err, unreadableValuesProblem());
    }
    const Relocation plan = planRelocation(dictionary, oldPrefix, newPrefix);
    if (!plan.refusals.empty()) {
        key.close();
        for (const std::string& refusal : plan.refusals)
            console.err << "tbx-samples: relocate: " << refusal << '\n';
        return fail(console.err, "relocate refused; nothing was changed (ids of equal paths "
                                 "must stay one id)");
    }
    if (plan.changes.empty()) {
        key.close();
        console.out << "no sample path lies under " << oldShown << "; nothing was changed\n";
        return kExitOk;
    }
    const bool written = dryRun || writeChanges(key, plan.changes);
    if (!written || !key.close())
        return fail(console.err, platform::registryLocation() +
                                     ": the store could not keep the changes (the disk, or "
                                     "another program that did not let go); nothing was "
                                     "changed");

    // The key is closed: the files are read without keeping the plug-in from the store.
    std::vector<int32_t> ids;
    for (const PathChange& change : plan.changes)
        ids.push_back(change.id);
    const int width = idWidth(ids);
    for (const PathChange& change : plan.changes) {
        printSampleLine(console.out, width, change.id, checkSample(change.to), change.from,
                        " -> " + escapeText(change.to));
    }
    console.out << (dryRun ? "dry run: would move " : "moved ") << plan.changes.size()
                << (plan.changes.size() == 1 ? " sample path" : " sample paths") << " from "
                << oldShown << " to " << newShown << (dryRun ? "; nothing was changed\n" : "\n");
    return kExitOk;
}

} // namespace tbx::sampletool
