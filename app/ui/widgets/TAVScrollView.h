#pragma once

#include <cstdint>
#include <memory>

#include "platform/sg/ClipNode.h"
#include "platform/sg/Clock.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

// A clipped vertical scrolling container: content follows the finger,
// stretches like a rubber band past its ends, glides on after a flick and
// springs back within its limits, with a thin cursor that fades out.
class TAVScrollView : public sg::Node {
public:
    TAVScrollView(double width, double height, std::shared_ptr<const sg::Clock> clock);

    void addInternalChild(std::shared_ptr<sg::Node> node);
    void removeInternalChildren();
    bool vertical() const { return vertical_; }
    void setVertical(bool vertical) { vertical_ = vertical; }
    double pageHeight() const { return pageHeight_; }
    void setPageHeight(double height);
    // The content's upper limit: max(0, page height - view height).
    double ybound() const;
    double scrollPosition() const { return scrolllayer_->position().y; }
    void setScrollPosition(double y);
    void stopScroll();
    void hideCursors();
    bool hasMomentum() const { return hasMomentum_; }
    sg::Point momentum() const { return momentum_; }

    bool touchBegan(const sg::Touch& touch);
    void touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    // Per frame: the glide and the cursor.
    void update();

    sg::ColorRect& background() const { return *background_; }
    sg::Node& scrolllayer() const { return *scrolllayer_; }
    sg::Sprite& cursor() const { return *cursorV_; }

private:
    void placeCursor();

    std::shared_ptr<const sg::Clock> clock_;
    double width_, height_;
    std::shared_ptr<sg::ColorRect> background_;
    std::shared_ptr<sg::ClipNode> clip_;
    std::shared_ptr<sg::Node> scrolllayer_;
    std::shared_ptr<sg::Label> emptyLabel_;
    std::shared_ptr<sg::Sprite> cursorV_;
    double cursorMinWidth_ = 0;
    bool vertical_ = false;
    bool cursorsHidden_ = false;
    double pageHeight_ = 0;
    bool dragging_ = false;
    uint64_t hash_ = 0;
    sg::Point tapStart_, tapPrev_, posStart_;
    sg::Point moveSpeed_, momentum_;
    bool hasMomentum_ = false;
    double tapTime_ = 0, lastMoveTime_ = 0;
};

}  // namespace tonvaro
