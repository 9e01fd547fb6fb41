// A small LV2 host on lilv: finds a bundle, makes an instance with the features it is given,
// connects every port (control inputs at their declared defaults) and runs blocks with MIDI
// forged into the events port. Used by the tests and the benchmarks.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tbx::lv2host {

// The host's urid:map and urid:unmap, as simple as a host's can be; not thread-safe.
class UridMap {
  public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;

    LV2_URID map(const char* uri);
    // null for an id never handed out
    const char* unmap(LV2_URID id) const;

    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
    LV2_Feature mapFeature;
    LV2_Feature unmapFeature;

  private:
    std::map<std::string, LV2_URID> ids_;
    std::vector<const std::string*> uris_;
};

// The bundle loaded alone, as a host finds it through LV2_PATH.
class Lv2World {
  public:
    // bundleFolder without a trailing slash; plugin() is null when the URI is not in it
    Lv2World(const std::string& bundleFolder, const char* pluginUri);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return world_; }
    const LilvPlugin* plugin() const { return plugin_; }

  private:
    LilvWorld* world_ = nullptr;
    const LilvPlugin* plugin_ = nullptr;
};

// One MIDI message at a frame of the next block.
struct MidiEvent {
    uint32_t frame;
    uint8_t bytes[3];
    uint32_t size = 3;
};

class Lv2Host {
  public:
    // Instantiates with urid:map and urid:unmap plus extraFeatures (kept by the caller);
    // instance() is null when the plug-in refused. maxFrames bounds the blocks run.
    Lv2Host(const Lv2World& world, double sampleRate,
            const std::vector<const LV2_Feature*>& extraFeatures = {}, uint32_t maxFrames = 4096);
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    LilvInstance* instance() const { return instance_; }
    UridMap& urids() { return urids_; }
    LV2_Atom_Forge& forge() { return forge_; }

    // The next block's events: MIDI messages, or any atoms the caller forges between
    // beginEvents and run (lv2_atom_forge_frame_time, then the atom).
    void beginEvents();
    void addMidi(const MidiEvent& event);
    // activates on the first call; the events begun, or none
    void run(uint32_t frames);

    uint32_t portCount() const { return static_cast<uint32_t>(ports_.size()); }
    // The value a control input holds; the host may change it between runs.
    float& control(uint32_t port) { return controls_[port]; }
    // An audio output's last block.
    const std::vector<float>& audio(uint32_t port) const { return ports_[port].audio; }
    // An atom output's last sequence, as the plug-in wrote it.
    const LV2_Atom_Sequence* atomOutput(uint32_t port) const;

  private:
    struct Port {
        enum Kind { kOther, kControlIn, kControlOut, kAudio, kAtomIn, kAtomOut } kind = kOther;
        std::vector<float> audio;
        std::vector<uint64_t> atoms; // 8-byte aligned
    };

    UridMap urids_;
    LV2_Atom_Forge forge_{};
    std::vector<Port> ports_;
    // Every port's control value side by side, as hosts keep them: a plug-in reading its
    // controls each block then touches a few cache lines, not one a port.
    std::vector<float> controls_;
    std::vector<uint32_t> atomOutputs_; // reset before each run
    LilvInstance* instance_ = nullptr;
    uint32_t maxFrames_;
    bool active_ = false;
    bool eventsBegun_ = false;
    LV2_Atom_Forge_Frame sequenceFrame_{};
    uint32_t eventsPort_ = UINT32_MAX;
};

} // namespace tbx::lv2host
