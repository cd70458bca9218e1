#include "platform/plist/StructureCheck.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tonvaro::plist::detail {

namespace {

std::string tooDeep() { return "nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels"; }

bool isContainerTag(std::string_view name) { return name == "array" || name == "dict"; }

// Every element of the document but its root "plist" becomes a node.
bool isValueOrKeyTag(std::string_view name) { return !name.empty() && name != "plist"; }

// Position just after `terminator` at or after `from`, npos when absent.
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view terminator) {
    std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
}

}  // namespace

std::string tooLarge() { return "larger than " + std::to_string(kMaxBytes >> 20) + " MB"; }
std::string tooManyValues() { return "more than " + std::to_string(kMaxValues) + " values"; }

bool checkXmlStructure(std::span<const uint8_t> bytes, std::string& error) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // XML allows no NUL character; libplist would cut the text short there.
    if (text.find('\0') != std::string_view::npos) {
        error = "XML property list holds a NUL byte";
        return false;
    }
    std::size_t depth = 0;
    uint64_t values = 0;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<!--")) {
            pos = skipPast(text, pos + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            pos = skipPast(text, pos + 9, "]]>");
            continue;
        }
        std::size_t end = text.find('>', pos);
        if (end == std::string_view::npos) break;  // unterminated: the parser refuses it
        std::string_view tag = text.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        if (tag.starts_with('?') || tag.starts_with('!')) continue;  // declaration, document type
        bool closing = tag.starts_with('/');
        if (closing) tag.remove_prefix(1);
        const bool empty = !closing && tag.ends_with('/');
        if (empty) tag.remove_suffix(1);
        const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n"));
        if (!closing && isValueOrKeyTag(name) && ++values > kMaxValues) {
            error = tooManyValues();
            return false;
        }
        if (empty || !isContainerTag(name)) continue;  // <array/> opens nothing
        if (closing) {
            if (depth > 0) --depth;
        } else if (++depth > kMaxNestingDepth) {
            error = tooDeep();
            return false;
        }
    }
    return true;
}

namespace {

// The parts of a binary list needed to walk its containers: header, object
// table and trailer.
class BinaryLayout {
public:
    explicit BinaryLayout(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool readTrailer(std::string& error) {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        if (bytes_.size() < kHeader + kTrailer) return fail(error, "truncated binary property list");
        std::size_t t = bytes_.size() - kTrailer;
        offsetSize_ = bytes_[t + 6];
        refSize_ = bytes_[t + 7];
        objectCount_ = bigEndian(t + 8, 8);
        top_ = bigEndian(t + 16, 8);
        uint64_t tableAt = bigEndian(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return fail(error, malformed());
        if (objectCount_ > kMaxValues) return fail(error, tooManyValues());
        if (objectCount_ == 0 || top_ >= objectCount_) return fail(error, malformed());
        if (tableAt < kHeader || tableAt > t || objectCount_ * offsetSize_ > t - tableAt) return fail(error, malformed());
        tableAt_ = tableAt;
        return true;
    }

    uint64_t objectCount() const { return objectCount_; }
    uint64_t top() const { return top_; }

    // The object references held by container `object`; none for a scalar.
    struct References {
        bool container = false;
        uint64_t at = 0;
        uint64_t count = 0;
    };

    bool references(uint64_t object, References& out, std::string& error) const {
        out = {};
        uint64_t at = bigEndian(tableAt_ + object * offsetSize_, offsetSize_);
        if (at < 8 || at >= bytes_.size()) return fail(error, malformed());
        uint8_t marker = bytes_[at++];
        uint8_t kind = marker >> 4;
        bool isArrayOrSet = kind == 0xA || kind == 0xC, isDictionary = kind == 0xD;
        bool isAscii = kind == 0x5, isUtf16 = kind == 0x6;
        if (!isArrayOrSet && !isDictionary && !isAscii && !isUtf16) return true;
        uint64_t count = 0;
        if (!readCount(marker, at, count, error)) return false;
        if (isAscii || isUtf16) return checkString(at, count, isUtf16 ? 2 : 1, error);
        uint64_t perEntry = isDictionary ? 2 : 1;  // a dictionary lists its keys, then its values
        if (count > (bytes_.size() - at) / refSize_ / perEntry) return fail(error, malformed());
        out = {true, at, count * perEntry};
        return true;
    }

    uint64_t reference(const References& refs, uint64_t i) const { return bigEndian(refs.at + i * refSize_, refSize_); }

    static std::string malformed() { return "malformed binary property list"; }
    static std::string nulInString() { return "a string holds a NUL character"; }
    static bool fail(std::string& error, std::string text) {
        error = std::move(text);
        return false;
    }

private:
    // The count in the low bits of `marker`, or the integer object after it
    // when they are all set; `at` moves past what was read.
    bool readCount(uint8_t marker, uint64_t& at, uint64_t& count, std::string& error) const {
        count = marker & 0x0F;
        if (count != 0x0F) return true;
        if (at >= bytes_.size() || (bytes_[at] >> 4) != 0x1 || (bytes_[at] & 0x0F) > 3) return fail(error, malformed());
        std::size_t size = std::size_t(1) << (bytes_[at] & 0x0F);
        if (size > bytes_.size() - at - 1) return fail(error, malformed());
        count = bigEndian(at + 1, size);
        at += 1 + size;
        return true;
    }

    // libplist aborts on a key whose text holds U+0000 and cuts other strings
    // short there, so a string holding one is refused as a whole.
    bool checkString(uint64_t at, uint64_t units, std::size_t unitSize, std::string& error) const {
        if (units > (bytes_.size() - at) / unitSize) return fail(error, malformed());
        for (uint64_t i = 0; i < units; ++i) {
            if (bigEndian(at + i * unitSize, unitSize) == 0) return fail(error, nulInString());
        }
        return true;
    }

    uint64_t bigEndian(uint64_t at, std::size_t size) const {
        uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes_[at + i];
        return value;
    }

    std::span<const uint8_t> bytes_;
    uint8_t offsetSize_ = 0, refSize_ = 0;
    uint64_t objectCount_ = 0, top_ = 0, tableAt_ = 0;
};

// Depth-first walk over the containers with an explicit stack. For each
// finished object it keeps the container levels it spans and the values a
// full copy of it holds, so an object shared by many parents is walked once
// but counted every time it is used, as libplist copies it each time.
class StructureWalk {
public:
    StructureWalk(const BinaryLayout& layout, std::string& error)
        : layout_(layout),
          error_(error),
          state_(layout.objectCount(), kNew),
          levels_(layout.objectCount(), 0),
          values_(layout.objectCount(), 0) {}

    bool run() {
        if (!open(layout_.top())) return false;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.refs.count) {
                if (!finishTop()) return false;
                continue;
            }
            uint64_t child = layout_.reference(frame.refs, frame.next++);
            if (child >= layout_.objectCount()) return BinaryLayout::fail(error_, BinaryLayout::malformed());
            if (state_[child] == kOpen) return BinaryLayout::fail(error_, "binary property list contains itself");
            if (!(state_[child] == kDone ? addToTop(child) : open(child))) return false;
        }
        return true;
    }

private:
    enum State : uint8_t { kNew, kOpen, kDone };
    struct Frame {
        uint64_t object;
        BinaryLayout::References refs;
        uint64_t next = 0;
        uint32_t levelsBelow = 0;
        uint64_t values = 1;
    };

    // Starts an object: a scalar or an empty container is finished at once,
    // any other container is pushed.
    bool open(uint64_t object) {
        BinaryLayout::References refs;
        if (!layout_.references(object, refs, error_)) return false;
        if (refs.count == 0) {
            finish(object, refs.container ? 1 : 0, 1);
            return stack_.empty() || addToTop(object);
        }
        if (stack_.size() >= kMaxNestingDepth) return BinaryLayout::fail(error_, tooDeep());
        state_[object] = kOpen;
        stack_.push_back({object, refs});
        return true;
    }

    bool finishTop() {
        Frame done = stack_.back();
        stack_.pop_back();
        finish(done.object, done.levelsBelow + 1, done.values);
        return stack_.empty() || addToTop(done.object);
    }

    void finish(uint64_t object, uint32_t levels, uint64_t values) {
        state_[object] = kDone;
        levels_[object] = levels;
        values_[object] = values;
    }

    // Counts a finished child into the container on top of the stack.
    bool addToTop(uint64_t child) {
        Frame& parent = stack_.back();
        parent.levelsBelow = std::max(parent.levelsBelow, levels_[child]);
        parent.values += values_[child];
        if (stack_.size() + parent.levelsBelow > kMaxNestingDepth) return BinaryLayout::fail(error_, tooDeep());
        if (parent.values > kMaxValues) return BinaryLayout::fail(error_, tooManyValues());
        return true;
    }

    const BinaryLayout& layout_;
    std::string& error_;
    std::vector<State> state_;
    std::vector<uint32_t> levels_;
    std::vector<uint64_t> values_;
    std::vector<Frame> stack_;
};

}  // namespace

bool checkBinaryStructure(std::span<const uint8_t> bytes, std::string& error) {
    BinaryLayout layout(bytes);
    return layout.readTrailer(error) && StructureWalk(layout, error).run();
}

}  // namespace tonvaro::plist::detail
