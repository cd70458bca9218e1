#include "plugin/ui/TAVTouch.h"

#include "plugin/ui/TAVNode.h"

namespace tonvaro {

std::shared_ptr<TAVTouch> TAVTouch::createWithTouch(const sg::Touch& touch) {
    return std::make_shared<TAVTouch>(touch);
}

sg::Point TAVTouch::locationInNode(const sg::Node& node) const {
    if (const auto* container = dynamic_cast<const TAVNode*>(&node)) return touch_.locationIn(container->layer());
    return touch_.locationIn(node);
}

}  // namespace tonvaro
