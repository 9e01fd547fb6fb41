/*
 * Shortens a path's file name to at most 8 bytes.
 */
#include "editor/sample_label.h"

#include "platform/dialogs/file_chooser.h"

namespace tbx {

std::string labelFromPath(const std::string& path) {
    const std::string name = path.substr(platform::fileNameStart(path));
    // Without a dot, npos keeps the whole name.
    std::string label = name.substr(0, name.find('.'));
    if (label.size() > 8) label = label.substr(0, 7) + "~";
    return label;
}

} // namespace tbx
