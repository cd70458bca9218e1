/*
 * Creates the panel together with the scene and connects it to the scene's frame updates and
 * touches, sorting the touches by phase into the panel's four touch methods.
 */
#include "plugin/ui/GameScene.h"

#include <vector>

#include "plugin/ui/SKMainLayer.h"

namespace tonvaro {

GameScene::GameScene(sg::Size size, double pixelsPerPoint) : sg::Scene(size, pixelsPerPoint) {
    setBackgroundColor(sg::Color{0, 0, 0, 1});
    setMainlayer(std::make_shared<SKMainLayer>());
    // Both callbacks look up mainlayer_ at each call, so they follow a panel swapped in by
    // setMainlayer and do nothing when it is null.
    addUpdateCallback([this](double) {
        if (mainlayer_) mainlayer_->update();
    });
    setTouchHandler([this](const sg::Touch& touch) {
        if (dialogTouches_ && dialogTouches_(touch)) return;
        if (!mainlayer_) return;
        const std::vector<sg::Touch> touches{touch};
        switch (touch.phase()) {
            case sg::TouchPhase::Began: mainlayer_->touchesBegan(touches); break;
            case sg::TouchPhase::Moved: mainlayer_->touchesMoved(touches); break;
            case sg::TouchPhase::Ended: mainlayer_->touchesEnded(touches); break;
            case sg::TouchPhase::Cancelled: mainlayer_->touchesCancelled(touches); break;
        }
    });
}

// Takes the panel out of the node tree while the scene is still whole.
GameScene::~GameScene() { setMainlayer(nullptr); }

void GameScene::setMainlayer(std::shared_ptr<SKMainLayer> panel) {
    if (mainlayer_) mainlayer_->removeFromParent();
    mainlayer_ = std::move(panel);
    if (mainlayer_) addChild(mainlayer_);
}

}  // namespace tonvaro
