/*
 * Turns the text a file dialog gives back into local paths. Lines are split and each is checked on
 * disk, and the first bad one ends the work with nothing. A file URI is only decoded here, without
 * a look at the disk.
 */
#include "platform/dialogs/chosen_paths.h"

#include <sys/stat.h>

namespace tbx::platform {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool isChoosablePath(const std::string& path, size_t longestPath) {
    struct stat info;
    // The zero byte is ruled out before stat, which would stop at it and check a shorter path than
    // the one handed on.
    return !path.empty() && path.front() == '/' && path.size() <= longestPath &&
           path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

std::optional<std::vector<std::string>> choosablePathLines(std::string_view answer, bool multiple,
                                                           size_t longestPath) {
    // Just one newline goes. An empty answer still yields one empty line, which fails the check,
    // so the result never is an empty list.
    if (!answer.empty() && answer.back() == '\n') answer.remove_suffix(1);
    std::vector<std::string> paths;
    size_t at = 0;
    for (;;) {
        const size_t end = answer.find('\n', at);
        paths.emplace_back(answer.substr(at, end == std::string_view::npos ? end : end - at));
        if (!isChoosablePath(paths.back(), longestPath)) return std::nullopt;
        if (end == std::string_view::npos) break;
        if (!multiple) return std::nullopt;
        at = end + 1;
    }
    return paths;
}

std::optional<std::string> pathOfFileUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (!uri.starts_with(scheme) || !uri.substr(scheme.size()).starts_with('/'))
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must lie within the text: "%4" at the end fails, while "%41" gives 4 * 16 +
        // 1 = 65, the letter A.
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

} // namespace tbx::platform
