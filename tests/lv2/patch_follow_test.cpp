// The properties follow every change of a channel's sample and name, not only patch:Set: ids
// set through the parameters (as the editor's loads set them) and a program switch are told
// on the notify port, and patch:Get answers them, with or without the host's worker.
#include "engine/capacities.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "programs/parameter_index.h"
#include "samples/sample_registry.h"
#include "tests/support/data_home.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>
#include <lv2/worker/worker.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tbx::testing;
using Sets = std::map<std::string, std::string>; // property URI to the value told

constexpr uint32_t kBlock = 64;

// The work a host's worker was given, kept until the test does it.
struct KeptWork {
    std::vector<std::vector<uint8_t>> messages;
    LV2_Worker_Schedule schedule{
        this, [](LV2_Worker_Schedule_Handle h, uint32_t size, const void* data) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            static_cast<KeptWork*>(h)->messages.emplace_back(bytes, bytes + size);
            return LV2_WORKER_SUCCESS;
        }};
};

// The face linked in, its ports connected, run block by block as a host does.
class Face {
  public:
    explicit Face(const LV2_Worker_Schedule* schedule = nullptr)
        : instance_(std::make_unique<tbx::Lv2Instance>(48000.0, map_, schedule)) {
        for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
            instance_->connectPort(tbx::kLv2FirstOutputPort + o, out_[o].data());
        instance_->connectPort(tbx::kLv2EventsPort, events_);
        instance_->connectPort(tbx::kLv2NotifyPort, notify_);
        lv2_atom_forge_init(&forge_, &map_);
    }

    tbx::Lv2Instance& instance() { return *instance_; }
    tbx::DrumInstrument& instrument() { return instance_->instrument; }

    // One block, with a patch:Get of every property when asked; the sets it told.
    Sets run(bool getAll = false) {
        lv2_atom_forge_set_buffer(&forge_, events_, sizeof events_);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge_, &sequence, 0);
        if (getAll) {
            LV2_Atom_Forge_Frame get;
            lv2_atom_forge_frame_time(&forge_, 0);
            lv2_atom_forge_object(&forge_, &get, 0, map(LV2_PATCH__Get));
            lv2_atom_forge_pop(&forge_, &get);
        }
        lv2_atom_forge_pop(&forge_, &sequence);
        reinterpret_cast<LV2_Atom*>(notify_)->size = sizeof notify_ - sizeof(LV2_Atom);
        instance_->run(kBlock);
        Sets sets;
        const auto* told = reinterpret_cast<const LV2_Atom_Sequence*>(notify_);
        LV2_ATOM_SEQUENCE_FOREACH(told, event) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get(object, map(LV2_PATCH__property), &property, map(LV2_PATCH__value),
                                &value, 0);
            if (property == nullptr || value == nullptr) continue;
            sets[unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body)] =
                static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
        }
        return sets;
    }
    // Blocks run, with a pause between, until told holds every one of wanted's values, for
    // ten seconds at most; what was told, the last value of each property.
    Sets runUntilTold(const Sets& wanted) {
        Sets told;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (const auto& [uri, value] : run())
                told[uri] = value;
            bool all = true;
            for (const auto& [uri, value] : wanted)
                all = all && told.count(uri) != 0 && told.at(uri) == value;
            if (all || std::chrono::steady_clock::now() > until) return told;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Blocks run until the notify port stays empty a while: every change so far was told.
    void runUntilQuiet() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int quiet = 0;
        while (quiet < 50 && std::chrono::steady_clock::now() < until) {
            quiet = run().empty() ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Every property's value, as a patch:Get of all answers it over the blocks it takes.
    Sets getAll() {
        Sets all = run(true);
        for (int32_t b = 0; b < 10 && all.size() < 2u * tbx::kNumChannels; ++b)
            for (const auto& [uri, value] : run())
                all[uri] = value;
        return all;
    }

  private:
    LV2_URID map(const char* uri) { return mapped(&ids_, uri); }
    std::string unmap(LV2_URID id) const {
        for (const auto& [uri, mappedId] : ids_)
            if (mappedId == id) return uri;
        return {};
    }
    static LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
        auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
        return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
    }

    std::map<std::string, LV2_URID> ids_;
    LV2_URID_Map map_{&ids_, mapped};
    LV2_Atom_Forge forge_{};
    std::vector<float> out_[tbx::kNumOutputs] = {
        std::vector<float>(kBlock), std::vector<float>(kBlock), std::vector<float>(kBlock),
        std::vector<float>(kBlock), std::vector<float>(kBlock), std::vector<float>(kBlock),
        std::vector<float>(kBlock), std::vector<float>(kBlock)};
    alignas(8) uint8_t events_[1024] = {};
    alignas(8) uint8_t notify_[16384] = {};
    std::unique_ptr<tbx::Lv2Instance> instance_;
};

void setIds(tbx::DrumInstrument& instrument, int32_t channel, int32_t sampleId, int32_t labelId) {
    instrument.parameters.setParameter(tbx::paramIndex(tbx::kParamSampleId, channel),
                                       static_cast<float>(sampleId));
    instrument.parameters.setParameter(tbx::paramIndex(tbx::kParamLabelId, channel),
                                       static_cast<float>(labelId));
}

std::vector<int16_t> someValues(int16_t step) {
    std::vector<int16_t> values;
    for (int32_t i = 0; i < 2 * 400; ++i)
        values.push_back(static_cast<int16_t>((i * step) % 16000 - 8000));
    return values;
}

class PatchFollow : public ::testing::Test {
  protected:
    ScratchFolder folder;
    DataHome dataHome{folder.path() + "/data"};
    const std::string kick = folder.write("kick.wav", wav16(2, someValues(7)));
    const std::string snare = folder.write("snare.wav", wav16(2, someValues(13)));
};

TEST_F(PatchFollow, IdsSetThroughTheParametersAreToldAndAnsweredWithOrWithoutTheHostsWorker) {
    for (const bool hostWorker : {false, true}) {
        SCOPED_TRACE(hostWorker ? "the host's worker" : "the face's own thread");
        KeptWork work;
        Face face(hostWorker ? &work.schedule : nullptr);
        face.runUntilQuiet();
        // As the editor's load does: the dictionary first, then the channel's ids.
        setIds(face.instrument(), 4, tbx::storeSamplePath(kick), tbx::storeSampleLabel("Kick"));
        const Sets wanted = {{tbx::lv2SamplePropertyUri(4), kick},
                             {tbx::lv2NamePropertyUri(4), "Kick"}};
        const Sets told = face.runUntilTold(wanted);
        EXPECT_EQ(told.at(tbx::lv2SamplePropertyUri(4)), kick);
        EXPECT_EQ(told.at(tbx::lv2NamePropertyUri(4)), "Kick");
        // Only the channel that changed is told.
        EXPECT_EQ(told.size(), 2u);

        const Sets all = face.getAll();
        EXPECT_EQ(all.at(tbx::lv2SamplePropertyUri(4)), kick);
        EXPECT_EQ(all.at(tbx::lv2NamePropertyUri(4)), "Kick");
        EXPECT_EQ(all.at(tbx::lv2SamplePropertyUri(5)), "");

        // Emptied again through the parameters: the host hears the empty texts.
        setIds(face.instrument(), 4, -1, -1);
        const Sets emptied = face.runUntilTold(
            {{tbx::lv2SamplePropertyUri(4), ""}, {tbx::lv2NamePropertyUri(4), ""}});
        EXPECT_EQ(emptied.at(tbx::lv2SamplePropertyUri(4)), "");
        EXPECT_EQ(emptied.at(tbx::lv2NamePropertyUri(4)), "");
        EXPECT_TRUE(work.messages.empty()); // a look-up is no work of the host's
    }
}

TEST_F(PatchFollow, AProgramSwitchTellsTheOtherProgramsSamplesAndNames) {
    Face face;
    const int32_t kickId = tbx::storeSamplePath(kick);
    const int32_t snareId = tbx::storeSamplePath(snare);
    const int32_t kickName = tbx::storeSampleLabel("Kick");
    const int32_t snareName = tbx::storeSampleLabel("Snare");
    setIds(face.instrument(), 0, kickId, kickName);
    face.instrument().selectProgram(1);
    setIds(face.instrument(), 0, snareId, snareName);
    setIds(face.instrument(), 1, kickId, -1);
    face.instrument().selectProgram(0);
    face.instrument().loader.settle();
    face.runUntilTold({{tbx::lv2SamplePropertyUri(0), kick}});
    face.runUntilQuiet();

    face.instrument().selectProgram(1);
    const Sets wanted = {{tbx::lv2SamplePropertyUri(0), snare},
                         {tbx::lv2NamePropertyUri(0), "Snare"},
                         {tbx::lv2SamplePropertyUri(1), kick}};
    const Sets told = face.runUntilTold(wanted);
    for (const auto& [uri, value] : wanted)
        EXPECT_EQ(told.count(uri) ? told.at(uri) : "(not told)", value) << uri;
    const Sets all = face.getAll();
    for (const auto& [uri, value] : wanted)
        EXPECT_EQ(all.at(uri), value) << uri;
    EXPECT_EQ(all.at(tbx::lv2NamePropertyUri(1)), "");
}

// A patch:Set's answer the host delivers late must not undo a change made after its work.
TEST_F(PatchFollow, ALateAnswerOfTheHostsWorkerKeepsTheNewerSample) {
    KeptWork work;
    Face face(&work.schedule);
    face.runUntilQuiet();
    tbx::Lv2Instance& instance = face.instance();

    // The patch:Set's work, done as the host's worker does it, its answer kept back.
    tbx::PatchValue request;
    request.property = tbx::PatchProperty::kSample;
    request.channel = 2;
    request.size = static_cast<uint32_t>(kick.size());
    std::memcpy(request.text, kick.data(), kick.size());
    std::vector<uint8_t> answer;
    const auto keep = [](LV2_Worker_Respond_Handle h, uint32_t size, const void* data) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(h)->assign(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    };
    ASSERT_EQ(instance.patch->work(keep, &answer, sizeof request, &request), LV2_WORKER_SUCCESS);
    // Then the editor loads another sample into the channel, which the host hears.
    instance.instrument.parameters.setParameter(tbx::paramIndex(tbx::kParamSampleId, 2),
                                                static_cast<float>(tbx::storeSamplePath(snare)));
    const Sets told = face.runUntilTold({{tbx::lv2SamplePropertyUri(2), snare}});
    ASSERT_EQ(told.at(tbx::lv2SamplePropertyUri(2)), snare);

    // Now the late answer: the host hears the sample that stands.
    ASSERT_EQ(instance.patch->workResponse(static_cast<uint32_t>(answer.size()), answer.data()),
              LV2_WORKER_SUCCESS);
    EXPECT_EQ(face.run().at(tbx::lv2SamplePropertyUri(2)), snare);
    EXPECT_EQ(face.getAll().at(tbx::lv2SamplePropertyUri(2)), snare);
}

} // namespace
