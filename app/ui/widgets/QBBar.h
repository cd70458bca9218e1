#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/ui/widgets/CastShadow.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/WidgetDevice.h"
#include "panel/controls/BarSelection.h"
#include "platform/sg/Color.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {

class AppWidgetPanel;

// The bar and octave selector: model 0 a row of four page buttons, model 1
// a small LCD with one large digit between "-" and "+". It selects the bar
// the pads edit or, in the keyboard pad modes, the octave, and shows the bar
// the current part plays. Holding "-" and "+" together switches follow
// cursor. The LCD's digit and captions cast a faint shadow along the
// panel's light vector.
class QBBar : public sg::Node {
public:
    using Selects = bar::Selects;

    explicit QBBar(WidgetDevice device = {}, std::shared_ptr<const sg::Clock> clock = AppControl::defaultClock());

    void setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel);
    int32_t model() const { return model_; }
    void setModel(int32_t model);
    int32_t buttonStyle() const { return buttonStyle_; }
    void setButtonStyle(int32_t style);
    sg::Color bodyColor() const { return bodyColor_; }
    void setBodyColor(const sg::Color& color);
    int32_t skin() const { return skin_; }
    void setSkin(int32_t skin);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    void changeHue();
    sg::Point lightVector() const { return lightVector_; }
    // Each component is held to -2..2.
    void setLightVector(sg::Point vector);

    Selects selects() const;
    void tapPageButton(int index);
    void tapLeftRightButton(int direction);
    void displayCursors();

    RKButton& pageButton(int i) const { return *pageButton_[size_t(i)]; }
    RKButton& leftButton() const { return *leftButton_; }
    RKButton& rightButton() const { return *rightButton_; }
    sg::Sprite& digit() const { return *digit_; }
    sg::Sprite& minus() const { return *minus_; }
    sg::Sprite& barlabel() const { return *barlabel_; }
    sg::Sprite& octlabel() const { return *octlabel_; }
    sg::Label& barcurLabel() const { return *barcurL_; }
    sg::Node& layer1() const { return *layer1_; }
    int32_t currentBar() const { return currentBar_; }

private:
    QBDSP* engine() const;
    void leftRightPressed(RKButton& button, int direction);
    void leftRightReleased(RKButton& button);
    void setOctave(int octave);
    void goToBar(int bar);
    void setPageBit(RKButton& button, int bit, bool on);
    void lightOctaveButton(int octave);
    std::shared_ptr<CastShadow> shadowOf(const std::shared_ptr<sg::Sprite>& sprite);
    void refreshShadows();

    std::weak_ptr<AppWidgetPanel> panel_;
    std::shared_ptr<sg::Node> layer0_, layer1_;
    std::array<std::shared_ptr<RKButton>, 4> pageButton_;
    std::shared_ptr<sg::Sprite> lcdback_, digit_, barlabel_, octlabel_, minus_, barcur_, leftFlat_, rightFlat_;
    std::shared_ptr<sg::Label> barcurL_;
    std::shared_ptr<RKButton> leftButton_, rightButton_;
    std::array<std::shared_ptr<CastShadow>, 4> shadows_;
    // What the shadows were last drawn for: the digit and whether the bar
    // label, the octave label and the minus are hidden.
    std::array<int, 4> castShown_{-1, -1, -1, -1};
    sg::Color flatColor_ = sg::Color::black();
    sg::Color bodyColor_ = sg::Color::white();
    sg::Point lightVector_{1, -1};
    int32_t currentBar_ = -1;
    int32_t model_ = 0, buttonStyle_ = 0, skin_ = 0, fontStyle_ = 0;
};

}  // namespace tonvaro
