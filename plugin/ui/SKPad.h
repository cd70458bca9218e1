#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "panel/controls/PadTouch.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class TAVLabel;
class TAVSprite;
class TAVTouch;
class WidgetPanel;

// One of the front panel's 16 performance pads, in the dark rubber look
// (style 0) or the white look (style 1): part colour, lit state, two LEDs, a
// caption, a key name and the pad number. It follows one touch at a time and
// reports press and release to the panel through its handlers; what a press
// means is the panel's business.
class SKPad : public sg::Node {
public:
    // x and y run 0..1 across the pad, y = 0 at the bottom.
    using DownHandler = std::function<void(SKPad&, double x, double y)>;
    using UpHandler = std::function<void(SKPad&)>;

    SKPad();

    void setPosition(sg::Point position);
    // Places face, glow and rim from the pad's x (a slight perspective), and the labels.
    void reposition();

    bool pressed() const { return pressed_; }
    // The face sinks toward the pad's centre while pressed.
    void setPressed(bool pressed);
    int32_t padColor() const { return padColor_; }
    // 1..9 from the palette of the look; 0, an unknown index and the current
    // one change nothing.
    void setPadColor(int32_t color);
    const sg::Color& color() const { return color_; }
    bool padON() const { return padON_; }
    // Lit or unlit; without a panel only stored.
    void setPadON(bool on);
    bool bigON() const { return bigON_; }
    void setBigON(bool on);
    bool smallON() const { return smallON_; }
    void setSmallON(bool on);
    int32_t style() const { return style_; }
    // 0 dark, 1 white (any non-zero value).
    void setStyle(int32_t style);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    int32_t tag() const { return tag_; }
    void setTag(int32_t tag);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    void showLabel();
    void hideLabel();
    // None hides the key name; a text wider than 58 points is squeezed to fit.
    void setKeyLabel(const std::optional<std::string>& text);

    bool jumping = false;
    // Bookkeeping the panel keeps on the pad: the notes and part it plays, −1 none.
    std::array<int32_t, 4> playingNote{-1, -1, -1, -1};
    int32_t playingPart = -1;
    DownHandler handlerDown;
    UpHandler handlerUp;

    std::shared_ptr<WidgetPanel> mainlayer() const { return mainlayer_.lock(); }
    void setMainlayer(const std::shared_ptr<WidgetPanel>& panel) { mainlayer_ = panel; }

    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    // Lets the followed touch go as if it had ended.
    void releaseTouch();
    bool touched() const { return touch_.touched(); }

    // The parts, for the panel's looks and for inspection.
    TAVSprite& pad() const { return *pad_; }
    TAVSprite& dn() const { return *dn_; }
    TAVSprite& glow() const { return *glow_; }
    TAVSprite& face() const { return *face_; }
    TAVSprite& smallled() const { return *smallled_; }
    TAVSprite& bigled() const { return *bigled_; }
    TAVSprite& whitepad0() const { return *whitepad0_; }
    TAVSprite& whitepad1() const { return *whitepad1_; }
    TAVSprite& whitepad2() const { return *whitepad2_; }
    TAVLabel& label() const { return *label_; }
    TAVLabel& keylabel() const { return *keylabel_; }
    TAVSprite& number() const { return *number_; }
    TAVLabel& numberText() const { return *number_t_; }
    sg::Point facePos() const { return facePos_; }

private:
    void buildDarkPad();
    void buildLeds();
    void buildWhitePad();
    void buildTexts();
    bool whiteLook() const { return style_ != 0; }
    void placeFace(sg::Point at);
    void lightDark(bool on);
    void lightWhite(bool on);
    // The bounding box of `pad`.
    PadArea touchArea() const;
    // The followed touch is let go: the face rises and the panel hears of it.
    void letGo();

    std::shared_ptr<TAVSprite> pad_, dn_, glow_, face_;
    std::shared_ptr<TAVSprite> smallled0_, smallled_, bigled0_, bigled_;
    std::shared_ptr<TAVSprite> whitepad0_, whitepad1_, whitepad2_;
    std::shared_ptr<TAVLabel> label_, keylabel_;
    std::shared_ptr<TAVSprite> number_;
    std::shared_ptr<TAVLabel> number_t_;
    std::weak_ptr<WidgetPanel> mainlayer_;

    sg::Point facePos_;
    // Half-open on the upper edges; measured from the box's lower left corner.
    PadTouch touch_{PadTouchRules{}};
    bool pressed_ = false;
    bool padON_ = false;
    bool bigON_ = false;
    bool smallON_ = false;
    int32_t style_ = 0;
    int32_t fontStyle_ = 0;
    int32_t tag_ = 0;
    int32_t padColor_ = 0;
    sg::Color color_ = sg::Color::white();
    std::string text_;
};

}  // namespace tonvaro
