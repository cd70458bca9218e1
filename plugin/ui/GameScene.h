#pragma once

#include <functional>
#include <memory>

#include "platform/sg/Scene.h"

namespace tonvaro {

class SKMainLayer;

// The scene of the plug-in's view: a black field holding the front panel,
// which it runs once per frame and hands every touch to that the alerts and
// the document picker over it do not take.
class GameScene : public sg::Scene {
public:
    // `size` in points; `pixelsPerPoint` 1, 2 or 4.
    GameScene(sg::Size size, double pixelsPerPoint);
    ~GameScene() override;

    const std::shared_ptr<SKMainLayer>& mainlayer() const { return mainlayer_; }
    void setMainlayer(std::shared_ptr<SKMainLayer> panel);

    // Sees each touch first; true when it took it.
    using DialogTouchHandler = std::function<bool(const sg::Touch&)>;
    void setDialogTouchHandler(DialogTouchHandler handler) { dialogTouches_ = std::move(handler); }

private:
    std::shared_ptr<SKMainLayer> mainlayer_;
    DialogTouchHandler dialogTouches_;
};

}  // namespace tonvaro
