#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/Value.h"

namespace tonvaro {

// A growable, NUL-terminated 8-bit character buffer for typed text, names and
// chord labels. The capacity starts at 256 bytes and doubles whenever the
// text fills it, so the terminator always fits.
//
// Non-ASCII text is held as UTF-8 bytes: text given as a string is appended
// whole, nsstring() returns the bytes unchanged, deleteLastChar() removes a
// whole UTF-8 character and the word operations cut only at ASCII spaces, so
// none of them leaves a broken sequence behind. compareWith() folds only a-z
// and orders every other byte by its unsigned value.
class TAVString {
public:
    static constexpr int32_t kInitialCapacity = 256;

    // init: empty, capacity 256.
    TAVString();
    // initWithCString: holds the NUL-terminated text (none for null).
    explicit TAVString(const char* text);

    static std::shared_ptr<TAVString> empty();
    static std::shared_ptr<TAVString> stringWithCString(const char* text);
    static std::shared_ptr<TAVString> stringWithNSString(std::string_view text);
    static std::shared_ptr<TAVString> stringWithTAVString(const TAVString& other);

    // Archive form: "MaxLength" and "length" (integers) and "data" (the
    // MaxLength bytes of the buffer).
    void encodeWithCoder(plist::Dictionary& coder) const;
    // Rebuilds a buffer from its archive form. Whatever the archive holds,
    // the result is valid: the length never exceeds the bytes present, the
    // capacity always exceeds the length, and a missing "data" gives an
    // empty buffer.
    static std::shared_ptr<TAVString> initWithCoder(const plist::Dictionary& coder);

    void assignCString(const char* text);
    void assignNSString(std::string_view text);

    void addChar(char c);
    void addCString(const char* text);
    void addNSString(std::string_view text);
    void addTAVString(const TAVString& other);

    void deleteLastChar();
    // The last byte, or 0 when empty.
    char lastChar() const;
    void clear();

    // Removes the first word and the spaces after it, when a second word follows.
    void trimFirstWord();
    // Keeps only the first word, when more text follows it.
    void cropFirstWord();
    // Removes a leading chord root ("C# maj7" -> "maj7", "_A sus4" -> "sus4")
    // when a chord name follows it.
    void trimRoot();

    // An empty text occurs in any non-empty buffer; an empty buffer contains nothing.
    bool containsCString(const char* text) const;
    bool isEqualToString(const TAVString& other) const;
    bool isEqualToCString(const char* text) const;
    // -1, 0 or 1, ignoring the case of a-z; -1 whenever either buffer is empty.
    int compareWith(const TAVString& other) const;

    std::string nsstring() const { return std::string(view()); }
    std::string_view view() const { return {buffer_.data(), std::size_t(length_)}; }
    const char* data() const { return buffer_.data(); }
    int32_t length() const { return length_; }
    int32_t MaxLength() const { return int32_t(buffer_.size()); }

private:
    void grow();
    void terminate() { buffer_[std::size_t(length_)] = 0; }
    // Moves `count` bytes from `from` to the start and makes them the whole text.
    void keepRange(int32_t from, int32_t count);
    int32_t skipSpaces(int32_t from) const;
    int32_t skipWord(int32_t from) const;

    std::vector<char> buffer_;
    int32_t length_ = 0;
};

}  // namespace tonvaro
