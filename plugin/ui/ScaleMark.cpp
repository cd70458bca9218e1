#include "plugin/ui/ScaleMark.h"

#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

const char* markFrame(const std::string& text, bool dotAsSprite) {
    if (text == "-") return "rk_minus.png";
    if (text == "+") return "rk_plus.png";
    if (text == "." && dotAsSprite) return "rk_dot.png";
    return nullptr;
}

}  // namespace

std::shared_ptr<sg::Node> scaleMarkForText(const std::string& text, bool dotAsSprite) {
    if (const char* frame = markFrame(text, dotAsSprite)) {
        auto sprite = TAVSprite::spriteWithImageNamed(frame);
        sprite->setColor(kScaleMarkGrey);
        return sprite;
    }
    auto label = TAVLabel::labelWithString(text, "Futura-CondensedMedium", 8);
    label->setColor(kScaleMarkGrey);
    return label;
}

}  // namespace tonvaro
