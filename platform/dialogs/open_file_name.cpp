#include "platform/dialogs/open_file_name.h"

namespace tbx::platform {

std::optional<std::string> openFileNameFilter(const std::vector<FileFilter>& filters) {
    if (filters.empty()) return std::nullopt;
    std::string list;
    for (const FileFilter& filter : filters) {
        std::string patterns;
        for (const std::string& pattern : filter.patterns)
            patterns += (patterns.empty() ? "" : ";") + pattern;
        // An empty text or a zero byte of its own would end the list early, or shift every
        // entry after it.
        if (filter.name.empty() || patterns.empty() ||
            filter.name.find('\0') != std::string::npos || patterns.find('\0') != std::string::npos)
            return std::nullopt;
        list += filter.name;
        list += '\0';
        list += patterns;
        list += '\0';
    }
    list += '\0';
    return list;
}

std::vector<std::string> openFileNameAnswer(std::string_view buffer) {
    std::vector<std::string> entries;
    size_t at = 0;
    for (;;) {
        const size_t end = buffer.find('\0', at);
        if (end == std::string_view::npos) return {}; // cut off by the buffer's end
        if (end == at) break;                         // the empty entry after the last
        entries.emplace_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    if (entries.size() <= 1) return entries;
    const std::string folder = entries.front();
    const bool separated = folder.back() == '\\' || folder.back() == '/';
    std::vector<std::string> paths;
    for (size_t i = 1; i < entries.size(); ++i)
        paths.push_back(folder + (separated ? "" : "\\") + entries[i]);
    return paths;
}

} // namespace tbx::platform
