#include "platform/plist/PlistNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tonvaro::plist::detail {

Date dateFromNode(plist_t node) {
    int32_t seconds = 0, microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    // For a stored date that is not a number or lies outside the 32-bit
    // range, libplist gives INT32_MIN in either field; the sum is taken in
    // doubles so such a value reads as a finite date and never overflows.
    double fraction = std::fabs(double(microseconds)) / 1e6;
    if (fraction >= 1) fraction = 0;
    return {seconds < 0 ? double(seconds) - fraction : double(seconds) + fraction};
}

plist_t newDateNode(Date date) {
    double value = date.secondsSinceReference;
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    double whole = std::trunc(value);
    return plist_new_date(int32_t(whole), int32_t(std::lround((value - whole) * 1e6)));
}

}  // namespace tonvaro::plist::detail
