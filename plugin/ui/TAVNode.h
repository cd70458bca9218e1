#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/sg/Node.h"

namespace tonvaro {

// A container node with an anchor point and a content size: its children
// live in an inner content layer that is shifted so that the content box
// (0, 0)..contentSize of the layer lies around the node's position by the
// anchor point. Anchor (0, 0) by default.
class TAVNode : public sg::Node {
public:
    TAVNode();

    // Children are those of the inner layer.
    void addChild(std::shared_ptr<sg::Node> child) override;
    const std::vector<std::shared_ptr<sg::Node>>& children() const { return layer_->children(); }
    void removeAllChildren() override { layer_->removeAllChildren(); }
    sg::Node* childNodeWithName(std::string_view name) const { return layer_->childNamed(name); }

    void setAnchorPoint(sg::Point anchor);
    void setContentSize(sg::Size size) override;
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    sg::Node& layer() const { return *layer_; }
    // Places the layer after a change of anchor or size.
    void reposition();

private:
    std::shared_ptr<sg::Node> layer_;
};

}  // namespace tonvaro
