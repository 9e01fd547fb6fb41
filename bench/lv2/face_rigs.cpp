#include "bench/lv2/face_rigs.h"

#include "bench/support/wav_files.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tools/lv2host/lv2_host.h"
#include "tools/vsthost/plugin_host.h"

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>

#include <cstdio>

namespace tbx::bench {
namespace {
class Vst2Rig final : public FaceRig {
  public:
    explicit Vst2Rig(std::shared_ptr<host::PluginLibrary> library)
        : plugin(std::move(library), options()) {}

    void render(const std::vector<FaceNote>& notes) override {
        events_.clear();
        for (const FaceNote& n : notes)
            events_.push_back(host::midiEvent(n.frame, 0x90, n.key, 100));
        if (!events_.empty()) plugin.sendEvents(events_);
        plugin.processReplacing(pointers_, kFaceBlock);
    }

    host::PluginInstance plugin;

  private:
    static host::HostOptions options() {
        host::HostOptions options;
        options.sampleRate = static_cast<float>(kFaceRate);
        options.blockSize = kFaceBlock;
        return options;
    }
    std::vector<VstMidiEvent> events_;
};

class Lv2Rig final : public FaceRig {
  public:
    Lv2Rig() : world(TBX_LV2_BUNDLE, kLv2PluginUri) {
        if (world.plugin() != nullptr)
            host = std::make_unique<lv2host::Lv2Host>(world, kFaceRate,
                                                      std::vector<const LV2_Feature*>{},
                                                      static_cast<uint32_t>(kFaceBlock));
    }

    // The MIDI events are forged here with the type mapped once, as a host keeps its URIDs:
    // the small host's addMidi looks the type up each time, which is no cost of the face.
    void render(const std::vector<FaceNote>& notes) override {
        host->beginEvents();
        LV2_Atom_Forge* forge = &host->forge();
        for (const FaceNote& n : notes) {
            const uint8_t message[3] = {0x90, n.key, 100};
            lv2_atom_forge_frame_time(forge, n.frame);
            lv2_atom_forge_atom(forge, sizeof message, midiEvent);
            lv2_atom_forge_write(forge, message, sizeof message);
        }
        host->run(kFaceBlock);
    }
    // The outputs connected in place of the small host's own.
    void connectOutputs() {
        for (int32_t o = 0; o < kNumOutputs; ++o)
            lilv_instance_connect_port(
                host->instance(), kLv2FirstOutputPort + static_cast<uint32_t>(o), pointers_[o]);
    }
    int32_t voicesSounding() const override {
        int32_t sounding = 0;
        for (int32_t v = 0; v < kNumVoices; ++v)
            sounding +=
                instance->instrument.engine.voices[v].active.load(std::memory_order_relaxed);
        return sounding;
    }

    lv2host::Lv2World world;
    std::unique_ptr<lv2host::Lv2Host> host;
    Lv2Instance* instance = nullptr; // the plug-in's own, reached through lilv's handle
    LV2_URID midiEvent = 0;
};

} // namespace

std::vector<int32_t> writeKit(const std::string& folder, uint32_t frames) {
    std::vector<int32_t> ids;
    if (!ensureRegistryKey()) return ids; // what a plug-in does when it opens
    for (int32_t c = 0; c < kNumChannels; ++c) {
        const std::string path = folder + "/channel" + std::to_string(c + 1) + ".wav";
        if (!writeNoiseWav(path, frames, static_cast<uint32_t>(c))) {
            std::fprintf(stderr, "cannot write the files under %s\n", folder.c_str());
            return {};
        }
        const int32_t id = storeSamplePath(path);
        if (id < 0) {
            std::fprintf(stderr, "cannot store %s in the registry\n", path.c_str());
            return {};
        }
        ids.push_back(id);
    }
    return ids;
}

std::unique_ptr<FaceRig> makeVst2Rig(const std::vector<int32_t>& ids) {
    std::string error;
    auto library = host::PluginLibrary::open(TBX_VST_PLUGIN, &error);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", TBX_VST_PLUGIN, error.c_str());
        return nullptr;
    }
    auto rig = std::make_unique<Vst2Rig>(std::move(library));
    if (rig->plugin.effect() == nullptr) {
        std::fprintf(stderr, "the VST 2 plug-in refused to start\n");
        return nullptr;
    }
    rig->plugin.start();
    for (int32_t c = 0; c < kNumChannels; ++c)
        rig->plugin.setParameter(paramIndex(kParamSampleId, c), static_cast<float>(ids[c]));
    rig->plugin.dispatch(effSetProgram, 0, 0); // every sample loaded when it returns
    return rig;
}

std::unique_ptr<FaceRig> makeLv2Rig(const std::vector<int32_t>& ids) {
    auto rig = std::make_unique<Lv2Rig>();
    if (rig->host == nullptr || rig->host->instance() == nullptr) {
        std::fprintf(stderr, "cannot instantiate %s from %s\n", kLv2PluginUri, TBX_LV2_BUNDLE);
        return nullptr;
    }
    // The bundle has no port or property for a channel's sample yet, so the ids are set on the
    // instance lilv made, through its handle, as the face's own tests set its parameters; the
    // blocks then go through lilv alone.
    rig->instance = static_cast<Lv2Instance*>(lilv_instance_get_handle(rig->host->instance()));
    rig->midiEvent = rig->host->urids().map(LV2_MIDI__MidiEvent);
    rig->connectOutputs();
    for (int32_t c = 0; c < kNumChannels; ++c)
        rig->instance->instrument.parameters.setParameter(paramIndex(kParamSampleId, c),
                                                          static_cast<float>(ids[c]));
    rig->instance->instrument.selectProgram(0); // every sample loaded when it returns
    return rig;
}

} // namespace tbx::bench
