/*
 * Moves sample paths by swapping one text prefix for another, and judges the outcome as a whole.
 * folderPrefix brings a folder to the form movedPath matches on; planRelocation runs movedPath
 * over the sample entries and then looks for paths that collide or grow too long. The result is
 * only a plan, and it lists changes even beside refusals, so the refusals have to be looked at
 * first.
 */
#include "tools/samples/relocation.h"

#include "tools/samples/text_escape.h"

#include <filesystem>
#include <map>
#include <optional>

namespace tbx::sampletool {

std::string folderPrefix(std::string_view given) {
    std::filesystem::path path(given);
    // Matching is done on text, so "." and ".." in a relative path are resolved here; a path given
    // absolute keeps its spelling.
    if (path.is_relative()) path = std::filesystem::absolute(path).lexically_normal();
    std::string prefix = path.string();
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    return prefix;
}

std::optional<std::string> movedPath(std::string_view path, std::string_view oldPrefix,
                                     std::string_view newPrefix) {
    const bool inside = path.size() > oldPrefix.size() && path[oldPrefix.size()] == '/';
    if (!path.starts_with(oldPrefix) || (path.size() != oldPrefix.size() && !inside))
        return std::nullopt;
    if (oldPrefix.empty() && path.empty()) return std::nullopt;
    // From "/kits" to "/new", "/kits/a.wav" keeps "/a.wav" and becomes "/new/a.wav". Moving
    // "/kits" itself to "" leaves nothing, hence the "/".
    std::string moved = std::string(newPrefix) + std::string(path.substr(oldPrefix.size()));
    return moved.empty() ? std::string("/") : moved;
}

Relocation planRelocation(const Dictionary& dictionary, std::string_view oldPrefix,
                          std::string_view newPrefix) {
    Relocation plan;
    const std::vector<Entry> samples = entriesOf(dictionary, EntryKind::kSamplePath);
    // Every sample's path after the move, with the ids that will hold it.
    std::map<std::string, std::vector<const Entry*>> holders;
    for (const Entry& entry : samples) {
        std::optional<std::string> moved = movedPath(entry.text, oldPrefix, newPrefix);
        if (moved && *moved != entry.text) plan.changes.push_back({entry.id, entry.text, *moved});
        // Samples that stay are filed too, under the path they keep, so the check below sees the
        // state after the move.
        holders[moved ? *moved : entry.text].push_back(&entry);
    }
    for (const PathChange& change : plan.changes) {
        if (change.to.size() > kLongestDictionaryText) {
            plan.refusals.push_back("sample " + std::to_string(change.id) +
                                    " would become a path of " + std::to_string(change.to.size()) +
                                    " bytes; the plug-in reads back at most " +
                                    std::to_string(kLongestDictionaryText));
        }
        // The move is one to one on the paths it moves, so a moved path meets another only
        // where that one stays, or where both were equal already and stay so.
        for (const Entry* other : holders[change.to]) {
            // Sample 3 going from "/a/x.wav" to "/b/x.wav" is refused if sample 7 stays at
            // "/b/x.wav". Had 7 been at "/a/x.wav" as well, the two would move together.
            if (other->id == change.id || other->text == change.from) continue;
            plan.refusals.push_back("sample " + std::to_string(change.id) + " would become " +
                                    escapeText(change.to) + ", the path of sample " +
                                    std::to_string(other->id));
        }
    }
    return plan;
}

} // namespace tbx::sampletool
