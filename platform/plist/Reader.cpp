/*
 * Turns a property list into a Value tree in stages: the size limit, a structure check on the raw
 * bytes, libplist's parser, and a recursive copy of its nodes. parse and readFile share
 * parseOrExplain, while readFile and readFileBytes share readWholeFile. A failure at any stage
 * ends the whole read, and its short reason travels up in a string that the public functions hand
 * out if the caller asked for it.
 */
#include "platform/plist/Reader.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/plist/PlistNode.h"
#include "platform/plist/StructureCheck.h"

namespace tonvaro::plist {

namespace {

using MallocText = std::unique_ptr<char, decltype(&std::free)>;

// Declared ahead because arrays and dictionaries call back into it for their items. `depth` is the
// number of containers around the node, 0 for the root.
std::optional<Value> valueFrom(plist_t node, std::size_t depth, std::string& error);

std::optional<Value> arrayFrom(plist_t node, std::size_t depth, std::string& error) {
    Array items;
    uint32_t count = plist_array_get_size(node);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto item = valueFrom(plist_array_get_item(node, i), depth + 1, error);
        // One unreadable item discards the whole array; the reason was already set further down.
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return Value(std::move(items));
}

std::optional<Value> dictionaryFrom(plist_t node, std::size_t depth, std::string& error) {
    Dictionary entries;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    // The iterator is allocated by libplist and must be freed by the caller; the owner does so on
    // the early returns too.
    std::unique_ptr<void, decltype(&std::free)> iteratorOwner(iterator, &std::free);
    for (;;) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &rawKey, &item);
        // The key is a copy that the caller must free, whereas the item still belongs to the
        // dictionary node and must not be freed.
        MallocText key(rawKey, &std::free);
        // A null key marks the end of the dictionary.
        if (!key) break;
        if (!item) {
            error = "dictionary key without a value";
            return std::nullopt;
        }
        auto value = valueFrom(item, depth + 1, error);
        if (!value) return std::nullopt;
        // If a key comes up again, the later value replaces the earlier one.
        entries.insert_or_assign(key.get(), std::move(*value));
    }
    return std::optional<Value>(std::in_place, std::move(entries));
}

std::optional<Value> valueFrom(plist_t node, std::size_t depth, std::string& error) {
    if (!node) {
        error = "missing value";
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 bits; signed ones are stored as
        // their two's complement.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        // All 64 bits set thus read as -1.
        return Value(int64_t(bits));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The pointer leads into the node, so the text is copied before the tree is freed. A null
        // pointer gives an empty string whatever the length says.
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        auto bytes = reinterpret_cast<const uint8_t*>(plist_get_data_ptr(node, &length));
        // With a null pointer both ends of the range are null, which makes empty data.
        return Value(Data(bytes, bytes + (bytes ? length : 0)));
    }
    case PLIST_DATE: return Value(detail::dateFromNode(node));
    case PLIST_ARRAY:
    case PLIST_DICT:
        // Bounds the recursion. If the limit were 3, containers at depths 0, 1 and 2 would pass
        // and a fourth level would fail, while plain values at depth 3 would still be read.
        if (depth >= detail::kMaxNestingDepth) {
            error = "nesting too deep";
            return std::nullopt;
        }
        return plist_get_node_type(node) == PLIST_ARRAY ? arrayFrom(node, depth, error)
                                                        : dictionaryFrom(node, depth, error);
    // Other node types, such as PLIST_UID, make the whole document fail instead of being skipped.
    default: error = "unsupported value type"; return std::nullopt;
    }
}

std::optional<Value> parseOrExplain(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty input";
        return std::nullopt;
    }
    if (bytes.size() > detail::kMaxBytes) {
        error = detail::tooLarge();
        return std::nullopt;
    }
    auto text = reinterpret_cast<const char*>(bytes.data());
    // The size limit has been applied by now, so the length fits the 32 bits that libplist takes.
    auto length = uint32_t(bytes.size());
    bool binary = plist_is_binary(text, length) != 0;
    plist_t root = nullptr;
    if (binary) {
        // The check has to come before the parser, which copies a shared object each time it is
        // used: a small file could otherwise unfold into a huge tree.
        if (!detail::checkBinaryStructure(bytes, error)) return std::nullopt;
        plist_from_bin(text, length, &root);
    } else {
        if (!detail::checkXmlStructure(bytes, error)) return std::nullopt;
        plist_from_xml(text, length, &root);
    }
    // Frees the tree on every return below; the Value returned holds copies and does not depend on
    // it.
    detail::NodePtr owner(root);
    // A root that is still null is how a failed parse shows.
    if (!root) {
        error = binary ? "not a readable binary property list" : "not a readable XML property list";
        return std::nullopt;
    }
    return valueFrom(root, 0, error);
}

// Reads to the end, refusing a file that grows past the limit meanwhile.
bool readAll(int fd, std::vector<uint8_t>& bytes, std::string& error) {
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        // n is tested first because -1 would turn into a huge unsigned size. The limit is applied
        // before the chunk is added, so the vector stays within it.
        if (n > 0 && bytes.size() + std::size_t(n) > detail::kMaxBytes) {
            error = detail::tooLarge();
            return false;
        }
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        } else if (n == 0) {
            return true;
        } else if (errno != EINTR) {
            error = std::strerror(errno);
            return false;
        }
    }
}

bool readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = false;
    // Type and size are taken from the open descriptor, not the path, so they describe the very
    // file that is read even if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
    } else if (uint64_t(info.st_size) > detail::kMaxBytes) {
        error = detail::tooLarge();  // refused before a byte is read
    } else {
        // The size only spares reallocations; readAll goes on until the end of the file, whether
        // it has shrunk or grown.
        bytes.reserve(std::size_t(info.st_size));
        ok = readAll(fd, bytes, error);
    }
    // All outcomes after a successful open meet here, so the descriptor is closed once. The
    // reasons were taken from errno before close could change it.
    close(fd);
    return ok;
}

}  // namespace

std::optional<Value> parse(std::span<const uint8_t> bytes, std::string* error) {
    std::string reason;
    auto value = parseOrExplain(bytes, reason);
    // `error` is written only on failure; after a success it keeps what it held.
    if (!value && error) *error = reason;
    return value;
}

std::optional<std::vector<uint8_t>> readFileBytes(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (readWholeFile(path, bytes, reason)) return bytes;
    if (error) *error = path.string() + ": " + reason;
    return std::nullopt;
}

std::optional<Value> readFile(const std::filesystem::path& path, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    std::optional<Value> value;
    // Parsing is tried only on a complete read. Either step leaves its reason in the same string,
    // so an empty file at "a.plist" reports "a.plist: empty input".
    if (readWholeFile(path, bytes, reason)) value = parseOrExplain(bytes, reason);
    if (!value && error) *error = path.string() + ": " + reason;
    return value;
}

}  // namespace tonvaro::plist
