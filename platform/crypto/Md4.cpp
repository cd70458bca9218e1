#include "platform/crypto/Md4.h"

#include <nettle/md4.h>

namespace tonvaro::crypto {

struct Md4::Context {
    md4_ctx state;
};

Md4::Md4() : context_(std::make_unique<Context>()) { md4_init(&context_->state); }

Md4::~Md4() = default;

Md4& Md4::update(std::span<const uint8_t> bytes) {
    md4_update(&context_->state, bytes.size(), bytes.data());
    return *this;
}

Md4& Md4::update(std::string_view text) {
    md4_update(&context_->state, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    return *this;
}

Md4Digest Md4::finish() {
    Md4Digest digest;
    md4_digest(&context_->state, digest.size(), digest.data());  // also resets the state
    return digest;
}

Md4Digest md4(std::span<const uint8_t> bytes) { return Md4().update(bytes).finish(); }

}  // namespace tonvaro::crypto
