// What the start base's best-distance board shows, read from the save file: the one place the
// backdrop's data touches the save documents.
#pragma once

#include <string>

struct BackdropBoard {
    std::string bestDistanceText;  ///< the decoded HighScore followed by "M"
    int bestCoins = 0;             ///< the decoded HighGetCoin: the most coins of one run
    std::string titleText;         ///< the caption GAMEMAIN/BESTTITLE
};

/// The board of the save file in the writable folder; a missing file or element reads as empty
/// text and 0.
BackdropBoard readBackdropBoard();
