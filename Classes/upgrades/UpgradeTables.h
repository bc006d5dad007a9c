// The upgrade screen's fixed tables: card pictures, the prices shown on the list rows, the caption
// of each submarine and its shown unlock price. Display texts only: what an unlock or an upgrade
// charges is read from the save file.
#pragma once

#include <string>

/// The card picture of submarine `index` (0..5) in look 1 (unlocked), 2 (selected) or 3 (locked);
/// look 1 with isNew 1 gives the "new" picture of submarines 1 to 5. "" outside the table.
std::string getString(int index, int look, int isNew);
/// The shown price of reaching `level` (1..5) in list row `row` (1..5 submarines, 7..9 attributes),
/// with a comma between thousands; "" outside the table.
std::string getCoinLevel(int row, int level);
/// The name of the submarine's caption in UPDATESCENE ("LEVEL0".."LEVEL5"); "" outside 0..5.
std::string getLevelQZ(int index);
/// The shown unlock price of a submarine, digits only; "" for 0 and outside 1..5.
std::string getJSQT(int index);
