/*
 * Stores text as bytes followed by a terminating zero. Text is appended through addChar, which
 * writes one byte, doubles the buffer when the text fills it and then terminates it again. The
 * word operations find a range with skipSpaces and skipWord and pass it to keepRange, which moves
 * it to the front. Shortening the text changes only length_ and the terminator, so the capacity
 * stays. The archive pair writes the whole buffer and rebuilds it with every stored number checked
 * against the bytes present.
 */
#include "engine/core/TAVString.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace tonvaro {
namespace {

// At this capacity grow() refuses to double, because 2^31 does not fit the int32_t that holds
// lengths and capacities. Any smaller capacity still doubles within range.
constexpr int32_t kLargestCapacity = int32_t(1) << 30;

// The cast matters where char is signed: bytes from 0x80 up would otherwise be negative.
bool isContinuationByte(char c) { return (uint8_t(c) & 0xC0) == 0x80; }
bool isLeadByte(char c) { return uint8_t(c) >= 0xC0; }
bool isNoteLetter(char c) { return c >= 'A' && c <= 'G'; }
bool isAccidental(char c) { return c == '#' || c == 'b'; }
// Returns an unsigned value so that compareWith() ranks bytes from 0x80 up after ASCII.
uint8_t foldCase(char c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : uint8_t(c); }

// The capacity a buffer of `length` characters starts with: 256, doubled
// until the terminator fits.
int32_t capacityFor(int64_t length) {
    // A length of 255 gives 256, while 256 gives 512 because the terminator needs a byte of its
    // own. The caller limits the length to 2^30 - 1, so the result is at most 2^30 and the final
    // cast loses nothing.
    int64_t capacity = TAVString::kInitialCapacity;
    while (capacity <= length) capacity *= 2;
    return int32_t(capacity);
}

std::optional<int64_t> integerFor(const plist::Dictionary& coder, const char* key) {
    auto found = coder.find(key);
    return found == coder.end() ? std::nullopt : found->second.integer();
}

}  // namespace

TAVString::TAVString() : buffer_(kInitialCapacity, 0) {}

TAVString::TAVString(const char* text) : TAVString() { addCString(text); }

std::shared_ptr<TAVString> TAVString::empty() { return std::make_shared<TAVString>(); }

std::shared_ptr<TAVString> TAVString::stringWithCString(const char* text) {
    return std::make_shared<TAVString>(text);
}

std::shared_ptr<TAVString> TAVString::stringWithNSString(std::string_view text) {
    auto string = empty();
    string->addNSString(text);
    return string;
}

std::shared_ptr<TAVString> TAVString::stringWithTAVString(const TAVString& other) {
    auto string = empty();
    string->addTAVString(other);
    return string;
}

void TAVString::encodeWithCoder(plist::Dictionary& coder) const {
    coder["MaxLength"] = plist::Value(MaxLength());
    coder["length"] = plist::Value(length_);
    // The data covers the full capacity, not just the text, so its size equals "MaxLength" and
    // initWithCoder() can accept the stored capacity.
    coder["data"] = plist::Value(plist::Data(buffer_.begin(), buffer_.end()));
}

std::shared_ptr<TAVString> TAVString::initWithCoder(const plist::Dictionary& coder) {
    auto string = empty();
    auto data = coder.find("data");
    if (data == coder.end() || !data->second.isData()) return string;
    const plist::Data& bytes = *data->second.data();

    // The limit of 2^30 - 1 leaves room for a terminator within the largest capacity.
    int64_t available = std::min<int64_t>(int64_t(bytes.size()), kLargestCapacity - 1);
    // A missing or negative length becomes 0, and a length of 300 with only 10 bytes present
    // becomes 10.
    int64_t length = std::clamp<int64_t>(integerFor(coder, "length").value_or(0), 0, available);
    // The stored capacity is kept when the archive really carries that many
    // bytes and it leaves room for the terminator; otherwise it is derived.
    int64_t stored = integerFor(coder, "MaxLength").value_or(0);
    // With length 5 and "MaxLength" 512, the 512 is kept if 512 bytes are present; with 100 bytes
    // it is rejected and capacityFor(5) gives 256.
    bool storedFits = stored > length && stored >= kInitialCapacity && stored <= available;
    int32_t capacity = storedFits ? int32_t(stored) : capacityFor(length);

    // The zero fill also supplies the terminator, since only the text bytes are copied over it.
    string->buffer_.assign(std::size_t(capacity), 0);
    std::copy_n(bytes.begin(), length, string->buffer_.begin());
    string->length_ = int32_t(length);
    return string;
}

void TAVString::assignCString(const char* text) {
    // The text must not point into this buffer, since clear() zeroes the first byte before the
    // text is read.
    clear();
    addCString(text);
}

void TAVString::assignNSString(std::string_view text) {
    clear();
    addNSString(text);
}

// Relies on length_ being below the capacity on entry and restores that before returning. The
// 256th character goes into slot 255, the length reaches 256, the buffer grows to 512 and the
// terminator lands in slot 256.
void TAVString::addChar(char c) {
    buffer_[std::size_t(length_)] = c;
    ++length_;
    if (length_ == MaxLength()) grow();
    terminate();
}

void TAVString::grow() {
    if (MaxLength() >= kLargestCapacity) throw std::length_error("TAVString: text too long");
    buffer_.resize(buffer_.size() * 2, 0);
}

void TAVString::addCString(const char* text) {
    if (text == nullptr) return;
    for (; *text != 0; ++text) addChar(*text);
    terminate();
}

void TAVString::addNSString(std::string_view text) {
    // A zero byte inside the text is stored and counted, whereas addCString() stops at the first
    // one.
    for (char c : text) addChar(c);
    terminate();
}

void TAVString::addTAVString(const TAVString& other) {
    // Indexes the other buffer afresh for every byte and stops at its length
    // taken beforehand, so appending a buffer to itself is safe.
    int32_t count = other.length_;
    for (int32_t i = 0; i < count; ++i) addChar(other.buffer_[std::size_t(i)]);
}

void TAVString::deleteLastChar() {
    if (length_ == 0) return;
    // Back over continuation bytes to the lead byte of the last character; a
    // stray byte that belongs to no well-formed character goes alone.
    int32_t start = length_ - 1;
    while (start > 0 && length_ - start < 4 && isContinuationByte(buffer_[std::size_t(start)])) --start;
    // For the bytes 'a' C3 A9 the walk stops at C3 and the length drops from 3 to 1. An ASCII byte
    // is not a lead byte, so the other branch removes just that byte.
    bool wholeCharacter = isLeadByte(buffer_[std::size_t(start)]);
    length_ = wholeCharacter ? start : length_ - 1;
    terminate();
}

char TAVString::lastChar() const { return length_ == 0 ? 0 : buffer_[std::size_t(length_ - 1)]; }

void TAVString::clear() {
    length_ = 0;
    terminate();
}

// Returns length_ when nothing but spaces remains, which callers take as "no further word".
int32_t TAVString::skipSpaces(int32_t from) const {
    while (from < length_ && buffer_[std::size_t(from)] == ' ') ++from;
    return from;
}

int32_t TAVString::skipWord(int32_t from) const {
    while (from < length_ && buffer_[std::size_t(from)] != ' ') ++from;
    return from;
}

void TAVString::keepRange(int32_t from, int32_t count) {
    // The source and destination can overlap, so memcpy would not do. The range must lie within
    // the current text.
    std::memmove(buffer_.data(), buffer_.data() + from, std::size_t(count));
    length_ = count;
    terminate();
}

void TAVString::trimFirstWord() {
    // In "  C maj7" the three skips stop at 2, 3 and 4, leaving "maj7". A lone word, even with
    // trailing spaces, ends at length_ and stays untouched.
    int32_t secondWord = skipSpaces(skipWord(skipSpaces(0)));
    if (secondWord >= length_) return;
    keepRange(secondWord, length_ - secondWord);
}

void TAVString::cropFirstWord() {
    int32_t start = skipSpaces(0);
    int32_t end = skipWord(start);
    // A lone word that ends the text returns here with its leading spaces kept; "Am " is cropped
    // to "Am".
    if (end >= length_) return;
    keepRange(start, end - start);
}

void TAVString::trimRoot() {
    // Reads past the text yield 0, which matches none of the tests below, so they need no bounds
    // checks.
    auto at = [this](int32_t i) { return i < length_ ? buffer_[std::size_t(i)] : char(0); };
    int32_t i = skipSpaces(0);
    if (at(i) == '_') ++i;
    if (!isNoteLetter(at(i))) return;
    ++i;
    if (isAccidental(at(i))) ++i;
    // The root must be followed by a space: "Cmaj7" stops here unchanged, while "C# maj7" reaches
    // index 2 and keeps the text from index 3.
    if (at(i) != ' ') return;
    int32_t chord = skipSpaces(i);
    if (chord >= length_) return;
    keepRange(chord, length_ - chord);
}

bool TAVString::containsCString(const char* text) const {
    if (length_ == 0) return false;
    return view().find(text ? text : "") != std::string_view::npos;
}

// Compares exact bytes, so unlike compareWith() it is case-sensitive and finds two empty buffers
// equal.
bool TAVString::isEqualToString(const TAVString& other) const { return view() == other.view(); }

bool TAVString::isEqualToCString(const char* text) const { return view() == std::string_view(text ? text : ""); }

int TAVString::compareWith(const TAVString& other) const {
    int32_t shorter = std::min(length_, other.length_);
    // The result is -1 in both directions here, so swapping the operands does not flip the sign.
    if (shorter == 0) return -1;
    for (int32_t i = 0; i < shorter; ++i) {
        uint8_t mine = foldCase(buffer_[std::size_t(i)]);
        uint8_t theirs = foldCase(other.buffer_[std::size_t(i)]);
        if (mine != theirs) return mine > theirs ? 1 : -1;
    }
    // With equal common parts the shorter text comes first: "ab" against "ABC" gives -1.
    if (length_ == other.length_) return 0;
    return length_ < other.length_ ? -1 : 1;
}

}  // namespace tonvaro
