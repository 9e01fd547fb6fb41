#include "editor/sample_label.h"

#include "platform/dialogs/file_chooser.h"
#include "platform/gui/text_encoding.h"

namespace tbx {

std::string labelFromPath(const std::string& path) {
    const std::string name = path.substr(platform::fileNameStart(path));
    std::string label = name.substr(0, name.find('.'));
    // Counted in characters, and cut between them, never inside one.
    if (characterCount(label) > 8)
        label = label.substr(0, wholeCharacters(label, SIZE_MAX, 7)) + "~";
    return label;
}

} // namespace tbx
