#include "platform/crypto/Base64.h"

#include <nettle/base64.h>

namespace tonvaro::crypto {

std::string base64Encode(std::span<const uint8_t> bytes) {
    std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(text.data(), bytes.size(), bytes.data());
    return text;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, std::string* error) {
    std::vector<uint8_t> bytes(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx context;
    base64_decode_init(&context);
    size_t written = bytes.size();
    bool ok = base64_decode_update(&context, &written, bytes.data(), text.size(), text.data()) &&
              base64_decode_final(&context);
    if (!ok) {
        if (error) *error = "not valid Base64";
        return std::nullopt;
    }
    bytes.resize(written);
    return bytes;
}

}  // namespace tonvaro::crypto
