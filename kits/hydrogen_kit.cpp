/*
 * Reads a Hydrogen drum kit's XML into a plan of channels, each with one sample, volume, pan, mute
 * group and root note. Each instrument is parsed with its layers sorted by preference, and the
 * first layer the caller's problem check accepts becomes the channel's sample. Mute groups and
 * root notes come last, because they depend on which instruments were kept. What is dropped on the
 * way is described in plan.leftOut, while a file that is no readable kit ends in a failed reading.
 */
#include "kits/hydrogen_kit.h"

#include "engine/capacities.h"
#include "kits/general_midi_roots.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace tbx::kits {

namespace fs = std::filesystem;

namespace {

constexpr int kMuteGroups = 3;

struct Layer {
    std::string fileName; // as the kit writes it
    double max = 1.0;     // the top of its velocity range, 0..1
    double gain = 1.0;    // its own and its component's
};

struct Instrument {
    std::string name;
    std::vector<Layer> layers; // most wanted first
    int muteGroup = -1;
    int midiNote = -1;
    double volume = 1.0;
    double pan = 0.5;
};

// A missing or empty element gives otherwise; pugixml lets a missing child be asked for its text,
// so no check is needed.
double number(const pugi::xml_node& node, const char* child, double otherwise) {
    return node.child(child).text().as_double(otherwise);
}

// The plug-in's pan of a position from -1 (left) to 1 (right): its pan runs the other way,
// 0 hard right, 1 hard left.
double plugInPan(double position) { return std::clamp((1.0 - position) / 2.0, 0.0, 1.0); }

// Older kits give each side's level (both 1 at the centre), newer ones a position -1..1.
double panOf(const pugi::xml_node& instrument) {
    // A position, where the kit has one, wins over the two side levels.
    if (const pugi::xml_node pan = instrument.child("pan"))
        return plugInPan(pan.text().as_double(0.0));
    const double left = std::max(0.0, number(instrument, "pan_L", 1.0));
    const double right = std::max(0.0, number(instrument, "pan_R", 1.0));
    // Also catches both sides at 0, so the louder side divided by below is always above 0.
    if (left == right) return 0.5;
    // The quieter side's level over the louder one's: 1 at the centre, 0 at the edge.
    return plugInPan(left > right ? right / left - 1.0 : 1.0 - left / right);
}

void addLayers(const pugi::xml_node& parent, double componentGain, std::vector<Layer>& into) {
    for (const pugi::xml_node layer : parent.children("layer")) {
        const std::string file = layer.child("filename").text().as_string();
        // A layer without a file name could never play, so it does not count as one; an instrument
        // with only such layers is reported as naming no sample.
        if (file.empty()) continue;
        into.push_back(
            {file, number(layer, "max", 1.0), componentGain * number(layer, "gain", 1.0)});
    }
}

Instrument instrumentOf(const pugi::xml_node& node) {
    Instrument in;
    in.name = node.child("name").text().as_string();
    in.muteGroup = node.child("muteGroup").text().as_int(-1);
    in.midiNote = node.child("midiOutNote").text().as_int(-1);
    in.volume = std::max(0.0, number(node, "volume", 1.0) * number(node, "gain", 1.0));
    in.pan = panOf(node);
    // The oldest kits name one file per instrument; later ones give layers, then layers
    // inside components.
    if (const std::string file = node.child("filename").text().as_string(); !file.empty())
        in.layers.push_back({file, 1.0, 1.0});
    addLayers(node, 1.0, in.layers);
    for (const pugi::xml_node component : node.children("instrumentComponent"))
        addLayers(component, number(component, "gain", 1.0), in.layers);
    // What sounds at full velocity first: the layers reaching highest, the loudest of those.
    std::stable_sort(in.layers.begin(), in.layers.end(), [](const Layer& a, const Layer& b) {
        return a.max != b.max ? a.max > b.max : a.gain > b.gain;
    });
    return in;
}

std::string lineNumberAt(const std::string& text, std::ptrdiff_t offset) {
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text));
    return std::to_string(std::count(text.begin(), end, '\n') + 1);
}

} // namespace

KitReading readHydrogenKit(const std::string& path, const SampleProblem& problem) {
    std::error_code error;
    fs::path file = fs::absolute(path, error);
    if (error) return failedReading(KitReadFailure::unreadable, path + ": " + error.message());
    // A kit may be given as its folder or as the XML file itself.
    if (fs::is_directory(file, error)) file /= "drumkit.xml";
    const std::string shown = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) return failedReading(KitReadFailure::unreadable, shown + ": cannot be opened");
    // Read whole into memory, because the text is needed again to turn a parse error's offset into
    // a line number.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return failedReading(KitReadFailure::unreadable, shown + ": cannot be read");

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed)
        return failedReading(KitReadFailure::damaged, shown + ": damaged XML at line " +
                                                          lineNumberAt(text, parsed.offset) + ": " +
                                                          parsed.description());
    const pugi::xml_node kit = document.child("drumkit_info");
    if (!kit)
        return failedReading(KitReadFailure::notKit, shown + ": not a drum kit (no drumkit_info)");

    KitReading reading;
    KitPlan& plan = reading.plan;
    plan.name = kit.child("name").text().as_string();
    // Sample names in the kit are relative to the folder of its XML file.
    const fs::path folder = file.parent_path();

    // Runs parallel to plan.channels: both grow together at the end of the loop, and the steps
    // after it rely on the same index meaning the same instrument.
    std::vector<Instrument> kept;
    for (const pugi::xml_node node : kit.child("instrumentList").children("instrument")) {
        Instrument instrument = instrumentOf(node);
        const std::string label = instrument.name.empty() ? "(unnamed)" : instrument.name;
        if (instrument.layers.empty()) {
            plan.leftOut.push_back(label + ": left out, it names no sample");
            continue;
        }
        // The first layer that will play; each one passed over is named.
        std::string chosen;
        double layerGain = 1.0;
        std::vector<std::string> faults;
        for (const Layer& layer : instrument.layers) {
            const fs::path sample = (folder / layer.fileName).lexically_normal();
            // An empty answer means the sample will play; otherwise it is the reason, worded to
            // follow the file name.
            const std::string fault = problem(sample.string());
            if (fault.empty()) {
                chosen = sample.string();
                layerGain = layer.gain;
                break;
            }
            faults.push_back(layer.fileName + " " + fault);
        }
        // A single failed layer gets one line that gives both the loss and its reason; several get
        // a line each and then a summary.
        if (chosen.empty() && faults.size() == 1) {
            plan.leftOut.push_back(label + ": left out, " + faults[0]);
            continue;
        }
        // Reached with a chosen sample too, so layers passed over before it are still reported.
        for (const std::string& fault : faults)
            plan.leftOut.push_back(label + ": " + fault);
        if (chosen.empty()) {
            plan.leftOut.push_back(label + ": left out, none of its samples will play");
            continue;
        }
        // Checked after the samples, so an instrument without a playable one is reported for that
        // and takes no channel.
        if (std::ssize(plan.channels) == kNumChannels) {
            plan.leftOut.push_back(label + ": left out, all " + std::to_string(kNumChannels) +
                                   " channels are taken");
            continue;
        }
        PlannedChannel channel;
        channel.name = instrument.name;
        channel.samplePath = chosen;
        // An instrument volume of 0.8 with a component gain of 0.5 and a layer gain of 2 gives 0.8
        // * (0.5 * 2) = 0.8.
        channel.volume = instrument.volume * layerGain;
        channel.pan = instrument.pan;
        plan.channels.push_back(std::move(channel));
        kept.push_back(std::move(instrument));
    }

    // The kit's groups in the order they are first used; past the plug-in's three, none.
    std::map<int, int> groups;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const int group = kept[i].muteGroup;
        if (group < 0) continue;
        const int next = static_cast<int>(groups.size()) + 1;
        // Kit groups 5, 2, 5, 9, 7 become 1, 2, 1, 3, 0. A group past the third is stored as 0, so
        // its later members get 0 as well, and each of them is reported.
        const int mapped = groups.try_emplace(group, next <= kMuteGroups ? next : 0).first->second;
        if (mapped == 0)
            plan.leftOut.push_back(kept[i].name + ": its mute group " + std::to_string(group) +
                                   " left out, only " + std::to_string(kMuteGroups) +
                                   " groups are kept");
        plan.channels[i].muteGroup = mapped;
    }

    // The kit's own notes when they tell every channel apart, else names, else the channel.
    std::set<int> notes;
    for (const Instrument& instrument : kept)
        if (instrument.midiNote >= 0 && instrument.midiNote <= 127)
            notes.insert(instrument.midiNote);
    // A missing, out-of-range or repeated note leaves the set smaller than kept: notes 36, 38, 38
    // give two entries for three channels. Then none of the kit's notes are used, not even the
    // good ones.
    const bool ownNotes = !kept.empty() && notes.size() == kept.size();
    std::vector<SoundNames> names;
    for (std::size_t i = 0; i < kept.size(); ++i)
        names.push_back({kept[i].name, fs::path(plan.channels[i].samplePath).stem().string()});
    const std::vector<std::optional<int>> guessed = generalMidiRoots(names);
    std::vector<int> roots;
    for (std::size_t i = 0; i < kept.size(); ++i)
        roots.push_back(ownNotes ? kept[i].midiNote
                                 : guessed[i].value_or(kFallbackRoot + static_cast<int>(i)));
    // The kit's own notes are already distinct and in range, so they stay untouched.
    if (!ownNotes) separateNotes(roots);
    for (std::size_t i = 0; i < kept.size(); ++i)
        plan.channels[i].rootNote = roots[i];
    return reading;
}

} // namespace tbx::kits
