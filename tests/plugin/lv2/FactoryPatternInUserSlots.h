#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/store/PatternFiles.h"

namespace tonvaro::test {

// Writes factory pattern A01, whose first step sounds, into the user slots
// a host's program changes open.
inline void putFactoryPatternInUserSlots(std::initializer_list<int> slots) {
    auto bank = PatternFiles::factoryBank(1);
    ASSERT_TRUE(bank && !bank->empty());
    const plist::Dictionary* a01 = (*bank)[0].dictionary();
    ASSERT_NE(a01, nullptr);
    for (int slot : slots) ASSERT_TRUE(PatternFiles::writeUserPattern(slot, *a01));
}

}  // namespace tonvaro::test
