// Saving runs on a host thread beside run(): the programs' values are read from their atomic
// cells, names and paths from the bank and the dictionary, which the audio thread never writes.
#include "lv2/lv2_instance.h"
#include "lv2/state_features.h"
#include "lv2/state_keys.h"
#include "lv2/state_settings.h"
#include "samples/sample_registry.h"

#include <lv2/atom/atom.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tbx {
namespace {

// The dictionary's texts, each id looked up once a save, with one wait for the whole save.
class DictionaryReader {
  public:
    std::string text(EntryKind kind, int32_t id) {
        if (id < 0) return {};
        // Paths and labels have maps of their own, so a path and a label that share an id number
        // are not taken for one another.
        auto& known = kind == EntryKind::kSamplePath ? paths_ : labels_;
        if (auto it = known.find(id); it != known.end()) return it->second;
        DictionaryText found = findEntry(kind, id, until_);
        if (found.failure != DictionaryFailure::kNone && !failed_) {
            // One box a save: the channels concerned are saved empty.
            failed_ = true;
            showLookupFailure(kind, found.failure);
        }
        // A failed look-up is kept like a found one, so the next channel with the same id does not
        // ask again.
        return known.emplace(id, found.text).first->second;
    }

  private:
    std::map<int32_t, std::string> paths_;
    std::map<int32_t, std::string> labels_;
    // A point in time, not a length: it is set as saveState makes the reader, and later look-ups
    // get only what earlier ones left of it.
    platform::RegistryWaitLimit until_ = std::chrono::steady_clock::now() + kLongestStoreWait;
    bool failed_ = false;
};

class StateWriter {
  public:
    StateWriter(const LV2_URID_Map& map, LV2_State_Store_Function store, LV2_State_Handle handle)
        : map_(map), store_(store), handle_(handle) {}

    // The terminator is stored with the text: "Kick" goes out as 5 bytes and an empty text as 1,
    // so the restore, which takes size 0 as missing, can tell an empty name from none.
    bool text(const std::string& key, const char* type, const std::string& value) {
        return put(key, id(type), value.c_str(), value.size() + 1);
    }
    bool integer(const std::string& key, int32_t value) {
        return put(key, id(LV2_ATOM__Int), &value, sizeof value);
    }
    // The body alone is built here, since type and size go to the store beside it: 8 bytes of
    // head, then the floats. Three values make 8 + 12 = 20 bytes. The restore checks the head's
    // child type and size before it reads the rest.
    bool floats(const std::string& key, const std::vector<float>& values) {
        std::vector<uint8_t> body(sizeof(LV2_Atom_Vector_Body) + values.size() * sizeof(float));
        LV2_Atom_Vector_Body head{sizeof(float), id(LV2_ATOM__Float)};
        std::memcpy(body.data(), &head, sizeof head);
        std::memcpy(body.data() + sizeof head, values.data(), values.size() * sizeof(float));
        return put(key, id(LV2_ATOM__Vector), body.data(), body.size());
    }

  private:
    LV2_URID id(const char* uri) { return map_.map(map_.handle, uri); }
    bool put(const std::string& key, LV2_URID type, const void* value, size_t size) {
        return store_(handle_, id(key.c_str()), value, size, type,
                      LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE) == LV2_STATE_SUCCESS;
    }

    const LV2_URID_Map& map_;
    LV2_State_Store_Function store_;
    LV2_State_Handle handle_;
};

} // namespace

// Goes on after a failed store: &= still calls the writer, so one refused value does not keep the
// others from being offered, and the failure shows in the status. A failed dictionary look-up
// leaves the status as it is.
LV2_State_Status Lv2Instance::saveState(LV2_State_Store_Function store, LV2_State_Handle handle,
                                        const LV2_Feature* const* features) {
    const StatePaths paths(features);
    DictionaryReader dictionary;
    StateWriter writer(map_, store, handle);
    const ProgramBank& bank = instrument.programs;
    // Read once, so the stored index and the choice of keys below agree even if another program is
    // selected meanwhile.
    const int32_t current = bank.currentIndex();
    bool stored = writer.integer(lv2CurrentProgramKey(), current);
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        const SynthProgram& program = bank[p];
        char name[kProgramNameSize];
        bank.copyName(p, name);
        name[kProgramNameSize - 1] = '\0';
        stored &= writer.text(lv2ProgramNameKey(p), LV2_ATOM__String, name);

        // Setting s of channel c lands at s * kNumChannels + c, where restoreValues looks for it;
        // a vector whose length is not kStateValueCount is ignored there. Whole numbers travel as
        // floats and are rounded on the way back.
        std::vector<float> values;
        values.reserve(kStateValueCount);
        for (const StateSetting& setting : kStateSettings)
            for (int32_t c = 0; c < kNumChannels; ++c) {
                const int32_t index = paramIndex(setting.group, c);
                values.push_back(setting.isFloat ? program.floatCell(index)
                                                 : static_cast<float>(program.intCell(index)));
            }
        stored &= writer.floats(lv2ProgramValuesKey(p), values);

        for (int32_t c = 0; c < kNumChannels; ++c) {
            const std::string path = dictionary.text(
                EntryKind::kSamplePath, program.intCell(paramIndex(kParamSampleId, c)));
            // An empty text gets no key; the restore sets the cell of a missing one to -1.
            if (!path.empty()) {
                const std::string key =
                    p == current ? lv2SamplePropertyUri(c) : lv2ProgramSampleKey(p, c);
                stored &= writer.text(key, LV2_ATOM__Path, paths.abstractPath(path));
            }
            const std::string label = dictionary.text(
                EntryKind::kSampleLabel, program.intCell(paramIndex(kParamLabelId, c)));
            if (!label.empty()) {
                const std::string key =
                    p == current ? lv2NamePropertyUri(c) : lv2ProgramChannelNameKey(p, c);
                stored &= writer.text(key, LV2_ATOM__String, label);
            }
        }
    }
    return stored ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;
}

} // namespace tbx
