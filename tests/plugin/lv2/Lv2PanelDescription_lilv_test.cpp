#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <string>

#include "plugin/PublishedParameters.h"
#include "plugin/lv2/Lv2PortLayout.h"
#include "tests/plugin/lv2/LilvHost.h"

// What a host reads of the panel in each bundle: one X11 UI in the plug-in's
// own library, needing the host's parent window, idle calls and instance
// access, taking the host's resize and touch features when offered, and a
// library that hands out that UI's descriptor.
namespace tonvaro::test {
namespace {

bool uiLists(LilvWorld* world, const LilvUI* ui, const char* kind, const char* feature) {
    LilvNode* subject = lilv_new_uri(world, lilv_node_as_uri(lilv_ui_get_uri(ui)));
    LilvNode* predicate = lilv_new_uri(world, kind);
    LilvNode* object = lilv_new_uri(world, feature);
    const bool found = lilv_world_ask(world, subject, predicate, object);
    lilv_node_free(object);
    lilv_node_free(predicate);
    lilv_node_free(subject);
    return found;
}

TEST(Lv2PanelDescription, EachBundleOffersItsPanelAsAnEmbeddableX11Ui) {
    LilvHost host;
    for (const lv2::Lv2Build* build : {&lv2::kMultiOutputBuild, &lv2::kSingleOutputBuild}) {
        SCOPED_TRACE(build->name);
        const LilvPlugin* plugin = host.plugin(build->uri);
        ASSERT_NE(plugin, nullptr);
        LilvUIs* uis = lilv_plugin_get_uis(plugin);
        ASSERT_EQ(lilv_uis_size(uis), 1u);
        const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
        EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), build->uiUri);
        LilvNode* x11 = lilv_new_uri(host.world(), LV2_UI__X11UI);
        EXPECT_TRUE(lilv_ui_is_a(ui, x11));
        lilv_node_free(x11);
        for (const char* feature : {LV2_UI__parent, LV2_UI__idleInterface, LV2_INSTANCE_ACCESS_URI})
            EXPECT_TRUE(uiLists(host.world(), ui, LV2_CORE__requiredFeature, feature)) << feature;
        // The host's touch feature is welcome, never needed: Touch automation.
        for (const char* feature : {LV2_UI__resize, LV2_UI__touch}) {
            EXPECT_TRUE(uiLists(host.world(), ui, LV2_CORE__optionalFeature, feature)) << feature;
            EXPECT_FALSE(uiLists(host.world(), ui, LV2_CORE__requiredFeature, feature)) << feature;
        }
        // It asks to be told the value of every published parameter's port.
        LilvNode* subject = lilv_new_uri(host.world(), build->uiUri);
        LilvNode* notification = lilv_new_uri(host.world(), LV2_UI__portNotification);
        LilvNodes* notified = lilv_world_find_nodes(host.world(), subject, notification, nullptr);
        EXPECT_EQ(lilv_nodes_size(notified), uint32_t(kPublishedParameterCount));
        lilv_nodes_free(notified);
        lilv_node_free(notification);
        lilv_node_free(subject);

        // The panel lives in the plug-in's library, which hands out its descriptor.
        const char* binary = lilv_node_as_uri(lilv_ui_get_binary_uri(ui));
        EXPECT_STREQ(binary, lilv_node_as_uri(lilv_plugin_get_library_uri(plugin)));
        char* path = lilv_file_uri_parse(binary, nullptr);
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        lilv_free(path);
        ASSERT_NE(library, nullptr) << dlerror();
        using UiEntry = const LV2UI_Descriptor* (*)(uint32_t);
        auto entry = reinterpret_cast<UiEntry>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry(0), nullptr);
        EXPECT_STREQ(entry(0)->URI, build->uiUri);
        EXPECT_NE(entry(0)->extension_data(LV2_UI__idleInterface), nullptr);
        EXPECT_EQ(entry(1), nullptr);
        dlclose(library);
        lilv_uis_free(uis);
    }
}

}  // namespace
}  // namespace tonvaro::test
