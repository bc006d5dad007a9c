// Stand-in layout until the formation table arrives: every formation is the same two poles, a
// fixed middle pole on the bottom line and a spinning short pole lying under the top line.
#include "hazards/PoleFormations.h"

std::vector<FormationPole> formationPoles(int index, int x0, float visibleWidth, float visibleHeight,
                                          const PoleLengths& lengths) {
    (void)visibleWidth;
    if (index < 0 || index > 20) return {};
    const float x = static_cast<float>(x0);
    const float bottom = visibleHeight / 9;
    const float top = visibleHeight - visibleHeight / 9;
    return {
        {{x, bottom + lengths.middlePole / 2}, 0, 1, true},
        {{x + lengths.middlePole, top - lengths.shortPole / 2}, 90, 0, false},
    };
}
