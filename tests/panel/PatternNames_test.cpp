#include <gtest/gtest.h>

#include "engine/store/SongList.h"
#include "engine/store/UndoMan.h"
#include "panel/PatternNames.h"
#include "tests/plugin/unit/UnitFixture.h"

namespace tonvaro::test {
namespace {

class PatternNames : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        e_ = &engineOf(makeUnit());
        QBPatterns->setStringForKey(5, "XNAM", "Kick");
        QBPatterns->importBank(2, plist::Array{plist::Dictionary{}, plist::Dictionary{{"XNAM", plist::Value("Bass")}}});
        Songs().assign(plist::Array{plist::Dictionary{
            {"NAME", plist::Value("Tune")},
            {"LIST", plist::Value(plist::Array{plist::Dictionary{{"#", plist::Value(int64_t(2 * 4096 + 1))}}})}}});
    }
    void TearDown() override {
        Songs().assign({});
        UnitTest::TearDown();
    }
    void sound(int32_t code, std::string name) {
        e_->patternNumber = code;
        e_->goToPattern = code;
        e_->patternName = std::move(name);
    }
    QBDSP* e_ = nullptr;
};

TEST_F(PatternNames, NamesOfCodes) {
    QBPatterns->setStringForKey(-3, "XNAM", "Own");
    ASSERT_TRUE(TAVPresetManager::copyPreset(QBPatterns->presetForCode(-3), &e_->au_preset));
    EXPECT_EQ(makeNameOfPattern(*e_, -1000), "AU: Own");
    EXPECT_EQ(makeNameOfPattern(*e_, 5), "U05: Kick");
    EXPECT_EQ(makeNameOfPattern(*e_, 2 * 4096 + 1), "B01: Bass");
    EXPECT_EQ(makeNameOfPattern(*e_, 0x800), "1. B01 Bass");
    EXPECT_EQ(makeNameOfPattern(*e_, 0x801), "2. empty");
    EXPECT_FALSE(makeNameOfPattern(*e_, -3));
}

TEST_F(PatternNames, TheSoundingPatternIsMarkedOnceEdited) {
    sound(5, "Kick");
    e_->undoMan->clear();
    EXPECT_EQ(labelsOfSoundingPattern(*e_).pattern, "U05: Kick");
    e_->undoMan->setDirty();
    EXPECT_EQ(labelsOfSoundingPattern(*e_).pattern, "U05: Kick*");
    sound(-1000, "Groove");
    EXPECT_EQ(labelsOfSoundingPattern(*e_).pattern, "AU: Groove*");

    e_->goToPattern = 6;  // queued: the label keeps what it shows
    EXPECT_FALSE(labelsOfSoundingPattern(*e_).pattern);
    sound(-2, "Scratch");
    EXPECT_FALSE(labelsOfSoundingPattern(*e_).pattern);
}

TEST_F(PatternNames, ASongPositionNamesItsSongAndMarksAChangedSong) {
    sound(0x800, "Bass");
    PatternLabels labels = labelsOfSoundingPattern(*e_);
    EXPECT_EQ(labels.pattern, "1. B01 Bass");
    EXPECT_EQ(labels.song, "Tune");
    Songs().setSongValue(0, "CHG", plist::Value(true));
    EXPECT_EQ(labelsOfSoundingPattern(*e_).pattern, "1. B01 Bass*");
    EXPECT_EQ(labelsOfPattern(*e_, 0x800).song, "Tune");
}

TEST(PatternNameText, NonAsciiCharactersBecomeQuestionMarks) {
    EXPECT_EQ(stringByRemovingNonAsciiCharacters("Kick \xC3\xA9t\xC3\xA9\t~\x7F"), "Kick ?t??~\x7F");
}

}  // namespace
}  // namespace tonvaro::test
