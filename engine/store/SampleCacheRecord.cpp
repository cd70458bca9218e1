#include "engine/store/SampleCacheRecord.h"

#include <algorithm>
#include <limits>

namespace tonvaro {

namespace {

std::optional<int64_t> integerField(const plist::Dictionary& sample, const char* key) {
    auto it = sample.find(key);
    return it == sample.end() ? std::nullopt : it->second.integer();
}

bool refuse(std::string* error, const char* reason) {
    if (error) *error = std::string("sample dictionary: ") + reason;
    return false;
}

bool readFields(const plist::Dictionary& sample, SampleCacheRecord& record, std::string* error) {
    auto name = sample.find("name");
    auto data = sample.find("data");
    auto hash = sample.find("hash");
    if (name == sample.end() || !name->second.string()) return refuse(error, "no \"name\"");
    if (data == sample.end() || !data->second.data()) return refuse(error, "no \"data\"");
    if (hash == sample.end() || !hash->second.data()) return refuse(error, "no \"hash\"");
    if (hash->second.data()->size() != record.hash.size()) return refuse(error, "\"hash\" is not 16 bytes");
    auto rate = integerField(sample, "rate");
    auto length = integerField(sample, "length");
    auto waves = sample.contains("waves") ? integerField(sample, "waves") : std::optional<int64_t>(0);
    if (!rate || *rate < 1 || *rate > SampleCacheRecord::kMaxSampleRate) return refuse(error, "bad \"rate\"");
    if (!length || *length < 0 || *length > std::numeric_limits<int32_t>::max()) return refuse(error, "bad \"length\"");
    if (!waves || *waves < 0 || *waves > std::numeric_limits<int32_t>::max()) return refuse(error, "bad \"waves\"");

    record.name = *name->second.string();
    record.data = *data->second.data();
    std::copy_n(hash->second.data()->begin(), record.hash.size(), record.hash.begin());
    record.rate = int32_t(*rate);
    record.length = int32_t(*length);
    record.waves = int32_t(*waves);
    return true;
}

}  // namespace

std::optional<SampleCacheRecord> SampleCacheRecord::from(const plist::Dictionary& sample, std::string* error) {
    SampleCacheRecord record;
    if (!readFields(sample, record, error)) return std::nullopt;
    if (record.data.size() % 2 != 0) {
        refuse(error, "\"data\" holds an odd number of bytes");
        return std::nullopt;
    }
    if (record.waves > 0 && int64_t(record.length) < int64_t(record.waves) * kWavetableValuesPerWave) {
        refuse(error, "\"length\" is too short for its \"waves\"");
        return std::nullopt;
    }
    if (record.dataValues() < record.requiredValues()) {
        refuse(error, "\"data\" is shorter than \"length\" says");
        return std::nullopt;
    }
    return record;
}

size_t SampleCacheRecord::requiredValues() const {
    return waves > 0 ? size_t(length) : size_t(length) + kPaddingFrames;
}

}  // namespace tonvaro
