/*
 * Pins down a growable UTF-8 text buffer that keeps a length, a capacity and a closing zero byte.
 * The tests go from plain edits through word operations, comparison and searching to archiving,
 * including archives with damaged entries. Edits that move the end of the text are followed by
 * expectTerminated, the shared check that the buffer still reads as a C string. Tables of cases
 * spell out the less obvious rules, such as what happens to empty texts or to a lone word.
 */
#include "engine/core/TAVString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tonvaro {
namespace {

std::string text(const TAVString& string) { return string.nsstring(); }

// data() must always read as the held text when used as a C string.
void expectTerminated(const TAVString& string) {
    // The length must stay strictly below the capacity because the closing zero needs a byte as
    // well. A failed ASSERT leaves only this helper: the reads below are skipped, but the calling
    // test goes on.
    ASSERT_LT(string.length(), string.MaxLength());
    EXPECT_EQ(string.data()[string.length()], 0);
    // strlen stops at the first zero, so this also catches a zero byte in the middle of the text.
    EXPECT_EQ(std::strlen(string.data()), std::size_t(string.length()));
}

TEST(TAVString, GrowsByDoublingAndStaysTerminated) {
    TAVString string;
    EXPECT_EQ(string.MaxLength(), 256);
    for (int i = 0; i < 300; ++i) string.addChar(char('a' + i % 26));
    EXPECT_EQ(string.length(), 300);
    EXPECT_EQ(string.MaxLength(), 512);
    expectTerminated(string);
    // Index 0 was written before the buffer grew and index 299 after it (299 % 26 is 13, an 'n'),
    // so both the bytes carried over and the new ones are checked.
    EXPECT_EQ(string.data()[0], 'a');
    EXPECT_EQ(string.data()[299], char('a' + 299 % 26));

    // Exactly 255 characters fit; the 256th doubles the capacity.
    TAVString edge;
    for (int i = 0; i < 255; ++i) edge.addChar('x');
    EXPECT_EQ(edge.MaxLength(), 256);
    edge.addChar('x');
    EXPECT_EQ(edge.MaxLength(), 512);
    expectTerminated(edge);
}

TEST(TAVString, EmptyBufferEdits) {
    TAVString string;
    // Deleting from an empty text must leave the length at 0 rather than take it below, and
    // lastChar answers 0 when there is no character.
    string.deleteLastChar();
    EXPECT_EQ(string.length(), 0);
    EXPECT_EQ(string.lastChar(), 0);
    expectTerminated(string);

    string.assignCString("ab");
    EXPECT_EQ(string.lastChar(), 'b');
    string.deleteLastChar();
    EXPECT_EQ(text(string), "a");
    expectTerminated(string);

    string.clear();
    EXPECT_EQ(string.length(), 0);
    expectTerminated(string);
}

TEST(TAVString, AppendsAndAssigns) {
    auto string = TAVString::stringWithCString("Kick");
    string->addChar(' ');
    string->addNSString("Snare");
    EXPECT_EQ(text(*string), "Kick Snare");
    string->addTAVString(TAVString());
    EXPECT_EQ(text(*string), "Kick Snare");

    auto copy = TAVString::stringWithTAVString(*string);
    EXPECT_TRUE(copy->isEqualToString(*string));
    // Source and target are the same storage, and the append from 10 to 20 bytes overwrites the
    // old closing zero. Copying until a zero turns up would therefore chase its own output; the
    // length from before the append has to set the limit.
    copy->addTAVString(*copy);  // appending a buffer to itself
    EXPECT_EQ(text(*copy), "Kick SnareKick Snare");

    string->assignNSString("Hat");
    EXPECT_TRUE(string->isEqualToCString("Hat"));
    // A null pointer counts as empty text: it clears "Hat" instead of leaving it in place.
    string->assignCString(nullptr);
    EXPECT_EQ(string->length(), 0);
    EXPECT_EQ(TAVString::empty()->length(), 0);
}

TEST(TAVString, HoldsNonAsciiTextAsWholeUtf8) {
    auto string = TAVString::stringWithNSString("Café ♯");
    EXPECT_EQ(text(*string), "Café ♯");
    // Length counts bytes, not characters. The six characters here take 3 + 2 + 1 + 3 = 9 bytes.
    EXPECT_EQ(string->length(), int32_t(std::strlen("Café ♯")));
    expectTerminated(*string);

    string->deleteLastChar();  // the three-byte sharp sign goes whole
    EXPECT_EQ(text(*string), "Café ");
    // This call takes the space, which leaves the é at the end for the next one.
    string->deleteLastChar();
    string->deleteLastChar();  // the two-byte é goes whole
    EXPECT_EQ(text(*string), "Caf");

    // A stray continuation byte is removed on its own.
    TAVString stray("a");
    // 0x80 has the form of a continuation byte, but the 'a' before it starts no multi-byte
    // character. Stepping back to find a lead byte must not take the 'a' along.
    stray.addChar(char(0x80));
    stray.deleteLastChar();
    EXPECT_EQ(text(stray), "a");
}

// One input with the text expected after each of the three word operations, which edit in place
// and so run on separate copies.
struct WordCase {
    const char* input;
    const char* trimmedFirstWord;
    const char* croppedFirstWord;
    const char* trimmedRoot;
};

TEST(TAVString, WordOperations) {
    // trimFirstWord drops the first word and the spaces around it, but changes nothing when no
    // second word follows, as in "hello   ". cropFirstWord keeps just the first word, and leaves a
    // text of spaces alone as it is. trimRoot removes the first word only if it reads as a note
    // name and more text follows: "C# maj7" becomes "maj7", while "H maj", the lower-case "a b c"
    // and the unbroken "Cmaj" stay whole.
    const WordCase cases[] = {
        {"  hello world", "world", "hello", "  hello world"},
        {"hello", "hello", "hello", "hello"},
        {"hello   ", "hello   ", "hello", "hello   "},
        {"a b c", "b c", "a", "a b c"},
        {"C# maj7", "maj7", "C#", "maj7"},
        {"_A sus4", "sus4", "_A", "sus4"},
        {"  Bb  m7 b5", "m7 b5", "Bb", "m7 b5"},
        {"Cmaj", "Cmaj", "Cmaj", "Cmaj"},
        {"H maj", "maj", "H", "H maj"},
        {"C   ", "C   ", "C", "C   "},
        {"", "", "", ""},
        {"   ", "   ", "   ", "   "},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.input);
        TAVString trimmed(c.input), cropped(c.input), rooted(c.input);
        trimmed.trimFirstWord();
        cropped.cropFirstWord();
        rooted.trimRoot();
        EXPECT_EQ(text(trimmed), c.trimmedFirstWord);
        EXPECT_EQ(text(cropped), c.croppedFirstWord);
        EXPECT_EQ(text(rooted), c.trimmedRoot);
        expectTerminated(trimmed);
        expectTerminated(cropped);
        expectTerminated(rooted);
    }
}

TEST(TAVString, CompareWithIgnoresCaseOfLetters) {
    struct Case {
        const char* left;
        const char* right;
        int result;
    };
    // Letters compare as upper case: '[' (0x5B) ranks above 'a' because that counts as 'A' (0x41),
    // and folding to lower case would reverse this result. When one text is the start of the
    // other, the longer ranks higher. An empty text on either side gives -1, even against another
    // empty one, so swapping the sides does not flip the sign there.
    const Case cases[] = {
        {"abc", "ABD", -1}, {"abc", "ab", 1},  {"Abc", "aBC", 0}, {"", "", -1},
        {"abc", "", -1},    {"ab", "abc", -1}, {"b", "A", 1},     {"[", "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(TAVString(c.left).compareWith(TAVString(c.right)), c.result);
    }
}

TEST(TAVString, ContainsAndEquality) {
    TAVString hello("hello");
    EXPECT_TRUE(hello.containsCString("llo"));
    EXPECT_TRUE(hello.containsCString("hello"));
    EXPECT_FALSE(hello.containsCString("hellos"));
    // An empty search text is found in a text that has characters, but not in an empty buffer.
    EXPECT_TRUE(hello.containsCString(""));
    EXPECT_FALSE(TAVString().containsCString(""));
    EXPECT_FALSE(TAVString().containsCString("a"));

    EXPECT_TRUE(hello.isEqualToCString("hello"));
    EXPECT_FALSE(hello.isEqualToCString("hell"));
    EXPECT_FALSE(hello.isEqualToCString("Hello"));
    EXPECT_FALSE(hello.isEqualToString(TAVString("hello!")));
}

TEST(TAVString, ArchiveRoundTrip) {
    TAVString original;
    // Growing to 300 characters and then clearing leaves a capacity of 512 around a nine-byte
    // text. The capacity can't be worked out from that text, so the archive has to carry it.
    for (int i = 0; i < 300; ++i) original.addChar(char('A' + i % 26));
    original.clear();
    original.addCString("Bass line");

    plist::Dictionary coder;
    original.encodeWithCoder(coder);
    EXPECT_EQ(coder["MaxLength"], plist::Value(512));
    EXPECT_EQ(coder["length"], plist::Value(9));
    ASSERT_TRUE(coder["data"].isData());
    // The data entry holds the full capacity, not just the nine bytes in use.
    EXPECT_EQ(coder["data"].data()->size(), 512u);

    auto decoded = TAVString::initWithCoder(coder);
    EXPECT_TRUE(decoded->isEqualToString(original));
    EXPECT_EQ(decoded->MaxLength(), 512);
    expectTerminated(*decoded);
}

// An archive that is incomplete, contradicts itself or has entries of the wrong type, with the
// text that decoding must still give.
struct HostileArchive {
    const char* name;
    plist::Dictionary coder;
    const char* expectedText;
};

TEST(TAVString, HostileArchivesGiveValidBuffers) {
    // Five bytes without a closing zero, so the decoder has to add its own. The stored length is
    // limited to the range from 0 to the data size: 4000 gives 5 and -7 gives 0. A length that is
    // missing or not an integer counts as 0, so the text is empty even though data is present.
    const plist::Data hello = {'h', 'e', 'l', 'l', 'o'};
    const HostileArchive archives[] = {
        {"no data", {{"MaxLength", 256}, {"length", 5}}, ""},
        {"data of another type", {{"MaxLength", 256}, {"length", 3}, {"data", "abc"}}, ""},
        {"length beyond data", {{"MaxLength", 256}, {"length", 4000}, {"data", hello}}, "hello"},
        {"negative length", {{"MaxLength", 256}, {"length", -7}, {"data", hello}}, ""},
        {"huge capacity", {{"MaxLength", int64_t(1) << 40}, {"length", 5}, {"data", hello}}, "hello"},
        {"negative capacity", {{"MaxLength", -1}, {"length", 5}, {"data", hello}}, "hello"},
        {"capacity not above length", {{"MaxLength", 3}, {"length", 5}, {"data", hello}}, "hello"},
        {"keys missing", {{"data", hello}}, ""},
        {"length of another type", {{"length", 2.5}, {"data", hello}}, ""},
    };
    for (const HostileArchive& archive : archives) {
        SCOPED_TRACE(archive.name);
        auto decoded = TAVString::initWithCoder(archive.coder);
        EXPECT_EQ(text(*decoded), archive.expectedText);
        // Stored capacities such as 2^40 or -1 must not decide the allocation. Whatever the
        // archive says, the buffer here ends up between the initial capacity and 512 bytes.
        EXPECT_GE(decoded->MaxLength(), TAVString::kInitialCapacity);
        EXPECT_LE(decoded->MaxLength(), 512);
        expectTerminated(*decoded);
        // The buffer stays usable: it grows past its capacity on demand.
        for (int i = 0; i < 600; ++i) decoded->addChar('z');
        expectTerminated(*decoded);
    }

    // A long text with its capacity missing gets one large enough.
    plist::Data long_(1000, 'q');
    auto decoded = TAVString::initWithCoder({{"length", 1000}, {"data", long_}});
    EXPECT_EQ(decoded->length(), 1000);
    // 1000 bytes and the closing zero don't fit in 512, so doubling from 256 ends at 1024.
    EXPECT_EQ(decoded->MaxLength(), 1024);
    expectTerminated(*decoded);
}

}  // namespace
}  // namespace tonvaro
