#pragma once

#include <cstddef>

namespace tonvaro::sg {

// Shared tables of things made once (text layouts, tinted pictures) keep
// what nobody holds any more for the next one who asks, up to a point: once
// a table reaches twice `kept` entries, the entries only the table holds go,
// all but half `kept` of them. `held` gives an entry's shared pointer.
template <typename Table, typename Held>
void letUnusedGo(Table& table, std::size_t kept, Held held) {
    if (table.size() < 2 * kept) return;
    std::size_t unusedKept = 0;
    for (auto it = table.begin(); it != table.end();) {
        if (held(it->second).use_count() == 1 && ++unusedKept > kept / 2)
            it = table.erase(it);
        else
            ++it;
    }
}

}  // namespace tonvaro::sg
