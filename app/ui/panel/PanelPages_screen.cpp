// What the screen asks of the pages by name: the effects the pages perform
// themselves, and those other parts of the app set with setPanelEffect.
#include <string_view>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/QBBar.h"

namespace tonvaro {

void PanelPages::wireScreen() {
    std::weak_ptr<PanelPages> pages = weak_from_this();
    screen_->panelEffectHandler = [pages](const char* effect, int value, const std::string& text) {
        if (auto self = pages.lock()) self->performPanelEffect(effect, value, text);
    };
    connectScreenHooks();
}

void PanelPages::setPanelEffect(const std::string& name, PanelEffect effect) { panelEffects_[name] = std::move(effect); }

bool PanelPages::runPanelEffect(const std::string& name, int value, const std::string& text) {
    const auto found = panelEffects_.find(name);
    if (found == panelEffects_.end() || !found->second) return false;
    found->second(value, text);
    return true;
}

void PanelPages::performPanelEffect(const std::string& name, int value, const std::string& text) {
    const std::string_view n = name;
    // The screen has switched its browsing mode already: the buttons follow.
    if (n == "enterSelectionMode") lightSelectionMode(value);
    else if (n == "changeSkinPresetTo") changeSkinPresetTo(value);
    else if (n == "barChangeHue") {
        if (barControl_) barControl_->changeHue();
    } else if (n == "displayKeyLabels") displayKeyLabels();
    else if (n == "displayPadLabels") displayPadLabels();
    else if (n == "showPresetName") showPresetName();
    else if (n == "stopPlay") transportButton(0);
    else if (n == "addNewSong") addNewSong(text);
    else if (n == "cloneSong") cloneSong();
    else if (n == "deleteSong" || n == "deleteSongAndPatterns") deleteSong(value, n == "deleteSongAndPatterns");
    else if (n == "songFuncMenu") songFuncMenu(int(engine_.currentSong), value);
    else if (n == "rename") rename();
    else if (n == "savePartPreset") savePartPreset();
    else if (n == "deleteAllUserPatterns") deleteAllUserPatterns();
    else if (performScreenEditorEffect(name, value) || performSkinEffect(name, value)) return;
    else runPanelEffect(name, value, text);
}

}  // namespace tonvaro
