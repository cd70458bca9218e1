#include "platform/sg/Scene.h"

namespace tonvaro::sg {

Scene::Scene(Size size, double scaleFactor) : scaleFactor_(scaleFactor) { setContentSize(size); }

void Scene::setBackgroundColor(const Color& color) {
    if (color == background_) return;
    background_ = color;
    setNeedsDisplay();
}

int Scene::addUpdateCallback(UpdateCallback callback) {
    int id = nextCallbackId_++;
    updateCallbacks_[id] = std::move(callback);
    return id;
}

void Scene::removeUpdateCallback(int id) { updateCallbacks_.erase(id); }

void Scene::update(double dt) {
    // A callback may add or remove callbacks; run the ones present at the start.
    auto callbacks = updateCallbacks_;
    for (auto& [id, callback] : callbacks)
        if (updateCallbacks_.count(id)) callback(dt);
    updateSubtreeActions(*this, dt);
}

// Only subtrees with running actions are walked, so a frame where nothing
// animates visits no node.
void Scene::updateSubtreeActions(Node& node, double dt) {
    node.updateActions(dt);
    if (node.actionNodesInSubtree() == 0 || node.children().empty()) return;
    // Actions may detach nodes mid-walk; walk a copy that keeps them alive.
    auto children = node.children();
    for (auto& child : children)
        if (child->parent() == &node && child->actionNodesInSubtree() > 0) updateSubtreeActions(*child, dt);
}

bool Scene::needsRedraw() const { return hasPendingChanges(); }

void Scene::dispatchTouch(const Touch& touch) {
    if (touchHandler_) touchHandler_(touch);
}

}  // namespace tonvaro::sg
