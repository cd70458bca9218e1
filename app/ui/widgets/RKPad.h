#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/widgets/WidgetDevice.h"
#include "panel/controls/PadTouch.h"
#include "platform/sg/Color.h"
#include "platform/sg/DrawNode.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

class AppWidgetPanel;

// One of the 16 pads: a drum look (outline and glows in the part's colour)
// or a white look, two LEDs, the pad number, a text and a key label. It
// reports touch-down (with the point normalised to the touch area) and
// release to the panel, which decides what the pad plays.
class RKPad : public sg::Node {
public:
    using DownHandler = std::function<void(RKPad&, double x, double y)>;
    using UpHandler = std::function<void(RKPad&)>;

    // Phones draw a narrower pad than tablets.
    explicit RKPad(WidgetDevice device = {});

    DownHandler handlerDown;
    UpHandler handlerUp;
    std::array<int32_t, 4> playingNote{-1, -1, -1, -1};  // notes started by the pad (panel)
    int32_t playingPart = -1;

    void setPosition(sg::Point position);
    void reposition();
    int32_t style() const { return style_; }
    void setStyle(int32_t style);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    int32_t padColor() const { return padColor_; }
    void setPadColor(int32_t index);
    bool padON() const { return padON_; }
    void setPadON(bool on);
    bool bigON() const { return bigON_; }
    void setBigON(bool on);
    bool smallON() const { return smallON_; }
    void setSmallON(bool on);
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed);
    bool jumping() const { return jumping_; }
    void setJumping(bool jumping) { jumping_ = jumping; }
    int32_t tag() const { return tag_; }
    void setTag(int32_t tag);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Null hides the key label.
    void setKeyLabel(const std::string* text);
    void showLabel() { label_->setHidden(false); }
    void hideLabel() { label_->setHidden(true); }
    sg::Color color() const { return color_; }

    std::shared_ptr<AppWidgetPanel> mainlayer() const { return panel_.lock(); }
    void setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel) { panel_ = panel; }

    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouch();

    sg::Sprite& face() const { return *face_; }
    sg::Sprite& glow() const { return *glow_; }
    sg::Sprite& whitepad1() const { return *whitepad1_; }
    sg::DrawNode& outline() const { return *dn_; }
    sg::Label& label() const { return *label_; }
    sg::Label& keylabel() const { return *keylabel_; }
    sg::Point facePos() const { return facePos_; }

private:
    void applyLitState();
    // Face, glows and outline, which move together.
    std::array<sg::Node*, 4> faceParts() const;
    void setOutlineColor(const sg::Color& color);
    int panelPadMode() const;
    // The base sprite's frame, centred on the pad.
    PadArea touchArea() const;
    // The followed finger is let go: the face rises and the panel hears of it.
    void letGo();
    void placeDrumLabels(sg::Point face);

    WidgetDevice device_;
    bool tablet_;
    std::shared_ptr<sg::Sprite> pad_, glow2_, glow_, face_, smallled0_, smallled_, bigled0_, bigled_, whitepad0_,
        whitepad1_, whitepad2_, number_;
    std::shared_ptr<sg::DrawNode> dn_;
    std::shared_ptr<sg::Label> label_, keylabel_, numberText_;
    std::weak_ptr<AppWidgetPanel> panel_;
    sg::Point facePos_;
    sg::Color color_;
    sg::Color outlineColor_ = sg::Color::white();
    std::string text_;
    float border_ = 2.5f;
    int32_t padColor_ = 0;
    int32_t style_ = 0;
    int32_t fontStyle_ = 0;
    int32_t tag_ = 0;
    bool pressed_ = false, jumping_ = false, smallON_ = false, bigON_ = false, padON_ = false;
    // Edges included: a touch on the right edge reports x = 1.
    PadTouch touch_{{.closedEdges = true, .fromCentre = true}};
};

}  // namespace tonvaro
