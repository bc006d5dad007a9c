/*
 * Turns indices into picture paths, caption names and price texts, using constant tables and no
 * other state. Each lookup checks its index first and answers an empty string when it is outside
 * the table, so a caller can pass any number.
 */
#include "upgrades/UpgradeTables.h"

#include <array>

namespace {

// The position is the submarine's index, and isShip takes its upper bound from this array's size.
constexpr std::array<const char*, 6> kCardPrefix = {"PT", "FY", "HJ", "CL", "FH", "SZ"};

// Shown prices of levels 1 to 5 by list row; rows 0 and 6 and submarine 5 show nothing.
constexpr std::array<std::array<const char*, 5>, 10> kShownPrices = {{
    {"", "", "", "", ""},
    {"1,000", "2,000", "4,000", "6,000", "10,000"},
    {"2,000", "4,000", "6,000", "8,000", "15,000"},
    {"2,000", "5,000", "8,000", "15,000", "20,000"},
    {"2,000", "5,000", "8,000", "15,000", "20,000"},
    {"", "", "", "", ""},
    {"", "", "", "", ""},
    {"5,000", "8,000", "15,000", "20,000", "30,000"},
    {"4,000", "8,000", "12,000", "20,000", "25,000"},
    {"8,000", "15,000", "25,000", "40,000", "60,000"},
}};

constexpr std::array<const char*, 6> kShownUnlockPrices = {"", "5000", "15000", "30000", "50000", "100000"};

bool isShip(int index) {
    return index >= 0 && index < static_cast<int>(kCardPrefix.size());
}

}  // namespace

// isNew counts only in look 1: (2, 1, 1) gives "backGround/UpdateLevel/HJ_new.png", but (0, 1, 1)
// still ends in "PTQT_NotSed.png".
std::string getString(int index, int look, int isNew) {
    if (!isShip(index)) return "";
    const std::string folder = "backGround/UpdateLevel/";
    const std::string prefix = kCardPrefix[static_cast<std::size_t>(index)];
    switch (look) {
        case 1:
            if (index != 0 && isNew == 1) return folder + prefix + "_new.png";
            return folder + prefix + "QT_NotSed.png";
        case 2:
            return folder + prefix + "QT_Sed.png";
        case 3:
            return folder + prefix + "QT_lock.png";
        default:
            return "";
    }
}

std::string getCoinLevel(int row, int level) {
    // The signs are checked before the casts, since a negative index would become a huge unsigned
    // one. Levels count from 1 and columns from 0: row 7, level 3 reads column 2, "15,000".
    if (row < 0 || row >= static_cast<int>(kShownPrices.size()) || level < 1 || level > 5) return "";
    return kShownPrices[static_cast<std::size_t>(row)][static_cast<std::size_t>(level - 1)];
}

std::string getLevelQZ(int index) {
    if (!isShip(index)) return "";
    return "LEVEL" + std::to_string(index);
}

std::string getJSQT(int index) {
    if (!isShip(index)) return "";
    return kShownUnlockPrices[static_cast<std::size_t>(index)];
}
