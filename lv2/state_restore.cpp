// Restoring never runs beside run(): the bank is rebuilt with this machine's ids and the
// current program applied, so every channel is loaded before the host gets its answer.
#include "lv2/lv2_instance.h"
#include "lv2/state_features.h"
#include "lv2/state_keys.h"
#include "lv2/state_settings.h"
#include "samples/sample_registry.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tbx {
namespace {

// The state's values by key, each answered only when it has the type and size it must have:
// anything else, a key of another version among them, counts as missing.
class StateReader {
  public:
    StateReader(const LV2_URID_Map& map, LV2_State_Retrieve_Function retrieve,
                LV2_State_Handle handle)
        : map_(map), retrieve_(retrieve), handle_(handle) {}

    std::optional<std::string> text(const std::string& key, const char* type) {
        size_t size = 0;
        const auto* value = static_cast<const char*>(find(key, type, &size));
        if (value == nullptr || size == 0) return std::nullopt;
        // The terminator is the last byte; a text without one ends where the value does.
        return std::string(value, strnlen(value, size));
    }
    std::optional<int32_t> integer(const std::string& key) {
        size_t size = 0;
        const void* value = find(key, LV2_ATOM__Int, &size);
        if (value == nullptr || size != sizeof(int32_t)) return std::nullopt;
        int32_t number;
        std::memcpy(&number, value, sizeof number);
        return number;
    }
    std::vector<float> floats(const std::string& key) {
        size_t size = 0;
        const auto* value = static_cast<const uint8_t*>(find(key, LV2_ATOM__Vector, &size));
        LV2_Atom_Vector_Body head;
        if (value == nullptr || size < sizeof head) return {};
        std::memcpy(&head, value, sizeof head);
        if (head.child_type != id(LV2_ATOM__Float) || head.child_size != sizeof(float)) return {};
        std::vector<float> values((size - sizeof head) / sizeof(float));
        std::memcpy(values.data(), value + sizeof head, values.size() * sizeof(float));
        return values;
    }

  private:
    LV2_URID id(const char* uri) { return map_.map(map_.handle, uri); }
    const void* find(const std::string& key, const char* type, size_t* size) {
        uint32_t foundType = 0;
        uint32_t flags = 0;
        const void* value = retrieve_(handle_, id(key.c_str()), size, &foundType, &flags);
        return value != nullptr && foundType == id(type) ? value : nullptr;
    }

    const LV2_URID_Map& map_;
    LV2_State_Retrieve_Function retrieve_;
    LV2_State_Handle handle_;
};

// The restore's paths and names, stored in this machine's dictionary in one go once all are
// read; each cell asked for gets its text's id, -1 for none or a failure, whose message the
// store has shown.
class DictionaryBatch {
  public:
    void ask(SynthProgram& program, int32_t index, EntryKind kind,
             const std::optional<std::string>& text) {
        if (!text || text->empty()) {
            program.setIntCell(index, -1);
            return;
        }
        cells_.push_back({&program, index});
        entries_.push_back({kind, *text});
    }
    void store() {
        const std::vector<int32_t> ids = storeSampleTexts(entries_);
        for (size_t i = 0; i < cells_.size(); ++i)
            cells_[i].program->setIntCell(cells_[i].index, ids[i]);
    }

  private:
    struct Cell {
        SynthProgram* program;
        int32_t index;
    };
    std::vector<Cell> cells_;
    std::vector<DictionaryEntry> entries_;
};

void restoreValues(SynthProgram& program, const std::vector<float>& values) {
    if (values.size() != kStateValueCount) return;
    for (size_t s = 0; s < kStateSettings.size(); ++s) {
        const StateSetting& setting = kStateSettings[s];
        for (int32_t c = 0; c < kNumChannels; ++c) {
            const float value = values[s * kNumChannels + c];
            if (!std::isfinite(value)) continue;
            const float held = std::clamp(value, setting.lowest, setting.highest);
            const int32_t index = paramIndex(setting.group, c);
            if (setting.isFloat)
                program.setFloatCell(index, held);
            else
                program.setIntCell(index, static_cast<int32_t>(std::lround(held)));
        }
    }
}

} // namespace

LV2_State_Status Lv2Instance::restoreState(LV2_State_Retrieve_Function retrieve,
                                           LV2_State_Handle handle,
                                           const LV2_Feature* const* features) {
    const StatePaths paths(features);
    StateReader state(map_, retrieve, handle);
    DictionaryBatch dictionary;
    const int32_t current =
        std::clamp(state.integer(lv2CurrentProgramKey()).value_or(0), 0, kNumPrograms - 1);
    const SynthProgram init;
    // The current program's texts, which the host is told once the channels hold them.
    std::vector<std::string> currentPaths(kNumChannels), currentNames(kNumChannels);
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        SynthProgram& program = instrument.programs[p];
        program.copyFrom(init);
        if (auto name = state.text(lv2ProgramNameKey(p), LV2_ATOM__String)) {
            std::strncpy(program.name, name->c_str(), kProgramNameSize - 1);
            program.name[kProgramNameSize - 1] = '\0';
        }
        restoreValues(program, state.floats(lv2ProgramValuesKey(p)));
        for (int32_t c = 0; c < kNumChannels; ++c) {
            const bool isCurrent = p == current;
            std::optional<std::string> path = state.text(
                isCurrent ? lv2SamplePropertyUri(c) : lv2ProgramSampleKey(p, c), LV2_ATOM__Path);
            if (path) path = paths.absolutePath(*path);
            dictionary.ask(program, paramIndex(kParamSampleId, c), EntryKind::kSamplePath, path);
            const std::optional<std::string> name =
                state.text(isCurrent ? lv2NamePropertyUri(c) : lv2ProgramChannelNameKey(p, c),
                           LV2_ATOM__String);
            dictionary.ask(program, paramIndex(kParamLabelId, c), EntryKind::kSampleLabel, name);
            if (isCurrent) {
                currentPaths[c] = path.value_or("");
                currentNames[c] = name.value_or("");
            }
        }
    }
    dictionary.store();
    // The restore tells the host its texts itself: no look-up competes with its loads.
    changed_.hold();
    instrument.selectProgram(current);
    // The ports still hold what the host had before: they must not overwrite the restored
    // program until the host moves one.
    controls.adoptNextValues();
    // The host asks for the restored paths and names, and is told them.
    changed_.dropMarks();
    patch->takeRestored(currentPaths, currentNames);
    changed_.resume();
    return LV2_STATE_SUCCESS;
}

} // namespace tbx
