/*
 * Sets up a live plug-in instance from a kit file, then has lilv save that instance's state into a
 * folder. Sample paths and names travel as patch messages through the events port, the other
 * channel settings as control values, and a block is run for each channel to apply them. For the
 * save, lilv asks the plug-in for its own properties and portValue for the controls. World, worker
 * and host are made in that order because the host uses the other two, and they are destroyed in
 * reverse.
 */
#include "tools/lv2state/kit_state.h"

#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "tools/files/input_error.h"
#include "tools/lv2host/lv2_host.h"
#include "tools/lv2host/worker.h"
#include "tools/render/kit_file.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tbx::lv2state {
namespace {

// Both the host's limit and the length of each run here; a run above the limit would return
// without doing anything.
constexpr uint32_t kBlock = 256;
constexpr double kRate = 48000.0;

// A patch:Set of one channel property in the next block.
void setProperty(lv2host::Lv2Host& host, const std::string& property, const char* type,
                 const std::string& value) {
    LV2_Atom_Forge& forge = host.forge();
    lv2host::UridMap& urids = host.urids();
    LV2_Atom_Forge_Frame frame;
    // Writes into the open sequence, so beginEvents must have been called for this block.
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &frame, 0, urids.map(LV2_PATCH__Set));
    lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
    lv2_atom_forge_urid(&forge, urids.map(property.c_str()));
    lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
    // Paths and strings have the same body, so the type alone tells them apart. The size excludes
    // the closing null, which the forge adds.
    lv2_atom_forge_typed_string(&forge, urids.map(type), value.data(),
                                static_cast<uint32_t>(value.size()));
    lv2_atom_forge_pop(&forge, &frame);
}

// Travels through lilv as the callback's data pointer. value holds the float whose address
// portValue returns; each call overwrites it, which works because lilv copies it before asking for
// the next port.
struct PortValues {
    const LilvPlugin* plugin;
    LilvWorld* world;
    lv2host::Lv2Host* host;
    float value = 0.0f;
};

// lilv asks the control inputs' values by symbol, to keep them with the state.
const void* portValue(const char* symbol, void* data, uint32_t* size, uint32_t* type) {
    auto* values = static_cast<PortValues*>(data);
    LilvNode* name = lilv_new_string(values->world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(values->plugin, name);
    lilv_node_free(name);
    // Null tells lilv there is no value for this symbol.
    if (port == nullptr) return nullptr;
    values->value = values->host->control(lilv_port_get_index(values->plugin, port));
    *size = sizeof(float);
    *type = values->host->urids().map(LV2_ATOM__Float);
    return &values->value;
}

} // namespace

void saveKitState(const KitStateOptions& options) {
    const render::Kit kit = render::readKitFile(options.kit);
    lv2host::Lv2World world(options.bundle, kLv2PluginUri);
    if (world.plugin() == nullptr)
        throw files::InputError(options.bundle + ": no " + kLv2PluginUri + " in it");
    // Inside the run, a sample is loaded before the block returns, so no doWork call is needed and
    // the state is not saved with loads still waiting.
    lv2host::HostWorker worker(lv2host::HostWorker::Mode::kInsideRun);
    lv2host::Lv2Host host(world, kRate, {worker.feature()}, kBlock);
    if (host.instance() == nullptr || !worker.attach(host))
        throw files::InputError(options.bundle + ": the plug-in could not be made");

    // One channel a block, its sample loaded by the worker inside the run.
    for (const render::KitChannel& c : kit.channels) {
        host.beginEvents();
        // Made absolute against this tool's current directory, so the plug-in gets a path that
        // does not depend on it: kits/../a.wav seen from /work becomes /work/a.wav.
        const std::string path = std::filesystem::absolute(c.path).lexically_normal().string();
        setProperty(host, lv2SamplePropertyUri(c.channel), LV2_ATOM__Path, path);
        setProperty(host, lv2NamePropertyUri(c.channel), LV2_ATOM__String, c.label);
        // Goes from group and channel to parameter index to port, and returns a reference into the
        // host's control values, so the assignments below are what the plug-in reads in the next
        // run.
        const auto control = [&](ParamGroup group) -> float& {
            return host.control(lv2ControlPort(paramIndex(group, c.channel)));
        };
        control(kParamVolume) = c.volume;
        control(kParamPan) = c.pan;
        control(kParamMuteGroup) = static_cast<float>(c.muteGroup);
        control(kParamOutput) = static_cast<float>(c.output);
        control(kParamRootFwd) = static_cast<float>(c.rootFwd);
        control(kParamRootRvs) = static_cast<float>(c.rootRvs);
        worker.run(host, kBlock);
    }
    // The last answers delivered.
    worker.run(host, kBlock);

    std::error_code error;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(options.folder, error);
    if (error) throw files::InputError(options.folder + ": " + error.message());
    const std::string folder = std::filesystem::absolute(options.folder).string();
    PortValues values{world.plugin(), world.world(), &host};
    const LV2_Feature* features[] = {&host.urids().mapFeature, &host.urids().unmapFeature, nullptr};
    // The samples are linked from the folder, as hosts link a session's outside files. Given
    // no link folder, lilv's save replaces each outside file by a link to itself: it deletes
    // the user's samples.
    LilvState* state = lilv_state_new_from_instance(
        world.plugin(), host.instance(), &host.urids().mapData, nullptr, nullptr, folder.c_str(),
        folder.c_str(), portValue, &values, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    if (state == nullptr) throw files::InputError("the plug-in's state could not be saved");
    // Owned from here on, so the state is also freed when the save below throws.
    std::unique_ptr<LilvState, void (*)(LilvState*)> owned(state, lilv_state_free);
    std::string uri;
    // A preset gets a label and a URI of its own: "Rock" gives the plug-in's URI followed by
    // #preset-Rock. With no preset name, lilv is given a null URI.
    if (!options.preset.empty()) {
        lilv_state_set_label(state, options.preset.c_str());
        uri = std::string(kLv2PluginUri) + "#preset-" + options.preset;
    }
    // lilv returns 0 on success, so any other result is reported as a failed write.
    if (lilv_state_save(world.world(), &host.urids().mapData, &host.urids().unmapData, state,
                        uri.empty() ? nullptr : uri.c_str(), folder.c_str(), "state.ttl") != 0)
        throw files::InputError(folder + ": the state could not be written");
}

} // namespace tbx::lv2state
