/*
 * Bridges the host's C calls to an Lv2Instance: the callbacks cast the opaque handle back and
 * forward to it. instantiate creates the object and gives it to the host, connectPort and run work
 * on it, and cleanup deletes it. State and worker calls arrive through two function tables that
 * the host asks for by URI in extensionData.
 */
#include "lv2/lv2_descriptor.h"

#include "lv2/host_features.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"

#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstring>
#include <memory>
#include <new>

namespace tbx {
namespace {

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
    return static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    const LV2_URID_Map* map = findUridMap(features);
    // Without urid:map no event or property type could be recognised, so no instance is made. The
    // worker below is optional: a null schedule is passed on as it is.
    if (map == nullptr) return nullptr;
    const auto* schedule =
        static_cast<const LV2_Worker_Schedule*>(findFeature(features, LV2_WORKER__schedule));
    std::unique_ptr<Lv2Instance> instance(new (std::nothrow) Lv2Instance(rate, *map, schedule));
    // An incomplete instance is destroyed here by its unique_ptr; a complete one is released to
    // the host, which owns it until cleanup.
    if (instance == nullptr || !instance->complete()) return nullptr;
    return instance.release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    static_cast<Lv2Instance*>(handle)->connectPort(port, data);
}

void run(LV2_Handle handle, uint32_t frames) { static_cast<Lv2Instance*>(handle)->run(frames); }

void cleanup(LV2_Handle handle) { delete static_cast<Lv2Instance*>(handle); }

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store,
                           LV2_State_Handle state, uint32_t, const LV2_Feature* const* features) {
    return static_cast<Lv2Instance*>(handle)->saveState(store, state, features);
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                              LV2_State_Handle state, uint32_t,
                              const LV2_Feature* const* features) {
    return static_cast<Lv2Instance*>(handle)->restoreState(retrieve, state, features);
}

const LV2_State_Interface stateInterface = {saveState, restoreState};

// patch is set behind any handle the host holds, since an instance without it is not complete and
// instantiate returns null for it.
LV2_Worker_Status work(LV2_Handle handle, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle respondHandle, uint32_t size, const void* data) {
    return static_cast<Lv2Instance*>(handle)->patch->work(respond, respondHandle, size, data);
}

LV2_Worker_Status workResponse(LV2_Handle handle, uint32_t size, const void* data) {
    return static_cast<Lv2Instance*>(handle)->patch->workResponse(size, data);
}

const LV2_Worker_Interface workerInterface = {work, workResponse, nullptr};

const void* extensionData(const char* uri) {
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &stateInterface;
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) return &workerInterface;
    return nullptr;
}

// The two nulls are activate and deactivate, which LV2 lets a plug-in leave out.
const LV2_Descriptor descriptor = {kLv2PluginUri, instantiate, connectPort, nullptr,
                                   run,           nullptr,     cleanup,     extensionData};

} // namespace

// Hosts count up from 0 until they get null, so index 1 ends the list.
const LV2_Descriptor* lv2Descriptor(uint32_t index) { return index == 0 ? &descriptor : nullptr; }

} // namespace tbx
