/*
 * Collects the failures of one loading pass and lays them out as the text of a single box. add()
 * joins a channel's messages and files them under an entry shared by channels with equal text,
 * while addForPass() keeps messages that belong to no channel. box() prints the entries first,
 * then those messages.
 */
#include "programs/loader_report.h"

#include "samples/sample_registry.h"
#include "samples/wav_load_error.h"

#include <algorithm>

namespace tbx {
namespace {

// A message's text without the line breaks it may end in, which a box does not show.
std::string trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

} // namespace

void LoaderReport::add(int32_t channel, const std::vector<platform::ErrorMessage>& messages) {
    if (messages.empty()) return;
    std::string text;
    for (const platform::ErrorMessage& message : messages) {
        if (!text.empty()) text += '\n';
        text += trimmed(message.text);
        takeCaption(message.caption);
    }
    // Joined texts are compared, so the messages must match in order too. Channels 3 and 8 with
    // equal texts end up under "Channels 4, 9:".
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return entry.text == text; });
    if (same != entries_.end())
        same->channels.push_back(channel);
    else
        entries_.push_back({{channel}, std::move(text)});
}

void LoaderReport::addForPass(const platform::ErrorMessage& message) {
    forPass_.push_back(trimmed(message.text));
    takeCaption(message.caption);
}

void LoaderReport::takeCaption(const std::string& caption) {
    // The first caption stays until a registry one comes, which no other caption then replaces.
    if (caption_.empty() || caption == kRegistryCaption) caption_ = caption;
}

platform::ErrorMessage LoaderReport::box() const {
    std::string text;
    const auto startEntry = [&] {
        if (!text.empty()) text += "\n\n";
    };
    for (const Entry& entry : entries_) {
        startEntry();
        text += entry.channels.size() == 1 ? "Channel " : "Channels ";
        for (size_t i = 0; i < entry.channels.size(); ++i)
            text += (i == 0 ? "" : ", ") + std::to_string(entry.channels[i] + 1);
        text += ":\n" + entry.text;
    }
    for (const std::string& message : forPass_) {
        startEntry();
        text += message;
    }
    return {caption_.empty() ? kWavLoadErrorCaption : caption_, text};
}

} // namespace tbx
