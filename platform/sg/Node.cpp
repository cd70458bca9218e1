#include "platform/sg/Node.h"

#include <algorithm>
#include <numbers>

#include "platform/sg/Action.h"
#include "platform/sg/DrawContext.h"
#include "platform/sg/Scene.h"

namespace tonvaro::sg {

struct Node::RunningAction {
    std::unique_ptr<ActionImpl> impl;
    std::string key;
    std::function<void()> completion;
    bool done = false;
};

Node::Node() = default;

Node::~Node() {
    for (auto& child : children_) child->parent_ = nullptr;
}

// ---- tree ----

void Node::addChild(std::shared_ptr<Node> child) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->removeFromParent();
    child->parent_ = this;
    child->cache_ = RenderCache{};
    addActionNodes(child->actionNodes_);
    children_.push_back(std::move(child));
    drawOrderValid_ = false;
    cache_.subtreeChanged = true;
    markAncestorsChanged();
}

void Node::detachChild(Node& child) {
    cache_.removedBounds = cache_.removedBounds.united(child.cache_.subtreeBounds);
    child.cache_ = RenderCache{};
    addActionNodes(-child.actionNodes_);
    child.parent_ = nullptr;
    drawOrderValid_ = false;
    cache_.subtreeChanged = true;
    markAncestorsChanged();
}

void Node::removeChild(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    std::shared_ptr<Node> keep = *it;  // the child may hold the last reference to itself
    children_.erase(it);
    detachChild(child);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(*this);
}

void Node::removeAllChildren() {
    auto removed = std::move(children_);
    children_.clear();
    for (auto& child : removed) detachChild(*child);
}

Node* Node::childNamed(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

Node* Node::descendantNamed(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Node* found = child->descendantNamed(name)) return found;
    }
    return nullptr;
}

Scene* Node::scene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

bool Node::isDescendantOf(const Node& ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == &ancestor) return true;
    return false;
}

const std::vector<Node*>& Node::childrenInDrawOrder() const {
    if (!drawOrderValid_) {
        drawOrder_.clear();
        for (const auto& child : children_) drawOrder_.push_back(child.get());
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                         [](const Node* a, const Node* b) { return a->zPosition_ < b->zPosition_; });
        drawOrderValid_ = true;
    }
    return drawOrder_;
}

// ---- geometry ----

void Node::setPosition(Point p) {
    if (p == position_) return;
    position_ = p;
    setNeedsLayout();
}

void Node::setZPosition(double z) {
    if (z == zPosition_) return;
    zPosition_ = z;
    if (parent_) {
        parent_->drawOrderValid_ = false;
        parent_->setNeedsDisplay();
    }
}

void Node::setScale(double sx, double sy) {
    if (sx == xScale_ && sy == yScale_) return;
    xScale_ = sx;
    yScale_ = sy;
    setNeedsLayout();
}

double Node::rotation() const {
    if (rotationConvention_ == RotationConvention::ClockwiseDegrees)
        return -zRotation_ * 180.0 / std::numbers::pi;
    return zRotation_;
}

void Node::setRotation(double value) {
    if (rotationConvention_ == RotationConvention::ClockwiseDegrees)
        setZRotation(-value * std::numbers::pi / 180.0);
    else
        setZRotation(value);
}

void Node::setZRotation(double radians) {
    if (radians == zRotation_) return;
    zRotation_ = radians;
    setNeedsLayout();
}

void Node::setAnchorPoint(Point anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    setNeedsLayout();
}

void Node::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void Node::setChildOrigin(ChildOrigin origin) {
    if (origin == childOrigin_) return;
    childOrigin_ = origin;
    setNeedsLayout();
}

void Node::setAlpha(double alpha) {
    if (alpha == alpha_) return;
    alpha_ = alpha;
    setNeedsDisplay();
}

void Node::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->hidden_) return false;
    return true;
}

// ---- coordinates ----

Transform Node::nodeToParentTransform() const {
    Transform t = Transform::translation(position_.x, position_.y);
    if (zRotation_ != 0) t = t * Transform::rotation(zRotation_);
    if (xScale_ != 1 || yScale_ != 1) t = t * Transform::scale(xScale_, yScale_);
    if (childOrigin_ == ChildOrigin::ContentCorner) {
        Size size = contentSize();
        t = t * Transform::translation(-anchorPoint_.x * size.width, -anchorPoint_.y * size.height);
    }
    return t;
}

Transform Node::nodeToSceneTransform() const {
    Transform t;
    for (const Node* n = this; n && n->parent_; n = n->parent_) t = n->nodeToParentTransform() * t;
    return t;
}

Point Node::convertToScene(Point inNode) const { return nodeToSceneTransform().apply(inNode); }

Point Node::convertFromScene(Point inScene) const {
    auto inverse = nodeToSceneTransform().inverted();
    return inverse ? inverse->apply(inScene) : Point{};
}

Point Node::convertPoint(Point p, const Node& from) const { return convertFromScene(from.convertToScene(p)); }

Point Node::convertPointTo(Point p, const Node& to) const { return to.convertFromScene(convertToScene(p)); }

Point Node::contentOrigin() const {
    if (childOrigin_ == ChildOrigin::ContentCorner) return {};
    Size size = contentSize();
    return {-anchorPoint_.x * size.width, -anchorPoint_.y * size.height};
}

Rect Node::contentRect() const { return {contentOrigin(), contentSize()}; }

Rect Node::frame() const {
    Rect content = contentRect();
    Transform t = nodeToParentTransform();
    if (content.isEmpty()) return {t.apply(content.origin), Size{}};
    return t.applyToRect(content);
}

Rect Node::accumulatedFrame() const {
    Rect inNode = contentRect();
    for (const auto& child : children_)
        if (!child->hidden_) inNode = inNode.united(child->accumulatedFrame());
    if (inNode.isEmpty()) return frame();
    return nodeToParentTransform().applyToRect(inNode);
}

bool Node::containsPoint(Point inParent) const { return accumulatedFrame().contains(inParent); }

Node* Node::nodeAt(Point inNode) {
    if (hidden_) return nullptr;
    const auto& order = childrenInDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* child = *it;
        auto inverse = child->nodeToParentTransform().inverted();
        if (!inverse) continue;
        Point inChild = inverse->apply(inNode);
        if (const Rect* clip = child->clipRect(); clip && !clip->contains(inChild)) continue;
        if (Node* hit = child->nodeAt(inChild)) return hit;
    }
    return hitTest(inNode) ? this : nullptr;
}

// ---- actions ----

void Node::run(const Action& action) { run(action, {}); }

void Node::run(const Action& action, std::function<void()> completion) {
    auto running = std::make_shared<RunningAction>();
    running->impl = action.instantiate();
    running->completion = std::move(completion);
    running->impl->start(*this);
    const bool hadActions = !actions_.empty();
    actions_.push_back(std::move(running));
    actionsMayHaveEmptied(hadActions);
    setNeedsDisplay();
}

void Node::runWithKey(const Action& action, std::string key) {
    removeActionForKey(key);
    run(action);
    actions_.back()->key = std::move(key);
}

bool Node::hasActions() const {
    return std::any_of(actions_.begin(), actions_.end(), [](const auto& a) { return !a->done; });
}

bool Node::hasActionForKey(std::string_view key) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [&](const auto& a) { return !a->done && a->key == key; });
}

void Node::removeActionForKey(std::string_view key) {
    const bool hadActions = !actions_.empty();
    for (auto& a : actions_)
        if (a->key == key) a->done = true;
    std::erase_if(actions_, [](const auto& a) { return a->done; });
    actionsMayHaveEmptied(hadActions);
}

void Node::removeAllActions() {
    const bool hadActions = !actions_.empty();
    for (auto& a : actions_) a->done = true;
    actions_.clear();
    actionsMayHaveEmptied(hadActions);
}

void Node::actionsMayHaveEmptied(bool hadActions) {
    const bool hasActions = !actions_.empty();
    if (hasActions != hadActions) addActionNodes(hasActions ? 1 : -1);
}

void Node::addActionNodes(int delta) {
    if (delta == 0) return;
    for (Node* n = this; n; n = n->parent_) n->actionNodes_ += delta;
}

void Node::updateActions(double dt) {
    if (actions_.empty()) return;
    // An action may remove this node from its parent, or run and remove
    // actions; work on a snapshot and keep the node alive meanwhile.
    std::shared_ptr<Node> keepAlive = weak_from_this().lock();
    auto snapshot = actions_;
    std::vector<std::function<void()>> completions;
    for (auto& running : snapshot) {
        if (running->done) continue;
        running->impl->advance(dt);
        if (running->impl->isFinished() && !running->done) {
            running->done = true;
            if (running->completion) completions.push_back(std::move(running->completion));
        }
    }
    const bool hadActions = !actions_.empty();
    std::erase_if(actions_, [](const auto& a) { return a->done; });
    actionsMayHaveEmptied(hadActions);
    for (auto& completion : completions) completion();
}

// ---- drawing ----

void Node::drawContent(DrawContext&) const {}

void Node::draw(DrawContext& context) const {
    const auto& order = childrenInDrawOrder();
    auto firstAbove = std::find_if(order.begin(), order.end(), [](const Node* n) { return n->zPosition_ >= 0; });
    for (auto it = order.begin(); it != firstAbove; ++it) context.drawNode(**it);
    context.drawOwnContent(*this);
    for (auto it = firstAbove; it != order.end(); ++it) context.drawNode(**it);
}

// ---- change tracking ----

void Node::setNeedsDisplay() {
    if (!cache_.lookChanged && !cache_.geometryChanged) cache_.staleBounds = cache_.subtreeBounds;
    cache_.lookChanged = true;
    markAncestorsChanged();
}

void Node::setNeedsLayout() {
    setNeedsDisplay();
    cache_.geometryChanged = true;
}

void Node::markAncestorsChanged() {
    for (Node* p = parent_; p && !p->cache_.subtreeChanged; p = p->parent_) p->cache_.subtreeChanged = true;
}

}  // namespace tonvaro::sg
