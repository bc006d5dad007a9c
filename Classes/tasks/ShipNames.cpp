/*
 * Maps a ship index to its element name, checking the range before the table is read.
 */
#include "tasks/ShipNames.h"

#include <array>

std::string getWhichShip(int index) {
    static const std::array<const char*, 6> names = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
    if (index < 0 || index >= static_cast<int>(names.size())) return "";
    return names[static_cast<std::size_t>(index)];
}
