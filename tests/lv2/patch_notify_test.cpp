// The face's answers to patch:Get written into a notify buffer as small as a host may give:
// never past its capacity, and what does not fit comes in the blocks after.
#include "engine/capacities.h"
#include "lv2/lv2_instance.h"
#include "lv2/plugin_uri.h"
#include "lv2/port_layout.h"
#include "tests/support/data_home.h"
#include "tests/support/wav_bytes.h"

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tbx::testing;

// Hands out ids from 1 upward, since LV2 keeps 0 for no id. The size is read before the insertion,
// and a URI already in the map keeps the id it has: the first URI gets 1, the second 2, and asking
// for the first again gives 1.
LV2_URID mapped(LV2_URID_Map_Handle handle, const char* uri) {
    auto& ids = *static_cast<std::map<std::string, LV2_URID>*>(handle);
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
}

TEST(PatchNotify, AllPropertiesComeOverBlocksWithinTheBuffersCapacity) {
    ScratchFolder folder;
    DataHome dataHome(folder.path() + "/data");
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{&ids, mapped};
    tbx::Lv2Instance instance(48000.0, map);
    ASSERT_TRUE(instance.complete());

    constexpr uint32_t kBlock = 64;
    std::vector<std::vector<float>> out(tbx::kNumOutputs, std::vector<float>(kBlock));
    for (int32_t o = 0; o < tbx::kNumOutputs; ++o)
        instance.connectPort(tbx::kLv2FirstOutputPort + o, out[o].data());
    alignas(8) uint8_t events[256];
    // Room for a few answers only, and a guard after it that must stay untouched.
    constexpr uint32_t kCapacity = 512;
    alignas(8) uint8_t notify[kCapacity + 64];
    instance.connectPort(tbx::kLv2EventsPort, events);
    instance.connectPort(tbx::kLv2NotifyPort, notify);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    std::set<std::string> heard;
    // The bound of 200 blocks ends the loop when an answer never comes, and the count after it
    // then fails.
    for (int32_t block = 0; block < 200 && heard.size() < 2u * tbx::kNumChannels; ++block) {
        lv2_atom_forge_set_buffer(&forge, events, sizeof events);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        // Only the first block asks; what later blocks tell is the rest of that one answer.
        if (block == 0) {
            LV2_Atom_Forge_Frame get;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &get, 0, mapped(&ids, LV2_PATCH__Get));
            lv2_atom_forge_pop(&forge, &get);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        // The fill covers the header too, so it must come before the size is written. It is
        // renewed for each block, so a stray byte shows in the block that wrote it.
        std::memset(notify, 0xab, sizeof notify);
        // The host states the room for the atom's body in its size field, here 512 - 8 = 504
        // bytes. The run leaves the written size there, so the room is stated anew each time.
        reinterpret_cast<LV2_Atom*>(notify)->size = kCapacity - sizeof(LV2_Atom);
        instance.run(kBlock);

        const auto* written = reinterpret_cast<const LV2_Atom_Sequence*>(notify);
        // The size leaves out the 8 bytes of the atom's header, so they are added back before
        // comparing with the whole capacity.
        ASSERT_LE(sizeof(LV2_Atom) + written->atom.size, kCapacity);
        for (uint32_t i = kCapacity; i < sizeof notify; ++i)
            ASSERT_EQ(notify[i], 0xab) << "block " << block;
        uint32_t sets = 0;
        LV2_ATOM_SEQUENCE_FOREACH(written, event) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
            const LV2_Atom* property = nullptr;
            lv2_atom_object_get(object, mapped(&ids, LV2_PATCH__property), &property, 0);
            ASSERT_NE(property, nullptr);
            const LV2_URID urid = reinterpret_cast<const LV2_Atom_URID*>(property)->body;
            std::string uri;
            for (const auto& [text, id] : ids)
                if (id == urid) uri = text;
            // The insertion fails for a property heard in this or an earlier block, so an answer
            // that starts over is caught.
            EXPECT_TRUE(heard.insert(uri).second) << uri << " twice";
            ++sets;
        }
        if (block < 2) {
            EXPECT_GT(sets, 0u) << "block " << block;
        }
    }
    EXPECT_EQ(heard.size(), 2u * tbx::kNumChannels);
    EXPECT_EQ(heard.count(tbx::lv2SamplePropertyUri(47)), 1u);
    EXPECT_EQ(heard.count(tbx::lv2NamePropertyUri(0)), 1u);
}

} // namespace
