/*
 * Drives a plug-in base class through the C record it hands to hosts, with a subclass that adds
 * only a constructor. One test calls the record's function pointers with foreign, null and genuine
 * records, the other checks that the setters show up in the record's fields.
 */
#include "platform/vst/audio_effect_x.h"

#include <gtest/gtest.h>

namespace {

// The base alone: the answers a plug-in gets without overriding anything.
class BarePlugin : public tbx::AudioEffectX {
  public:
    BarePlugin() : AudioEffectX(nullptr, 4, 3) {}
};

TEST(PluginBase, EntryPointsRefuseForeignRecords) {
    auto* plugin = new BarePlugin;
    AEffect* effect = plugin->getAeffect();
    AEffect forged = *effect;
    // The copy differs from the genuine record in this field alone, so the refusal below must come
    // from it.
    forged.magic = 0;
    EXPECT_EQ(effect->dispatcher(&forged, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->getParameter(nullptr, 0), 0.0f);
    effect->setParameter(nullptr, 0, 1.0f);
    effect->processReplacing(nullptr, nullptr, nullptr, 16);
    // The opcode that gave 0 twice above gives 2 here, so those zeros were refusals.
    EXPECT_EQ(effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0.0f), 2);
    // A text opcode with no buffer is refused instead of written through null.
    EXPECT_EQ(effect->dispatcher(effect, effGetEffectName, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(PluginBase, WithoutSynthFlagTheCategoryIsUnknownAndFlagsFollowTheSetters) {
    BarePlugin plugin;
    AEffect* effect = plugin.getAeffect();
    EXPECT_EQ(effect->flags, 0);
    EXPECT_EQ(plugin.getPlugCategory(), kPlugCategUnknown);
    plugin.isSynth(true);
    plugin.canProcessReplacing(true);
    plugin.hasVu(true);
    // Turning it off again must clear its own bit and leave the other two set.
    plugin.hasVu(false);
    EXPECT_EQ(effect->flags, effFlagsIsSynth | effFlagsCanReplacing);
    EXPECT_EQ(plugin.getPlugCategory(), kPlugCategSynth);
    EXPECT_EQ(effect->numPrograms, 4);
    EXPECT_EQ(effect->numParams, 3);
}

} // namespace
