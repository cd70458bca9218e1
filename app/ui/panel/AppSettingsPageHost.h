#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/ui/panel/SettingsActions.h"
#include "app/ui/settings/SettingsPageHost.h"

namespace tonvaro {

class AppController;
class MainLayer;
class QBScreen;
class TAVAudio;

// The settings page's view of the running app: the engine's global settings
// (and the app's own settings kept in their fields), the screen's side
// effects, the MIDI host and the panel behind the page. Main thread only.
class AppSettingsPageHost : public SettingsPageHost {
public:
    AppSettingsPageHost(TAVAudio& audio, AppController& app, MainLayer& panel, QBScreen& screen);

    // What the action items call on.
    SettingsActionServices& actionServices() { return actions_; }
    // Darkens or lightens the panel behind the page.
    void setDarkeningHandler(std::function<void(bool)> handler) { darken_ = std::move(handler); }
    // Drops the panel's touches (before the page's own views take over).
    void setReleaseTouchesHandler(std::function<void()> handler) { releaseTouches_ = std::move(handler); }

    float value(int32_t number) const override;
    void publish(int32_t number, float value) override;
    void changeParameter(int32_t number, float value) override;
    std::optional<NameTable> valueNames(int32_t number) const override;
    SettingsContext context() const override;
    std::vector<std::string> midiSources() const override;
    std::vector<std::string> midiDestinations() const override;
    std::string midiInDevice() const override;
    std::string midiOutDevice() const override;
    bool connectMidiIn(const std::string& name) override;
    bool connectMidiOut(const std::string& name) override;
    void setLaunchpadConnected(bool connected) override;
    int runningSampleRate() const override;
    void runAction(int32_t code) override { runSettingsAction(code, actions_); }
    bool linkEnabled() const override;
    void setLinkEnabled(bool on) override;
    bool linkStartStopSync() const override;
    void setLinkStartStopSync(bool on) override;
    std::size_t linkPeers() const override;
    void setPanelDarkened(bool darkened) override;
    void releasePanelTouches() override {
        if (releaseTouches_) releaseTouches_();
    }

private:
    std::vector<std::string> withNoDevice(std::vector<std::string> names) const;

    TAVAudio& audio_;
    AppController& app_;
    MainLayer& panel_;
    QBScreen& screen_;
    SettingsActionServices actions_;
    std::function<void(bool)> darken_;
    std::function<void()> releaseTouches_;
};

}  // namespace tonvaro
