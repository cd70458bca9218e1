#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "panel/controls/BarSelection.h"
#include "platform/sg/Color.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class QBDSP;
class SKButton;
class TAVLabel;
class TAVSprite;
class WidgetPanel;

// The front panel's bar and octave selector, in two models: 0, four page
// buttons "1" to "4"; 1, a small LCD with a digit and a bar map between a
// "-" and a "+" button. By the panel's state it selects the page shown for
// step editing and jumps, shifts the keyboard octave, or only shows the bar
// that plays. Both arrows held together toggle "Follow Cursor". Main thread
// only; it writes the engine's `curPage` and octave directly.
class SKBar : public sg::Node {
public:
    // What the buttons do, derived from the panel each time.
    using Mode = bar::Selects;

    SKBar();
    ~SKBar() override;

    // Takes the first panel only: gives it to the six buttons and adds them
    // to the panel's button list.
    std::shared_ptr<WidgetPanel> mainlayer() const { return mainlayer_.lock(); }
    void setMainlayer(const std::shared_ptr<WidgetPanel>& panel);

    // A page button's action (model 0), i = 0..3.
    void tapPageButton(int index);
    // An arrow's action (model 1): −1 "-", +1 "+".
    void tapLeftRightButton(int direction);
    // Shows the playing bar, and the selected page or octave by mode.
    void displayCursors();
    // Tints the LCD's elements with the screen hue.
    void changeHue();

    int32_t model() const { return model_; }
    void setModel(int32_t model);
    int32_t skin() const { return skin_; }
    void setSkin(int32_t skin);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    const sg::Color& bodyColor() const { return bodyColor_; }
    void setBodyColor(const sg::Color& color);
    int32_t buttonStyle() const { return buttonStyle_; }
    // 0 flat plates under faceless arrows, 1 arrow faces, 2 arrow faces turned.
    void setButtonStyle(int32_t style);

    Mode mode() const;

    // The parts, for the panel's looks and for inspection.
    sg::Node& layer0() const { return *layer0_; }
    sg::Node& layer1() const { return *layer1_; }
    SKButton& pageButton(int index) const { return *pageButton_[index & 3]; }
    SKButton& leftButton() const { return *leftButton_; }
    SKButton& rightButton() const { return *rightButton_; }
    TAVSprite& lcdback() const { return *lcdback_; }
    TAVSprite& digit() const { return *digit_; }
    // The sheet frame the digit shows.
    const std::string& digitFrame() const { return digitFrame_; }
    TAVSprite& octlabel() const { return *octlabel_; }
    TAVSprite& barlabel() const { return *barlabel_; }
    TAVSprite& leftFlat() const { return *leftFlat_; }
    TAVSprite& rightFlat() const { return *rightFlat_; }
    TAVSprite& minus() const { return *minus_; }
    TAVSprite& barcur() const { return *barcur_; }
    TAVLabel& barcurLabel() const { return *barcur_l_; }
    // The bar number the LCD's bar map last drew, −1 before the first.
    int currentBar() const { return currentBar_; }

private:
    void buildPageButtons();
    void buildLcd();
    std::shared_ptr<SKButton> makeArrow(const char* caption, sg::Point position, int direction);
    std::shared_ptr<TAVSprite> lcdSprite(const char* frame, sg::Point position, double z);

    QBDSP* engine() const;
    void pressArrow(int direction);
    void releaseArrow(int direction);
    void toggleFollowCursor();
    void selectPage(int page);
    void setOctave(int octave);
    void showMessage(const std::string& text) const;
    // The bar the current part plays, bar 1 before the music reaches beat 0.
    int playingBar() const;
    void displayLcd(int bar, Mode mode);
    void displayPageButtons(int bar, Mode mode);
    void lightOctaveButton(int octave);
    void setPageButtonBit(int index, int bit, bool on);
    void showDigit(int number);
    void tintFlats();
    void colorArrowCaptions();

    std::shared_ptr<sg::Node> layer0_, layer1_;
    std::array<std::shared_ptr<SKButton>, 4> pageButton_;
    std::shared_ptr<SKButton> leftButton_, rightButton_;
    std::shared_ptr<TAVSprite> lcdback_, digit_, octlabel_, barlabel_, leftFlat_, rightFlat_, minus_, barcur_;
    std::shared_ptr<TAVLabel> barcur_l_;
    std::weak_ptr<WidgetPanel> mainlayer_;
    std::string digitFrame_;
    int currentBar_ = -1;
    int32_t model_ = 0;
    int32_t skin_ = 0;
    int32_t fontStyle_ = 0;
    int32_t buttonStyle_ = 0;
    sg::Color bodyColor_ = sg::Color::white();
};

}  // namespace tonvaro
