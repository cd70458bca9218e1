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
    updateCallbacks_[id] = std::make_shared<UpdateCallback>(std::move(callback));
    return id;
}

void Scene::removeUpdateCallback(int id) { updateCallbacks_.erase(id); }

void Scene::update(double dt) {
    // A callback may add or remove callbacks; run the ones present at the
    // start that are still there when their turn comes.
    dueCallbacks_.clear();
    for (const auto& entry : updateCallbacks_) dueCallbacks_.push_back(entry.first);
    for (std::size_t i = 0; i < dueCallbacks_.size(); ++i) {
        const auto found = updateCallbacks_.find(dueCallbacks_[i]);
        if (found == updateCallbacks_.end()) continue;
        const std::shared_ptr<UpdateCallback> callback = found->second;
        (*callback)(dt);
    }
    updateSubtreeActions(*this, dt);
}

// Only subtrees with running actions are walked, so a frame where nothing
// animates visits no node, and one light shimmering visits its own branch.
void Scene::updateSubtreeActions(Node& node, double dt) {
    node.updateActions(dt);
    if (node.actionNodesInSubtree() == 0) return;
    // Actions may detach nodes mid-walk: the children to visit are held
    // alive first, and each is visited while it is still attached.
    const std::size_t first = walkedNodes_.size();
    for (const auto& child : node.children())
        if (child->actionNodesInSubtree() > 0) walkedNodes_.push_back(child);
    for (std::size_t i = first; i < walkedNodes_.size(); ++i) {
        Node& child = *walkedNodes_[i];
        if (child.parent() == &node && child.actionNodesInSubtree() > 0) updateSubtreeActions(child, dt);
    }
    walkedNodes_.resize(first);
}

bool Scene::needsRedraw() const { return hasPendingChanges(); }

void Scene::dispatchTouch(const Touch& touch) {
    if (touchHandler_) touchHandler_(touch);
}

}  // namespace tonvaro::sg
