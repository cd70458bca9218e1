#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/panel/PanelContent.h"
#include "app/ui/screen/QBScreen.h"

namespace tonvaro {

class AppEngine;

// The panel's content until the full pages take its place: the screen with
// the tempo and part lines and its messages,
// pattern archives imported straight into the current pattern, and a log of
// the parameters the engine reported changed.
class BasicPanelContent : public PanelContent {
public:
    explicit BasicPanelContent(AppEngine& engine) : engine_(engine) {}

    void build(MainLayer& panel) override;
    void setPadMode(int mode) override { padMode_ = mode; }
    void selectPart(int part) override;
    void openPage(int page) override { page_ = page; }
    void changeSkinPresetTo(int preset) override { skinPreset_ = preset; }
    void displayCursorsAndPads() override;
    void updateControlWithParameter(QBParam address) override { updated_.push_back(address); }
    void patternChanged() override;
    void importPatternFile(const std::string& path) override;
    void importBankFile(const std::string& path) override;
    void importSongFile(const std::string& path) override;
    void sampleFilesChanged() override {}
    // The basic content has no buttons, lights or mixer: the engine's asks
    // for them change nothing on screen.
    void transportButton(int) override {}
    void updateTransportButtons() override {}
    void changeTapOrLoop() override {}
    void displayPadMode() override {}
    void refreshMixer() override {}
    void updateMixer() override {}
    void specialMidiControl(int32_t, int32_t, int32_t) override {}
    void stopRecording() override {}
    void lightSelectionMode(int) override {}
    void setTapLight(int) override {}
    void blowSpeaker(float) override {}
    void showPartMeter(const std::array<float, 10>&) override {}

    void showMessage(const std::string& text);
    QBScreen* screen() const override { return screen_.get(); }
    const std::vector<QBParam>& updatedParameters() const { return updated_; }
    void clearUpdatedParameters() { updated_.clear(); }
    const std::vector<std::string>& importedArchives() const { return imported_; }

private:
    AppEngine& engine_;
    std::shared_ptr<QBScreen> screen_;
    std::vector<QBParam> updated_;
    std::vector<std::string> imported_;
    int padMode_ = 1, page_ = 0, skinPreset_ = 0;
};

}  // namespace tonvaro
