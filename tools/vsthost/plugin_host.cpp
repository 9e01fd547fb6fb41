/*
 * Loads a plug-in from a shared library or a linked-in entry function, builds an instance of it
 * and drives it through the effect record's function pointers. The record's reserved1 field
 * carries the PluginInstance pointer, so the static callback can route the plug-in's calls to
 * answer(), which logs them and replies from HostOptions. Calls towards the plug-in go through
 * effect_ and have no effect once it is null. The call log has its own mutex; effect_, the event
 * storage and the silent inputs have none. Call start() before processing, and close() or destroy
 * the instance last.
 */
#include "tools/vsthost/plugin_host.h"

#include "tools/vsthost/shared_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tbx::host {
namespace {

// The entry runs before the host knows the record; calls made during it go here.
thread_local PluginInstance* instanceBeingBuilt = nullptr;

} // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string* error) {
    void* handle = loadSharedLibrary(path, error);
    if (handle == nullptr) return nullptr;
    // Hosts differ in which name they look up first; accept either.
    void* symbol = findExport(handle, "VSTPluginMain");
    if (symbol == nullptr) symbol = findExport(handle, "main");
    if (symbol == nullptr) {
        if (error != nullptr) *error = path + ": no VSTPluginMain or main entry point";
        unloadSharedLibrary(handle);
        return nullptr;
    }
    auto entry = reinterpret_cast<PluginEntry>(symbol);
    // The constructor is private, so std::make_shared cannot reach it. From here the object owns
    // the handle and unloads it when the last shared_ptr goes.
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(handle, entry, path));
}

std::shared_ptr<PluginLibrary> PluginLibrary::builtIn(PluginEntry entry, std::string name) {
    // The null handle tells the destructor that there is nothing to unload.
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(nullptr, entry, std::move(name)));
}

PluginLibrary::PluginLibrary(void* handle, PluginEntry entry, std::string path)
    : handle_(handle), entry_(entry), path_(std::move(path)) {}

PluginLibrary::~PluginLibrary() {
    if (handle_ != nullptr) unloadSharedLibrary(handle_);
}

PluginInstance::PluginInstance(std::shared_ptr<PluginLibrary> library, HostOptions options)
    : library_(std::move(library)), options_(options) {
    // Until the entry returns there is no record with reserved1 set, so callback() finds the
    // instance through this pointer. It is per thread, so instances built on different threads do
    // not mix.
    instanceBeingBuilt = this;
    AEffect* effect = library_->entry()(&PluginInstance::callback);
    instanceBeingBuilt = nullptr;
    // On refusal effect_ stays null and the wrappers turn into no-ops that return 0 or nothing.
    if (effect == nullptr || effect->magic != kEffectMagic) return;
    effect->reserved1 = reinterpret_cast<intptr_t>(this);
    effect_ = effect;
    // All inputs share this one run of zeros, 16 blocks long: a blockSize of 512 gives 8192
    // samples. The pointer list below has at least one entry even for a plug-in without inputs.
    silence_.assign(static_cast<std::size_t>(std::max(options_.blockSize, 1)) * 16, 0.0f);
    silentInputs_.assign(static_cast<std::size_t>(std::max(effect->numInputs, 1)), silence_.data());
    // Comes after effect_ and reserved1 are set, because the queries go through dispatch() and the
    // plug-in may call back while answering.
    if (options_.holdToAnnouncedRanges)
        for (int32_t i = 0; i < effect->numParams; ++i)
            announced_.push_back(parameterProperties(i));
}

PluginInstance::~PluginInstance() { close(); }

void PluginInstance::close() {
    if (effect_ == nullptr) return;
    AEffect* effect = effect_;
    // Cleared before effClose, so a second close() returns early and nothing is dispatched to a
    // closing effect. The members, library_ included, are still alive during the call, so
    // callbacks can still be logged.
    effect_ = nullptr;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    if (effect_ == nullptr) return 0;
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginInstance::queryText(int32_t opcode, int32_t index, intptr_t value) {
    char buffer[256] = {};
    dispatch(opcode, index, value, buffer);
    // Ends the text even if the plug-in filled the whole buffer, so at most 255 characters come
    // back.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

intptr_t PluginInstance::canDo(const std::string& text) {
    // The dispatcher takes a non-const pointer, so the plug-in gets a copy and not the caller's
    // string.
    std::string copy = text;
    return dispatch(effCanDo, 0, 0, copy.data());
}

void PluginInstance::setParameter(int32_t index, float value) {
    if (effect_ != nullptr) effect_->setParameter(effect_, index, held(index, value));
}

float PluginInstance::getParameter(int32_t index) {
    return effect_ != nullptr ? effect_->getParameter(effect_, index) : 0.0f;
}

std::optional<VstParameterProperties> PluginInstance::parameterProperties(int32_t index) {
    VstParameterProperties properties{};
    if (dispatch(effGetParameterProperties, index, 0, &properties) == 0) return std::nullopt;
    return properties;
}

std::vector<float> PluginInstance::saveParameters() {
    std::vector<float> values;
    const int32_t count = effect_ != nullptr ? effect_->numParams : 0;
    for (int32_t i = 0; i < count; ++i)
        values.push_back(held(i, getParameter(i)));
    return values;
}

void PluginInstance::restoreParameters(const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        setParameter(static_cast<int32_t>(i), values[i]);
}

float PluginInstance::held(int32_t index, float value) const {
    if (!options_.holdToAnnouncedRanges) return value;
    if (index < 0 || static_cast<std::size_t>(index) >= announced_.size())
        return heldToAnnouncedRange(std::nullopt, value);
    return heldToAnnouncedRange(announced_[static_cast<std::size_t>(index)], value);
}

float heldToAnnouncedRange(const std::optional<VstParameterProperties>& properties, float value) {
    // fmax and fmin return the other operand when one is not a number, so without this test NaN
    // would turn into the lower limit.
    if (std::isnan(value)) return value;
    // With an announced integer range of 0 to 127, 200 becomes 127; without one, 1.7 becomes 1.0.
    if (properties && (properties->flags & kVstParameterUsesIntegerMinMax) != 0)
        return std::fmin(std::fmax(value, static_cast<float>(properties->minInteger)),
                         static_cast<float>(properties->maxInteger));
    return std::fmin(std::fmax(value, 0.0f), 1.0f);
}

intptr_t PluginInstance::sendEvents(std::span<const VstMidiEvent> events) {
    // The list and its events stay here until the next call: an instrument may keep the
    // pointers and read the events in the processReplacing that follows.
    // The list's pointer array is as long as the host makes it; allocate it that way.
    const std::size_t count = events.size();
    // Room for at least two pointers, even for an empty list; five events get five.
    const std::size_t bytes =
        offsetof(VstEvents, events) + std::max<std::size_t>(count, 2) * sizeof(VstEvent*);
    // Units of max_align_t keep the storage aligned for VstEvents, and the added one covers the
    // division's remainder: 56 bytes in units of 32 give 1 + 1 = 2 units, or 64 bytes.
    eventList_.assign(bytes / sizeof(std::max_align_t) + 1, std::max_align_t{});
    // Must precede the loop below, since assigning may move the storage that the list points into.
    eventCopies_.assign(events.begin(), events.end());
    auto* list = reinterpret_cast<VstEvents*>(eventList_.data());
    list->numEvents = static_cast<int32_t>(count);
    list->reserved = 0;
    for (std::size_t i = 0; i < count; ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&eventCopies_[i]);
    return dispatch(effProcessEvents, 0, 0, list);
}

// The caller keeps frames within the length of the shared silent input.
void PluginInstance::process(float** outputs, int32_t frames) {
    if (effect_ != nullptr) effect_->process(effect_, silentInputs_.data(), outputs, frames);
}

void PluginInstance::processReplacing(float** outputs, int32_t frames) {
    if (effect_ != nullptr)
        effect_->processReplacing(effect_, silentInputs_.data(), outputs, frames);
}

void PluginInstance::start() {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, options_.sampleRate);
    dispatch(effSetBlockSize, 0, options_.blockSize);
    // Switched on last, so the plug-in already knows its rate and block size when it resumes.
    dispatch(effMainsChanged, 0, 1);
}

// Returns a copy taken under the lock, so the caller can walk it while further calls are logged.
std::vector<HostCall> PluginInstance::calls() const {
    std::lock_guard lock(callsMutex_);
    return calls_;
}

int PluginInstance::countCalls(int32_t opcode) const {
    std::lock_guard lock(callsMutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const HostCall& c) { return c.opcode == opcode; }));
}

void PluginInstance::clearCalls() {
    std::lock_guard lock(callsMutex_);
    calls_.clear();
}

intptr_t TBX_VSTCALL PluginInstance::callback(AEffect* effect, int32_t opcode, int32_t index,
                                              intptr_t value, void* ptr, float opt) {
    PluginInstance* self = instanceBeingBuilt;
    // Once reserved1 is set it takes precedence over the pointer used during construction.
    if (effect != nullptr && effect->reserved1 != 0)
        self = reinterpret_cast<PluginInstance*>(effect->reserved1);
    // With no instance to ask, only the version query gets a non-zero answer.
    if (self == nullptr) return opcode == audioMasterVersion ? 2400 : 0;
    return self->answer(opcode, index, value, ptr, opt);
}

intptr_t PluginInstance::answer(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
    // A host that holds values keeps the editor's reports held too.
    HostCall call{opcode, index, value, opcode == audioMasterAutomate ? held(index, opt) : opt, {}};
    // The text is copied because the pointer belongs to the plug-in and the log outlives the call.
    if (opcode == audioMasterCanDo && ptr != nullptr) call.text = static_cast<const char*>(ptr);
    {
        // The lock covers only the append and is released before the reply is chosen.
        std::lock_guard lock(callsMutex_);
        calls_.push_back(std::move(call));
    }
    switch (opcode) {
    case audioMasterVersion: return options_.versionAnswer;
    case audioMasterGetSampleRate: return static_cast<intptr_t>(options_.sampleRate);
    case audioMasterGetBlockSize: return options_.blockSize;
    case audioMasterGetVendorString:
        if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "Tamborix");
        return 1;
    case audioMasterGetProductString:
        if (ptr != nullptr) std::strcpy(static_cast<char*>(ptr), "Tamborix test host");
        return 1;
    default: return 0;
    }
}

AudioBuffers::AudioBuffers(int32_t channels, int32_t frames, float fillValue)
    : channels_(static_cast<std::size_t>(channels),
                std::vector<float>(static_cast<std::size_t>(std::max(frames, 1)), fillValue)) {
    // Pointers are taken once channels_ is complete; fill() writes in place and leaves them valid.
    for (auto& channel : channels_)
        pointers_.push_back(channel.data());
}

void AudioBuffers::fill(float value) {
    for (auto& channel : channels_)
        std::fill(channel.begin(), channel.end(), value);
}

VstMidiEvent midiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    // midiData holds char, so where char is signed 0x90 is stored as -112 with the same bits.
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

} // namespace tbx::host
