#include "shell/ShipNames.h"

#include <array>

#include "shell/SaveStore.h"

namespace {

// The coins paid on reaching rank 1 + index; the SMKS of a rank are the rank itself.
constexpr std::array<int, 10> kRankCoins = {0, 200, 300, 500, 800, 1000, 1500, 2000, 3000, 5000};

bool hasRewardText(int rank) {
    return rank >= 1 && rank <= static_cast<int>(kRankCoins.size());
}

}  // namespace

std::string getWhichShip(int index) {
    static const std::array<const char*, 6> names = {"PTLevel", "FYLevel", "HJLevel",
                                                     "CLLevel", "FHLevel", "SZLevel"};
    if (index < 0 || index >= static_cast<int>(names.size())) return "";
    return names[static_cast<std::size_t>(index)];
}

std::string getLevelJB(int rank) {
    if (!hasRewardText(rank)) return "";
    return "+" + itostring(kRankCoins[static_cast<std::size_t>(rank - 1)]);
}

std::string getLevelKS(int rank) {
    if (!hasRewardText(rank)) return "";
    return "X" + itostring(rank);
}
