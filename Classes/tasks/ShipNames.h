// Submarine index to the name of its element in the save documents.
#pragma once

#include <string>

/// 0 "PTLevel" ... 5 "SZLevel"; any other index gives "".
std::string getWhichShip(int index);
