#include "engine/render/PartDecimation.h"

#include <algorithm>

#include "engine/render/VectorClones.h"

namespace tonvaro {

namespace {

constexpr int kLanes = 8;
// Eight floats side by side; on a baseline x86-64 build they are two SSE
// registers, elsewhere whatever the target has. No fused multiply-add is
// formed that the single-row form would not form too.
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

TONVARO_VECTOR_CLONES void decimateGroup(const DecimationRow* rows, int count, uint32_t frames, float* discard) {
    const float* in[kLanes];
    float* out[kLanes];
    Lanes f{}, d{}, bp{}, lp{}, hp{};
    for (int k = 0; k < kLanes; ++k) {
        // An unused lane repeats the first row into the discard buffer.
        const DecimationRow& row = rows[k < count ? k : 0];
        in[k] = row.in;
        out[k] = k < count ? row.out : discard;
        f[k] = row.filter->F;
        d[k] = row.filter->D;
        bp[k] = row.filter->BP;
        lp[k] = row.filter->LP;
        hp[k] = row.filter->HP;
    }
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t half = 0; half < 2; ++half) {
            Lanes x;
            for (int k = 0; k < kLanes; ++k) x[k] = in[k][2 * i + half];
            hp = x - d * bp - lp;
            bp += f * hp;
            lp += f * bp;
        }
        for (int k = 0; k < kLanes; ++k) out[k][i] = lp[k];
    }
    for (int k = 0; k < count; ++k) {
        rows[k].filter->BP = bp[k];
        rows[k].filter->LP = lp[k];
        rows[k].filter->HP = hp[k];
    }
}

}  // namespace

void decimateRows(const DecimationRow* rows, int count, uint32_t frames, float* discard) {
    for (int first = 0; first < count; first += kLanes)
        decimateGroup(rows + first, std::min(kLanes, count - first), frames, discard);
}

}  // namespace tonvaro
