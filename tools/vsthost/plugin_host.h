// A small VST 2 host: loads a plug-in library, builds an instance through its
// entry point, records every call the plug-in makes back, and wraps the
// dispatcher and the processing calls. Used by the tests and the render tool.
#pragma once

#include "platform/vst/vst2_abi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tbx::host {

using PluginEntry = AEffect* (*)(audioMasterCallback);

class PluginLibrary {
  public:
    // null and a message in error when the file cannot be loaded or has no entry
    static std::shared_ptr<PluginLibrary> open(const std::string& path, std::string* error);
    // A plug-in linked into the program itself, reached through its entry function.
    static std::shared_ptr<PluginLibrary> builtIn(PluginEntry entry, std::string name);
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    PluginEntry entry() const { return entry_; }
    const std::string& path() const { return path_; }

  private:
    PluginLibrary(void* handle, PluginEntry entry, std::string path);
    void* handle_;
    PluginEntry entry_;
    std::string path_;
};

// One call the plug-in made to the host.
struct HostCall {
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
    std::string text; // for canDo and other text queries
};

struct HostOptions {
    intptr_t versionAnswer = 2400;
    float sampleRate = 44100.0f;
    int32_t blockSize = 512;
    // Hold every value the host sets, saves or is told of by the plug-in's editor within the
    // range the plug-in announces (effGetParameterProperties), as some hosts do.
    bool holdToAnnouncedRanges = false;
};

// A value held as a host that keeps values within the announced range holds it: within
// minInteger..maxInteger when the properties announce an integer range, else within 0..1
// (also when the plug-in answered nothing). Not a number is passed on as it is.
float heldToAnnouncedRange(const std::optional<VstParameterProperties>& properties, float value);

class PluginInstance {
  public:
    // Calls the library's entry; effect() is null when the plug-in refused.
    PluginInstance(std::shared_ptr<PluginLibrary> library, HostOptions options = {});
    // Closes the instance (effClose) if there is one.
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    AEffect* effect() const { return effect_; }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // A text the plug-in writes for an opcode, into a zeroed buffer of 256 bytes.
    std::string queryText(int32_t opcode, int32_t index = 0, intptr_t value = 0);
    intptr_t canDo(const std::string& text);

    // The value held first when holdToAnnouncedRanges is set.
    void setParameter(int32_t index, float value);
    float getParameter(int32_t index);

    // The plug-in's answer to effGetParameterProperties, into a zeroed record; none when it
    // answers 0.
    std::optional<VstParameterProperties> parameterProperties(int32_t index);
    // A session's save and reopening: every parameter read (and held, as setParameter holds),
    // and a saved list set back, in order.
    std::vector<float> saveParameters();
    void restoreParameters(const std::vector<float>& values);

    // Builds the event list and hands it over with effProcessEvents; the list and its
    // events stay valid until the next sendEvents or the instance's end.
    intptr_t sendEvents(std::span<const VstMidiEvent> events);
    void process(float** outputs, int32_t frames);
    void processReplacing(float** outputs, int32_t frames);

    // Plays the host's part of switching on: open, rate, block size, resume.
    void start();
    // effClose now; afterwards effect() is null.
    void close();

    std::vector<HostCall> calls() const;
    int countCalls(int32_t opcode) const;
    void clearCalls();

  private:
    static intptr_t TBX_VSTCALL callback(AEffect* effect, int32_t opcode, int32_t index,
                                         intptr_t value, void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    float held(int32_t index, float value) const;

    std::shared_ptr<PluginLibrary> library_;
    HostOptions options_;
    // With holdToAnnouncedRanges: each parameter's properties, read once when the instance
    // is made, as a host reads them when it adds the plug-in.
    std::vector<std::optional<VstParameterProperties>> announced_;
    AEffect* effect_ = nullptr;
    mutable std::mutex callsMutex_;
    std::vector<HostCall> calls_;
    std::vector<float> silence_;
    std::vector<float*> silentInputs_;
    std::vector<std::max_align_t> eventList_; // the VstEvents of the last sendEvents
    std::vector<VstMidiEvent> eventCopies_;   // the events it points to
};

// Output buffers for a block: one float channel per output.
class AudioBuffers {
  public:
    AudioBuffers(int32_t channels, int32_t frames, float fill = 0.0f);
    float** data() { return pointers_.data(); }
    std::vector<float>& channel(int32_t index) { return channels_[index]; }
    const std::vector<float>& channel(int32_t index) const { return channels_[index]; }
    int32_t channelCount() const { return static_cast<int32_t>(channels_.size()); }
    void fill(float value);

  private:
    std::vector<std::vector<float>> channels_;
    std::vector<float*> pointers_;
};

// A note-on, note-off or controller event at a frame offset.
VstMidiEvent midiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);

} // namespace tbx::host
