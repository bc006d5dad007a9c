/*
 * Draws bounded integers and shuffles arrays in place, both from the shared lrand48 sequence.
 */
#include "shell/RandomUtils.h"

#include <cstdlib>
#include <utility>

#include "engine/core/Clock.h"

int GetRanInteger(int lo, int hi) {
    if (lo > hi) hi = lo;
    long r = lrand48();
    // With lo 3 and hi 7 the remainder is 0 to 4, giving 3 to 7.
    return lo + static_cast<int>(r % (static_cast<long>(hi) - lo + 1));
}

void RandNum(int* values, int n) {
    srand48(static_cast<long>(static_cast<unsigned>(engine::currentTime())));
    if (n < 1) return;
    for (int k = 0; k < 10; ++k) {
        long i = lrand48() % n;
        long j = lrand48() % n;
        std::swap(values[i], values[j]);
    }
}
