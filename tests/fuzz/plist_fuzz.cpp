// Property lists in both formats: reading never fails unsafely, and what is
// read is written as XML that reads back to the same text again (dates and
// non-finite reals make a direct comparison of values unfit).
#include "platform/plist/Plist.h"
#include "tests/fuzz/FuzzCheck.h"

using namespace tonvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<plist::Value> value = plist::parse(fuzz::bytes(data, size), &error);
    fuzz::require(value.has_value() != !error.empty(), "a refusal gives a reason, a success none");
    if (!value || value->isNone()) return 0;
    const std::string xml = plist::toXml(*value);
    std::optional<plist::Value> again = plist::parse({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()}, &error);
    fuzz::require(again.has_value(), "written XML reads back");
    fuzz::require(plist::toXml(*again) == xml, "written XML is stable");
    return 0;
}
