#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Md4.h"

namespace tonvaro::crypto {
namespace {

std::string hex(const Md4Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Crypto, Md4MatchesTheReferenceVectors) {
    struct Case {
        std::string_view message, digest;
    };
    const Case cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(hex(md4(bytesOf(c.message))), c.digest);
        // Fed in two pieces, split anywhere, the digest is the same.
        const size_t half = c.message.size() / 2;
        Md4 pieces;
        pieces.update(bytesOf(c.message.substr(0, half))).update(c.message.substr(half));
        EXPECT_EQ(hex(pieces.finish()), c.digest);
        EXPECT_EQ(hex(pieces.finish()), "31d6cfe0d16ae931b73c59d7e0c089c0");  // starts afresh
    }
}

TEST(Crypto, Base64EncodesAndDecodesTheReferenceVectors) {
    struct Case {
        std::string_view bytes, text;
    };
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                          {"\xfb\xff", "+/8="}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64Encode(bytesOf(c.bytes)), c.text);
        auto decoded = base64Decode(c.text);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), c.bytes);
    }
    const Md4Digest digest = md4(bytesOf("x"));
    const std::string key = base64Encode(digest);
    EXPECT_EQ(key.size(), 24u);  // a digest's catalogue key
    EXPECT_EQ(base64Decode(key), std::vector<uint8_t>(digest.begin(), digest.end()));
}

TEST(Crypto, Base64RefusesWhatDoesNotDecode) {
    for (std::string_view text : {"Zg=", "Z", "Zm9", "Zm9v!", "Zg==Zg==", "====", "Zm-v", "Zm_v", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(base64Decode(text, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tonvaro::crypto
