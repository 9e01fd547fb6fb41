// The UI as a host finds it in the bundle through lilv: the plug-in's one X11 UI, in the
// plug-in's own binary, with the features it needs and may use.
#include "tools/lv2host/lv2_host.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <set>
#include <string>

namespace {

constexpr char kPluginUri[] = "urn:korvane:tamborix";
constexpr char kUiUri[] = "urn:korvane:tamborix#ui";

// The objects of the UI's statements with predicate, as URIs.
std::set<std::string> objectsOf(LilvWorld* world, const LilvNode* ui, const char* predicate) {
    LilvNode* p = lilv_new_uri(world, predicate);
    LilvNodes* nodes = lilv_world_find_nodes(world, ui, p, nullptr);
    std::set<std::string> uris;
    LILV_FOREACH(nodes, i, nodes)
    uris.insert(lilv_node_as_uri(lilv_nodes_get(nodes, i)));
    lilv_nodes_free(nodes);
    lilv_node_free(p);
    return uris;
}

TEST(Lv2UiManifest, DeclaresTheEditorAsAnX11UiInThePluginsBinary) {
    tbx::lv2host::Lv2World world(TBX_LV2_BUNDLE, kPluginUri);
    ASSERT_NE(world.plugin(), nullptr);
    LilvUIs* uis = lilv_plugin_get_uis(world.plugin());
    ASSERT_NE(uis, nullptr);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    const LilvNode* uri = lilv_ui_get_uri(ui);
    EXPECT_STREQ(lilv_node_as_uri(uri), kUiUri);
    LilvNode* x11 = lilv_new_uri(world.world(), LV2_UI__X11UI);
    EXPECT_TRUE(lilv_ui_is_a(ui, x11));
    lilv_node_free(x11);
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)),
                 lilv_node_as_uri(lilv_plugin_get_library_uri(world.plugin())));

    EXPECT_EQ(objectsOf(world.world(), uri, LV2_CORE__requiredFeature),
              (std::set<std::string>{LV2_UI__parent, LV2_INSTANCE_ACCESS_URI}));
    EXPECT_EQ(objectsOf(world.world(), uri, LV2_CORE__optionalFeature),
              (std::set<std::string>{LV2_UI__resize, LV2_UI__touch, LV2_UI__noUserResize}));
    EXPECT_EQ(objectsOf(world.world(), uri, LV2_CORE__extensionData),
              (std::set<std::string>{LV2_UI__idleInterface}));
    lilv_uis_free(uis);
}

} // namespace
