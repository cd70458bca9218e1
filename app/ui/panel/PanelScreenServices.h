#pragma once

#include "engine/core/ScreenServices.h"

namespace tonvaro {

class PanelContent;

// The engine's view of the app screen: what the engine shows on it goes to
// the QBScreen the panel's content built. Main thread only.
class PanelScreenServices : public ScreenServices {
public:
    explicit PanelScreenServices(PanelContent& content) : content_(content) {}

    void showMessage(const std::string& text) override;
    void setStepCursor(int step) override;
    void showPartColor() override;

private:
    PanelContent& content_;
};

}  // namespace tonvaro
