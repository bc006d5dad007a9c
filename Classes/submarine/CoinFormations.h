// The thirteen coin formations, ids 30 to 42, as data: which cells hold a coin, in the order the
// coins are laid, and the spin group of each coin.
#pragma once

#include <vector>

inline constexpr int kFirstCoinFormation = 30;
inline constexpr int kLastCoinFormation = 42;

/// One coin of a formation. It lies at x0 + column·w + letterGaps·Lg + wordGaps·Wg and
/// y0 + row·h, for the cell size w × h, the letter gap Lg and the word gap Wg.
struct FormationCoin {
    int column;      ///< cell column, 0 at the start column x0
    int row;         ///< cell row, 0 at the start row y0, up positive
    int letterGaps;  ///< letter gaps to its left (word formations)
    int wordGaps;    ///< word gaps to its left (the second word of formation 30)
    int spinGroup;   ///< its spin's delay step, in hundredths of a second
};

/// The coins of formation `id` in the order they are laid (column by column from the left, each
/// column from the top down); empty for an id outside 30 to 42.
const std::vector<FormationCoin>& formationCoins(int id);
