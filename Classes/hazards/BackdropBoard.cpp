/*
 * Loads the save file once and copies three values into a board, so the result holds its own
 * strings after the document is gone.
 */
#include "hazards/BackdropBoard.h"

#include "shell/SaveStore.h"

BackdropBoard readBackdropBoard() {
    using namespace savestore;
    Document document;
    loadDocument(document, getXMLfilePath(kSaveFileName));
    auto* root = document.RootElement();
    auto* totals = child(root, "TotalSingle");
    BackdropBoard board;
    board.bestDistanceText = ruvoParseData(text(child(totals, "HighScore"))) + "M";
    board.bestCoins = readNumber(child(totals, "HighGetCoin"));
    board.titleText = text(child(child(root, "GAMEMAIN"), "BESTTITLE"));
    return board;
}
