#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/plist/Plist.h"
#include "platform/plist/StructureCheck.h"
#include "platform/files/ScratchDataRoot.h"

namespace tonvaro::plist {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string xmlDocument(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + std::string(body) + "</plist>";
}

std::string nestedXmlArrays(std::size_t depth) {
    std::string body;
    for (std::size_t i = 0; i < depth; ++i) body += "<array>";
    for (std::size_t i = 0; i < depth; ++i) body += "</array>";
    return xmlDocument(body);
}

// Builds a binary property list object by object, so the reader is checked
// against the format itself rather than against libplist's own writer.
// Offsets and references are 4 bytes wide.
class BinaryBuilder {
public:
    std::size_t integer1(uint8_t value) { return add({0x10, value}); }
    std::size_t integer8(int64_t value) { return add(withBigEndian({0x13}, uint64_t(value), 8)); }
    std::size_t real(double value) { return add(withBigEndian({0x23}, std::bit_cast<uint64_t>(value), 8)); }
    std::size_t ascii(std::string_view text) {
        std::vector<uint8_t> object{uint8_t(0x50 | text.size())};
        object.insert(object.end(), text.begin(), text.end());
        return add(object);
    }
    std::size_t utf16(std::u16string_view text) {
        std::vector<uint8_t> object{uint8_t(0x60 | text.size())};
        for (char16_t unit : text) appendBigEndian(object, unit, 2);
        return add(object);
    }
    std::size_t date(double value) { return add(withBigEndian({0x33}, std::bit_cast<uint64_t>(value), 8)); }
    std::size_t uid(uint8_t value) { return add({0x80, value}); }
    std::size_t array(const std::vector<std::size_t>& items) { return add(containerBytes(0xA0, items, items.size())); }
    std::size_t dictionary(const std::vector<std::pair<std::size_t, std::size_t>>& entries) {
        std::vector<std::size_t> refs;
        for (auto& entry : entries) refs.push_back(entry.first);
        for (auto& entry : entries) refs.push_back(entry.second);
        return add(containerBytes(0xD0, refs, entries.size()));
    }
    // An index to fill later with setArray(), for lists that refer forward.
    std::size_t reserve() { return add({}); }
    void setArray(std::size_t index, const std::vector<std::size_t>& items) {
        objects_[index] = containerBytes(0xA0, items, items.size());
    }

    std::vector<uint8_t> finish(std::size_t top) const {
        std::vector<uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<uint64_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        uint64_t table = out.size();
        for (uint64_t offset : offsets) appendBigEndian(out, offset, 4);
        out.insert(out.end(), 6, 0);
        out.push_back(4);  // offset size
        out.push_back(4);  // reference size
        appendBigEndian(out, objects_.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, table, 8);
        return out;
    }

private:
    static void appendBigEndian(std::vector<uint8_t>& bytes, uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
    }
    static std::vector<uint8_t> withBigEndian(std::vector<uint8_t> bytes, uint64_t value, int size) {
        appendBigEndian(bytes, value, size);
        return bytes;
    }
    static std::vector<uint8_t> containerBytes(uint8_t marker, const std::vector<std::size_t>& refs, std::size_t count) {
        std::vector<uint8_t> object;
        if (count < 15) {
            object.push_back(uint8_t(marker | count));
        } else {
            object = withBigEndian({uint8_t(marker | 0x0F), 0x12}, count, 4);
        }
        for (std::size_t ref : refs) appendBigEndian(object, ref, 4);
        return object;
    }
    std::size_t add(std::vector<uint8_t> object) {
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }

    std::vector<std::vector<uint8_t>> objects_;
};

// Arrays nested `depth` deep, the innermost one empty.
std::vector<uint8_t> nestedBinaryArrays(std::size_t depth) {
    BinaryBuilder builder;
    std::vector<std::size_t> chain;
    for (std::size_t i = 0; i < depth; ++i) chain.push_back(builder.reserve());
    for (std::size_t i = 0; i + 1 < depth; ++i) builder.setArray(chain[i], {chain[i + 1]});
    builder.setArray(chain.back(), {});
    return builder.finish(chain.front());
}

TEST(PlistValue, EachConstructorGivesItsTypeAndOnlyItsAccessor) {
    struct Case {
        Value value;
        Type type;
    };
    const Case cases[] = {
        {Value(), Type::None},
        {Value(Dictionary{}), Type::Dictionary},
        {Value(Array{}), Type::Array},
        {Value(std::string("text")), Type::String},
        {Value("text"), Type::String},  // not the bool a pointer converts to
        {Value(3), Type::Integer},
        {Value(int64_t(kMin64)), Type::Integer},
        {Value(uint32_t(4294967295u)), Type::Integer},
        {Value(3.0), Type::Real},
        {Value(false), Type::Bool},
        {Value(Data{1, 2}), Type::Data},
        {Value(Date{1.5}), Type::Date},
    };
    for (const Case& c : cases) {
        const Value& v = c.value;
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(v.type(), c.type);
        EXPECT_EQ(v.isNone(), c.type == Type::None);
        EXPECT_EQ(v.isDictionary() && v.dictionary(), c.type == Type::Dictionary);
        EXPECT_EQ(v.isArray() && v.array(), c.type == Type::Array);
        EXPECT_EQ(v.isString() && v.string(), c.type == Type::String);
        EXPECT_EQ(v.isInteger() && v.integer(), c.type == Type::Integer);
        EXPECT_EQ(v.isReal() && v.real(), c.type == Type::Real);
        EXPECT_EQ(v.isBool() && v.boolean(), c.type == Type::Bool);
        EXPECT_EQ(v.isData() && v.data(), c.type == Type::Data);
        EXPECT_EQ(v.isDate() && v.date(), c.type == Type::Date);
        EXPECT_EQ(v.dictionary() != nullptr, c.type == Type::Dictionary);
        EXPECT_EQ(v.integer().has_value(), c.type == Type::Integer);
        EXPECT_EQ(v.real().has_value(), c.type == Type::Real);
        EXPECT_EQ(v.number().has_value(), c.type == Type::Integer || c.type == Type::Real);
    }
    EXPECT_EQ(Value(uint32_t(4294967295u)).integer(), 4294967295);
    EXPECT_EQ(Value(-7).number(), -7.0);
    EXPECT_EQ(Value(2.5).number(), 2.5);
}

TEST(PlistValue, EqualityAndLookUpKeepIntegersAndRealsApart) {
    EXPECT_NE(Value(3), Value(3.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_EQ(Value(int64_t(3)), Value(3));

    Value settings(Dictionary{{"Octave", 3}, {"MetroVolume", 0.5}, {"Nested", Dictionary{{"k", "v"}}}});
    EXPECT_EQ(settings.find("Octave")->integer(), 3);
    EXPECT_FALSE(settings.find("Octave")->real());
    EXPECT_EQ(settings.find("MetroVolume")->real(), 0.5);
    EXPECT_EQ(settings.find("Missing"), nullptr);
    EXPECT_EQ(Value(Array{1}).find("Octave"), nullptr);

    Value changed = settings;
    EXPECT_EQ(changed, settings);
    (*changed.dictionary())["Nested"].dictionary()->at("k") = "w";
    EXPECT_NE(changed, settings);
}

TEST(PlistXml, RoundTripKeepsEveryTypeAndValue) {
    Data allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(uint8_t(b));
    const Value original(Dictionary{
        {"integers", Array{kMin64, int64_t(-1), 0, 1, kMax64, uint32_t(4294967295u)}},
        {"reals", Array{3.0, -0.5, 0.1, 1e-300, -1.7976931348623157e308, 0.0}},
        {"strings", Array{"", "plain", "<tag> & \"quotes\" 'apostrophes'", "Gr\u00fc\u00dfe \u266a \U0001F941"}},
        {"bools", Array{true, false}},
        {"data", Array{allBytes, Data{}}},
        // XML keeps whole seconds; 599616000 is 2020-01-01, -86400 the day before the reference date.
        {"dates", Array{Date{0}, Date{599616000}, Date{-86400}}},
        {"empty", Dictionary{{"array", Array{}}, {"dictionary", Dictionary{}}}},
        {"key with <markup> & spaces", "value"},
    });
    std::string error;
    auto back = parse(bytesOf(toXml(original)), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, original);
}

TEST(PlistXml, NoneIsLeftOutOfWhatIsWritten) {
    auto back = parse(bytesOf(toXml(Dictionary{{"kept", 1}, {"none", Value()}, {"list", Array{Value(), 2}}})));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value(Dictionary{{"kept", 1}, {"list", Array{2}}}));
    EXPECT_EQ(toXml(Value()), "");
}

// The same content written by hand as XML and as a binary list: 8-byte
// integers are signed in both formats, and a whole-numbered real stays real.
TEST(PlistRead, SignedIntegersAndRealsFromXmlAndBinary) {
    const Value expected(Dictionary{
        {"min", kMin64},
        {"minusOne", int64_t(-1)},
        {"max", kMax64},
        {"small", 42},
        {"three", 3.0},
        {"name", "Kick \u266a"},
    });
    const std::string xml = xmlDocument(
        "<dict><key>min</key><integer>-9223372036854775808</integer>"
        "<key>minusOne</key><integer>-1</integer>"
        "<key>max</key><integer>9223372036854775807</integer>"
        "<key>small</key><integer>42</integer>"
        "<key>three</key><real>3</real>"
        "<key>name</key><string>Kick \u266a</string></dict>");

    BinaryBuilder b;
    auto entries = std::vector<std::pair<std::size_t, std::size_t>>{
        {b.ascii("min"), b.integer8(kMin64)},      {b.ascii("minusOne"), b.integer8(-1)},
        {b.ascii("max"), b.integer8(kMax64)},      {b.ascii("small"), b.integer1(42)},
        {b.ascii("three"), b.real(3.0)},           {b.ascii("name"), b.utf16(u"Kick \u266a")},
    };
    const std::vector<uint8_t> binary = b.finish(b.dictionary(entries));

    for (auto bytes : {bytesOf(xml), std::span<const uint8_t>(binary)}) {
        std::string error;
        auto value = parse(bytes, &error);
        ASSERT_TRUE(value) << error;
        EXPECT_EQ(*value, expected);
    }
}

TEST(PlistRead, MalformedOrHostileInputGivesAnError) {
    const std::string validXml = xmlDocument("<dict><key>a</key><integer>1</integer></dict>");
    BinaryBuilder simple;
    const std::vector<uint8_t> validBinary = simple.finish(simple.array({simple.integer1(1), simple.ascii("x")}));
    std::vector<uint8_t> wrongMagic = validBinary;
    wrongMagic[6] = '9';
    std::vector<uint8_t> badOffsetTable = validBinary;
    badOffsetTable[badOffsetTable.size() - 1] = 0xFF;  // table past the end

    BinaryBuilder self;
    std::size_t loop = self.reserve();
    self.setArray(loop, {loop});
    // 40 arrays, each holding the next one twice: 2^40 values once expanded.
    BinaryBuilder laughs;
    std::vector<std::size_t> chain;
    for (int i = 0; i < 40; ++i) chain.push_back(laughs.reserve());
    for (int i = 0; i + 1 < 40; ++i) laughs.setArray(chain[i], {chain[i + 1], chain[i + 1]});
    laughs.setArray(chain.back(), {});
    BinaryBuilder keyed;
    const std::vector<uint8_t> withUid = keyed.finish(keyed.array({keyed.uid(1)}));
    BinaryBuilder nulKey, nulValue, nulAscii;
    const std::vector<uint8_t> utf16KeyWithNul =
        nulKey.finish(nulKey.dictionary({{nulKey.utf16(std::u16string_view(u"a\0b", 3)), nulKey.integer1(1)}}));
    const std::vector<uint8_t> utf16ValueWithNul =
        nulValue.finish(nulValue.array({nulValue.utf16(std::u16string_view(u"\0", 1))}));
    const std::vector<uint8_t> asciiWithNul =
        nulAscii.finish(nulAscii.dictionary({{nulAscii.ascii(std::string_view("k\0", 2)), nulAscii.integer1(1)}}));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    const Case cases[] = {
        {"empty", {}},
        {"plain text", bytes("hello, world")},
        {"truncated XML", bytes(std::string_view(validXml).substr(0, validXml.size() / 2))},
        {"unclosed XML tags", bytes("<plist><dict><key>a</key><array><integer>1</integer>")},
        {"truncated binary", std::vector<uint8_t>(validBinary.begin(), validBinary.begin() + validBinary.size() / 2)},
        {"binary magic only", bytes("bplist00")},
        {"wrong binary version", wrongMagic},
        {"offset table out of range", badOffsetTable},
        {"binary list containing itself", self.finish(loop)},
        {"binary list expanding to 2^40 values", laughs.finish(chain.front())},
        {"keyed-archive UID", withUid},
        {"UTF-16 key holding U+0000", utf16KeyWithNul},
        {"UTF-16 value holding U+0000", utf16ValueWithNul},
        {"ASCII key holding NUL", asciiWithNul},
        {"XML holding a NUL byte", bytes(std::string_view("<plist><dict><key>a\0b</key><true/></dict></plist>", 47))},
        {"deeply nested XML", bytes(nestedXmlArrays(100000))},
        {"deeply nested binary", nestedBinaryArrays(100000)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    EXPECT_TRUE(parse(bytesOf(validXml)));
    EXPECT_TRUE(parse(validBinary));
}

// Reproducers kept as files: a 51-byte list whose only key is U+0000 (which
// aborted inside libplist) and dates that are not a number or out of range.
TEST(PlistRead, ReproducerFilesReadSafely) {
    const std::filesystem::path dir = TONVARO_TEST_FIXTURES "/plist";
    std::string error;
    EXPECT_FALSE(readFile(dir / "nul-key.bplist", &error));
    EXPECT_NE(error.find("NUL"), std::string::npos) << error;

    auto dates = readFile(dir / "nan-date.bplist", &error);
    ASSERT_TRUE(dates && dates->array()) << error;
    for (const Value& item : *dates->array()) {
        ASSERT_TRUE(item.date());
        EXPECT_TRUE(std::isfinite(item.date()->secondsSinceReference));
    }
}

// Dates from a binary list keep whole seconds and their fraction, either side
// of the reference date.
TEST(PlistRead, BinaryDatesKeepTheirFraction) {
    BinaryBuilder b;
    auto list = parse(b.finish(b.array({b.date(599616000.25), b.date(-86400.5), b.date(0)})));
    ASSERT_TRUE(list && list->array());
    const Array& items = *list->array();
    EXPECT_EQ(items[0].date()->secondsSinceReference, 599616000.25);
    EXPECT_EQ(items[1].date()->secondsSinceReference, -86400.5);
    EXPECT_EQ(items[2].date()->secondsSinceReference, 0);
}

// The checks on raw bytes and the conversion into values agree on the depth
// limit, so nesting up to it reads in both formats.
TEST(PlistRead, NestingUpToTheLimitReadsInBothFormats) {
    const std::size_t limit = detail::kMaxNestingDepth;
    EXPECT_TRUE(parse(bytesOf(nestedXmlArrays(limit))));
    EXPECT_FALSE(parse(bytesOf(nestedXmlArrays(limit + 1))));
    EXPECT_TRUE(parse(nestedBinaryArrays(limit)));
    EXPECT_FALSE(parse(nestedBinaryArrays(limit + 1)));
}

// One budget for both formats: values counted before libplist builds its
// tree (every key and value is one), and the size checked before a byte of a
// file is read. The refusals name the limit.
TEST(PlistRead, ValueAndSizeLimitsHoldForXmlAndBinary) {
    auto trueArray = [](uint64_t items) {
        std::string body = "<array>";
        for (uint64_t i = 0; i < items; ++i) body += "<true/>";
        return xmlDocument(body + "</array>");
    };
    EXPECT_TRUE(parse(bytesOf(trueArray(1000))));
    std::string error;
    EXPECT_FALSE(parse(bytesOf(trueArray(detail::kMaxValues)), &error));
    EXPECT_NE(error.find(std::to_string(detail::kMaxValues)), std::string::npos) << error;
    std::string keys = "<dict>";
    for (uint64_t i = 0; i < detail::kMaxValues / 2; ++i) keys += "<key>k</key><true/>";
    EXPECT_FALSE(parse(bytesOf(xmlDocument(keys + "</dict>")), &error)) << "keys count as values";

    BinaryBuilder wide;
    std::vector<std::size_t> items(detail::kMaxValues, wide.integer1(1));
    EXPECT_FALSE(parse(wide.finish(wide.array(items)), &error));
    EXPECT_NE(error.find(std::to_string(detail::kMaxValues)), std::string::npos) << error;

    files::ScratchDataRoot root;
    const std::filesystem::path huge = root.path() / "huge.plist";
    std::filesystem::resize_file((std::ofstream(huge), huge), detail::kMaxBytes + 1);  // sparse: nothing to read
    EXPECT_FALSE(readFile(huge, &error));
    EXPECT_NE(error.find("64 MB"), std::string::npos) << error;
    EXPECT_FALSE(readFileBytes(huge));
}

TEST(PlistFile, ReadErrorsNameTheFile) {
    files::ScratchDataRoot root;
    for (const auto& path : {root.path() / "missing.plist", root.path()}) {
        std::string error;
        EXPECT_FALSE(readFile(path, &error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
}

std::vector<std::string> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlistFile, AtomicWriteReplacesTheFileAndKeepsItsPermissions) {
    files::ScratchDataRoot root;
    const auto path = root.path() / "Options.plist";
    ASSERT_TRUE(writeFileAtomic(path, Dictionary{{"first", 1}}));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const Value second(Dictionary{{"second", Array{2.0, "two"}}});
    std::string error;
    ASSERT_TRUE(writeFileAtomic(path, second, &error)) << error;

    EXPECT_EQ(readFile(path), second);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(entriesOf(root.path()), std::vector<std::string>{"Options.plist"});
}

TEST(PlistFile, FailedAtomicWriteLeavesTheTargetAndNoTemporaryFile) {
    files::ScratchDataRoot root;
    const auto folderInTheWay = root.path() / "taken";
    std::filesystem::create_directory(folderInTheWay);
    std::ofstream(folderInTheWay / "inside") << "kept";
    const auto bytes = bytesOf("data");

    for (const auto& path : {folderInTheWay, root.path() / "missing" / "x.plist"}) {
        std::string error;
        EXPECT_FALSE(writeBytesAtomic(path, bytes, &error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    EXPECT_EQ(entriesOf(root.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(entriesOf(folderInTheWay), std::vector<std::string>{"inside"});
    std::string error;
    EXPECT_FALSE(writeFileAtomic(root.path() / "none.plist", Value(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlistMerge, AppliesOnlyTheChangesMadeSinceTheBase) {
    struct Case {
        const char* name;
        Dictionary base, changed, current, expected;
    };
    const Case cases[] = {
        {"keys changed on different sides both survive",
         {{"a", 1}}, {{"a", 1}, {"mine", 2}}, {{"a", 1}, {"theirs", 3}},
         {{"a", 1}, {"mine", 2}, {"theirs", 3}}},
        {"a key removed here goes, one added there stays",
         {{"a", 1}, {"gone", 2}}, {{"a", 1}}, {{"a", 1}, {"gone", 2}, {"new", 3}},
         {{"a", 1}, {"new", 3}}},
        {"a key left alone here keeps their change",
         {{"a", 1}}, {{"a", 1}}, {{"a", 5}},
         {{"a", 5}}},
        {"a key changed on both sides takes this side's value",
         {{"a", 1}}, {{"a", 2}}, {{"a", 3}},
         {{"a", 2}}},
        {"a key changed here but removed there comes back",
         {{"a", 1}}, {{"a", 2}}, {},
         {{"a", 2}}},
        {"nested dictionaries merge key by key",
         {{"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}}}},
         {{"SyncPatterns", Dictionary{{"LIST", Array{3}}}}},
         {{"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_AU2", 1}, {"TO_ST", 1}}}},
         {{"SyncPatterns", Dictionary{{"LIST", Array{3}}, {"TO_ST", 1}}}}},
        {"a nested dictionary added on both sides merges",
         {}, {{"n", Dictionary{{"mine", 1}}}}, {{"n", Dictionary{{"theirs", 2}}}},
         {{"n", Dictionary{{"mine", 1}, {"theirs", 2}}}}},
        {"a dictionary replaced by a number here is replaced whole",
         {{"n", Dictionary{{"a", 1}}}}, {{"n", 5}}, {{"n", Dictionary{{"a", 1}, {"b", 2}}}},
         {{"n", 5}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(mergeChanges(c.base, c.changed, c.current)), Value(c.expected)) << c.name;
    }
}

}  // namespace
}  // namespace tonvaro::plist
