#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace tonvaro::crypto {

using Md4Digest = std::array<uint8_t, 16>;

// An MD4 digest built from pieces fed in order. MD4 is no protection against
// a forger; it serves as a content identity that stored files rely on.
class Md4 {
public:
    Md4();
    ~Md4();
    Md4(const Md4&) = delete;
    Md4& operator=(const Md4&) = delete;

    Md4& update(std::span<const uint8_t> bytes);
    Md4& update(std::string_view text);
    // The digest of everything fed so far; the object starts afresh.
    Md4Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The digest of one piece of data.
Md4Digest md4(std::span<const uint8_t> bytes);

}  // namespace tonvaro::crypto
