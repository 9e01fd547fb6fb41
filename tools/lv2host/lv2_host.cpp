/*
 * Sorts a plug-in's ports by class, gives each known kind its own storage and connects it once, so
 * later blocks just change what the buffers hold. A block begins with beginEvents opening a
 * sequence in the events port; atoms are then forged into it, and run closes it, resets the atom
 * outputs and calls the plug-in. The forge and the plug-in share one URID map, so both mean the
 * same types by the same numbers.
 */
#include "tools/lv2host/lv2_host.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cmath>
#include <cstring>

namespace tbx::lv2host {
namespace {

constexpr size_t kAtomBufferBytes = 64 * 1024;

bool portIs(LilvWorld* world, const LilvPlugin* plugin, const LilvPort* port, const char* uri) {
    LilvNode* node = lilv_new_uri(world, uri);
    const bool is = lilv_port_is_a(plugin, port, node);
    lilv_node_free(node);
    return is;
}

} // namespace

// The lambdas capture nothing and so convert to the C function pointers LV2 wants; the object
// itself travels as the handle. The features point at members of this object, so a copy would
// refer to the old one.
UridMap::UridMap()
    : mapData{this, [](LV2_URID_Map_Handle h,
                       const char* uri) { return static_cast<UridMap*>(h)->map(uri); }},
      unmapData{this, [](LV2_URID_Unmap_Handle h,
                         LV2_URID id) { return static_cast<UridMap*>(h)->unmap(id); }},
      mapFeature{LV2_URID__map, &mapData}, unmapFeature{LV2_URID__unmap, &unmapData} {}

LV2_URID UridMap::map(const char* uri) {
    // Ids start at 1 because LV2 keeps 0 for no URID: the first URI gets 1, the second 2, and a
    // repeated one its earlier id.
    auto [it, added] = ids_.emplace(uri, static_cast<LV2_URID>(ids_.size() + 1));
    // The pointer to the key stays good because std::map does not move its nodes when others are
    // added.
    if (added) uris_.push_back(&it->first);
    return it->second;
}

const char* UridMap::unmap(LV2_URID id) const {
    return id >= 1 && id <= uris_.size() ? uris_[id - 1]->c_str() : nullptr;
}

Lv2World::Lv2World(const std::string& bundleFolder, const char* pluginUri) {
    world_ = lilv_world_new();
    // lilv expects a bundle's URI to end in a slash, hence the one added.
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, (bundleFolder + "/").c_str());
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world_, pluginUri);
    // The plug-in belongs to the world and is valid just as long as it, so the destructor frees
    // the world alone.
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
}

Lv2World::~Lv2World() { lilv_world_free(world_); }

Lv2Host::Lv2Host(const Lv2World& world, double sampleRate,
                 const std::vector<const LV2_Feature*>& extraFeatures, uint32_t maxFrames)
    : maxFrames_(maxFrames) {
    lv2_atom_forge_init(&forge_, &urids_.mapData);
    const LilvPlugin* plugin = world.plugin();
    if (plugin == nullptr) return;
    LilvWorld* w = world.world();

    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    // Sized once, before addresses are taken: the plug-in keeps pointers into controls_ and the
    // port buffers, and a later resize would leave them dangling.
    ports_.resize(count);
    controls_.assign(count, 0.0f);
    std::vector<float> defaults(count, NAN);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (uint32_t i = 0; i < count; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        Port& p = ports_[i];
        const bool input = portIs(w, plugin, port, LV2_CORE__InputPort);
        if (portIs(w, plugin, port, LV2_CORE__ControlPort)) {
            p.kind = input ? Port::kControlIn : Port::kControlOut;
            // NaN marks a port with no declared default, which then starts at 0.
            controls_[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
        } else if (portIs(w, plugin, port, LV2_CORE__AudioPort)) {
            p.kind = Port::kAudio;
            p.audio.assign(maxFrames_, 0.0f);
        } else if (portIs(w, plugin, port, LV2_ATOM__AtomPort)) {
            p.kind = input ? Port::kAtomIn : Port::kAtomOut;
            // 65536 bytes make 8192 elements of uint64_t, whose type gives the alignment atoms
            // need.
            p.atoms.assign(kAtomBufferBytes / sizeof(uint64_t), 0);
            // The first atom input takes the events; a further one keeps its zeroed buffer.
            if (input && eventsPort_ == UINT32_MAX) eventsPort_ = i;
            if (!input) atomOutputs_.push_back(i);
        }
    }

    std::vector<const LV2_Feature*> features = {&urids_.mapFeature, &urids_.unmapFeature};
    features.insert(features.end(), extraFeatures.begin(), extraFeatures.end());
    features.push_back(nullptr);
    instance_ = lilv_plugin_instantiate(plugin, sampleRate, features.data());
    if (instance_ == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        Port& p = ports_[i];
        // A port of kind kOther is connected to null.
        void* data = nullptr;
        if (p.kind == Port::kControlIn || p.kind == Port::kControlOut) data = &controls_[i];
        if (p.kind == Port::kAudio) data = p.audio.data();
        if (p.kind == Port::kAtomIn || p.kind == Port::kAtomOut) data = p.atoms.data();
        lilv_instance_connect_port(instance_, i, data);
    }
}

Lv2Host::~Lv2Host() {
    if (instance_ == nullptr) return;
    if (active_) lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

void Lv2Host::beginEvents() {
    if (eventsPort_ == UINT32_MAX) return;
    Port& p = ports_[eventsPort_];
    // Points the forge back at the start of the buffer, so a second call before run discards the
    // events forged so far.
    lv2_atom_forge_set_buffer(&forge_, reinterpret_cast<uint8_t*>(p.atoms.data()),
                              p.atoms.size() * sizeof(uint64_t));
    lv2_atom_forge_sequence_head(&forge_, &sequenceFrame_, 0);
    eventsBegun_ = true;
}

void Lv2Host::addMidi(const MidiEvent& event) {
    if (!eventsBegun_) beginEvents();
    // Add events in rising frame order, as a sequence requires. A three-byte message takes 24
    // bytes: 8 of time, 8 of atom header and 3 padded to 8.
    lv2_atom_forge_frame_time(&forge_, event.frame);
    lv2_atom_forge_atom(&forge_, event.size, urids_.map(LV2_MIDI__MidiEvent));
    lv2_atom_forge_write(&forge_, event.bytes, event.size);
}

void Lv2Host::run(uint32_t frames) {
    // The audio buffers hold maxFrames_ samples, so a longer block is not run; events already
    // begun stay open for the next call.
    if (instance_ == nullptr || frames > maxFrames_) return;
    if (!active_) {
        lilv_instance_activate(instance_);
        active_ = true;
    }
    if (!eventsBegun_) beginEvents();
    lv2_atom_forge_pop(&forge_, &sequenceFrame_);
    eventsBegun_ = false;
    for (uint32_t port : atomOutputs_) {
        Port& p = ports_[port];
        // An output's size is its capacity until the plug-in writes its sequence.
        auto* atom = reinterpret_cast<LV2_Atom*>(p.atoms.data());
        atom->type = 0;
        // The size leaves out the atom's own header: 65536 - 8 = 65528.
        atom->size = static_cast<uint32_t>(p.atoms.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
    }
    lilv_instance_run(instance_, frames);
}

const LV2_Atom_Sequence* Lv2Host::atomOutput(uint32_t port) const {
    return reinterpret_cast<const LV2_Atom_Sequence*>(ports_[port].atoms.data());
}

} // namespace tbx::lv2host
