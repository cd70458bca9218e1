#pragma once

#include <cstdint>

#include "panel/ScreenPoint.h"

namespace tonvaro::channel {

// A finger that presses a strip's SOLO or MUTE button and slides across the
// other strips gives every such button it passes the same change. Both
// panels' strips keep one slide per button kind, shared by all strips: 0
// none; part + 1 when the slide's first press turned its button on, −(part +
// 1) when it turned it off, part being the strip where it began. `held`
// says whether the strip's button still counts as held by the finger: each
// build names the button state that means it.

// How near (points) a slide must come to a strip's button to press it.
inline constexpr double kSlideReach = 16;

// After a press that the button claimed: starts a slide from `part` unless
// one is under way, by the button's new value.
void startSlide(int32_t& slide, int32_t part, int32_t buttonValue, bool held);
// Whether the slide under way presses the button at `buttonAt` (the
// strip's space) for the finger at `p`: less than the reach away, and the
// button not yet in the state the slide gives (off for a slide turning
// buttons on, on for one turning them off).
bool slidePresses(int32_t slide, int32_t buttonValue, ScreenPoint buttonAt, ScreenPoint p);
// At a touch's end: the slide that began on `part`'s strip ends once its
// button is no longer held.
void endSlide(int32_t& slide, int32_t part, bool held);

template <class Button>
using HeldState = bool (*)(const Button&);  // a plain function: the state may live in a base of the button

// A touch-down offered to the strip's button: when the button claims it
// (its press has run), a slide may start. True when the button took it.
template <class Button, class Touch>
bool touchBeganOn(Button& button, const Touch& touch, int32_t& slide, int32_t part, HeldState<Button> held) {
    if (!button.touchBegan(touch)) return false;
    startSlide(slide, part, button.value(), held(button));
    return true;
}

// A move offered to the strip's button, the finger at `p` in the strip's
// space: the slide under way presses and releases the button it passes;
// without one the button follows its own touch. True when either took it.
template <class Button, class Touch>
bool touchMovedOn(Button& button, const Touch& touch, ScreenPoint p, int32_t slide) {
    if (slide == 0) return button.touchMoved(touch);
    const ScreenPoint buttonAt{button.position().x, button.position().y};
    if (!slidePresses(slide, button.value(), buttonAt, p)) return false;
    button.performTouch();
    button.releaseTouch();
    return true;
}

// At a touch's end, after the strip's button heard of it.
template <class Button>
void touchEndedOn(const Button& button, int32_t& slide, int32_t part, HeldState<Button> held) {
    endSlide(slide, part, held(button));
}

}  // namespace tonvaro::channel
