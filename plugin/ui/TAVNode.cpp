#include "plugin/ui/TAVNode.h"

namespace tonvaro {

TAVNode::TAVNode() : layer_(std::make_shared<sg::Node>()) {
    sg::Node::addChild(layer_);
    setContentSize({});
    setAnchorPoint({0, 0});
    setPosition({0, 0});
}

void TAVNode::addChild(std::shared_ptr<sg::Node> child) { layer_->addChild(std::move(child)); }

void TAVNode::setAnchorPoint(sg::Point anchor) {
    sg::Node::setAnchorPoint(anchor);
    reposition();
}

void TAVNode::setContentSize(sg::Size size) {
    sg::Node::setContentSize(size);
    reposition();
}

// The layer lives in this node's space, so the node's own scale already
// applies to the offset; scaling the offset again would pull the content
// off its anchor whenever the node is scaled.
void TAVNode::reposition() {
    sg::Size size = contentSize();
    sg::Point anchor = anchorPoint();
    layer_->setPosition({-size.width * anchor.x, -size.height * anchor.y});
}

}  // namespace tonvaro
