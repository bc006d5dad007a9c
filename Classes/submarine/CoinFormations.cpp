#include "submarine/CoinFormations.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

// A column of a formation as it is laid: its cell column and the gaps to its left, the spin group
// of its coins, and its cells from the formation's top row down ('o' a coin, '.' none). A column
// may be listed twice (formation 42 lays two coins on some of its cells).
struct Column {
    int column;
    int letterGaps;
    int wordGaps;
    int spinGroup;
    const char* cells;
};

// A coin whose spin group is not its column's.
struct SpinException {
    int index;
    int spinGroup;
};

struct Shape {
    int id;
    int topRow;
    std::vector<Column> columns;
    std::vector<SpinException> exceptions = {};
};

// clang-format off
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> kShapes = {
        // READY GO: letters three columns wide; A and D one cell apart, Y and G one word gap apart.
        // From coin 33 on the groups run one coin behind the columns, and GO takes groups 20 to 25.
        {30, 0, {
            {0, 0, 0, 0, "ooooo"}, {1, 0, 0, 1, "o.oo."}, {2, 0, 0, 2, "ooo.o"},         // R
            {2, 1, 0, 3, "ooooo"}, {3, 1, 0, 4, "o.o.o"}, {4, 1, 0, 5, "o.o.o"},         // E
            {4, 2, 0, 6, "ooooo"}, {5, 2, 0, 7, "o.o.."}, {6, 2, 0, 8, "ooooo"},         // A
            {7, 2, 0, 9, "ooooo"}, {8, 2, 0, 10, "o...o"}, {9, 2, 0, 11, ".ooo."},       // D
            {9, 3, 0, 12, "oo..."}, {10, 3, 0, 13, "..ooo"}, {11, 3, 0, 14, "oo..."},    // Y
            {11, 3, 1, 20, "ooooo"}, {12, 3, 1, 21, "o...o"}, {13, 3, 1, 22, "o.ooo"},   // G
            {13, 4, 1, 23, "ooooo"}, {14, 4, 1, 24, "o...o"}, {15, 4, 1, 25, "ooooo"}},  // O
         {{33, 25}, {34, 9}, {39, 10}, {41, 11}, {44, 12}, {46, 13}, {49, 14}, {51, 19}}},
        // HELLO: the E's first column spins with the O's last.
        {31, 0, {
            {0, 0, 0, 0, "ooooo"}, {1, 0, 0, 1, "..o.."}, {2, 0, 0, 2, "ooooo"},         // H
            {2, 1, 0, 13, "ooooo"}, {3, 1, 0, 3, "o.o.o"}, {4, 1, 0, 4, "o.o.o"},        // E
            {4, 2, 0, 5, "ooooo"}, {5, 2, 0, 6, "....o"}, {6, 2, 0, 7, "....o"},         // L
            {6, 3, 0, 8, "ooooo"}, {7, 3, 0, 9, "....o"}, {8, 3, 0, 10, "....o"},        // L
            {8, 4, 0, 11, "ooooo"}, {9, 4, 0, 12, "o...o"}, {10, 4, 0, 13, "ooooo"}}},   // O
        // A line of 20.
        {32, 0, {
            {0, 0, 0, 0, "o"}, {1, 0, 0, 1, "o"}, {2, 0, 0, 2, "o"}, {3, 0, 0, 3, "o"},
            {4, 0, 0, 4, "o"}, {5, 0, 0, 5, "o"}, {6, 0, 0, 6, "o"}, {7, 0, 0, 7, "o"},
            {8, 0, 0, 8, "o"}, {9, 0, 0, 9, "o"}, {10, 0, 0, 10, "o"}, {11, 0, 0, 11, "o"},
            {12, 0, 0, 12, "o"}, {13, 0, 0, 13, "o"}, {14, 0, 0, 14, "o"}, {15, 0, 0, 15, "o"},
            {16, 0, 0, 16, "o"}, {17, 0, 0, 17, "o"}, {18, 0, 0, 18, "o"}, {19, 0, 0, 19, "o"}}},
        // Three rows of 20, the middle one a cell to the right; the whole begins a cell right of x0.
        {33, 0, {
            {1, 0, 0, 0, "o.o"}, {2, 0, 0, 1, "ooo"}, {3, 0, 0, 2, "ooo"}, {4, 0, 0, 3, "ooo"},
            {5, 0, 0, 4, "ooo"}, {6, 0, 0, 5, "ooo"}, {7, 0, 0, 6, "ooo"}, {8, 0, 0, 7, "ooo"},
            {9, 0, 0, 8, "ooo"}, {10, 0, 0, 9, "ooo"}, {11, 0, 0, 10, "ooo"}, {12, 0, 0, 11, "ooo"},
            {13, 0, 0, 12, "ooo"}, {14, 0, 0, 13, "ooo"}, {15, 0, 0, 14, "ooo"}, {16, 0, 0, 15, "ooo"},
            {17, 0, 0, 16, "ooo"}, {18, 0, 0, 17, "ooo"}, {19, 0, 0, 18, "ooo"}, {20, 0, 0, 19, "ooo"},
            {21, 0, 0, 20, ".o."}}},
        // A zigzag band rising from the start row.
        {34, 4, {
            {0, 0, 0, 0, "....o"}, {1, 0, 0, 1, "...oo"}, {2, 0, 0, 2, "..ooo"}, {3, 0, 0, 3, ".ooo."},
            {4, 0, 0, 4, "ooo.."}, {5, 0, 0, 5, "oo..."}, {6, 0, 0, 6, "ooo.."}, {7, 0, 0, 7, ".ooo."},
            {8, 0, 0, 8, "..ooo"}, {9, 0, 0, 9, "...oo"}, {10, 0, 0, 10, "..ooo"}, {11, 0, 0, 11, ".ooo."},
            {12, 0, 0, 12, "ooo.."}, {13, 0, 0, 13, "oo..."}, {14, 0, 0, 14, "ooo.."},
            {15, 0, 0, 15, ".ooo."}, {16, 0, 0, 16, "..ooo"}, {17, 0, 0, 17, "...oo"},
            {18, 0, 0, 18, "....o"}}},
        // COOL.
        {35, 0, {
            {0, 0, 0, 0, "oooo"}, {1, 0, 0, 1, "o..o"}, {2, 0, 0, 2, "o..o"},            // C
            {2, 1, 0, 3, "oooo"}, {3, 1, 0, 4, "o..o"}, {4, 1, 0, 5, "oooo"},            // O
            {4, 2, 0, 6, "oooo"}, {5, 2, 0, 7, "o..o"}, {6, 2, 0, 8, "oooo"},            // O
            {6, 3, 0, 9, "oooo"}, {7, 3, 0, 10, "...o"}, {8, 3, 0, 11, "...o"}}},        // L
        // A heart.
        {36, 1, {
            {0, 0, 0, 0, ".oo..."}, {1, 0, 0, 1, "oooo.."}, {2, 0, 0, 2, "ooooo."}, {3, 0, 0, 3, ".ooooo"},
            {4, 0, 0, 4, "ooooo."}, {5, 0, 0, 5, "oooo.."}, {6, 0, 0, 6, ".oo..."}}},
        // Three blocks over a bar over two blocks; the bottom coin of the first column spins late.
        {37, 0, {
            {0, 0, 0, 0, "ooo.."}, {1, 0, 0, 1, "ooo.."}, {2, 0, 0, 2, "ooooo"}, {3, 0, 0, 3, "..ooo"},
            {4, 0, 0, 4, "ooooo"}, {5, 0, 0, 5, "ooo.."}, {6, 0, 0, 6, "ooooo"}, {7, 0, 0, 7, "..ooo"},
            {8, 0, 0, 8, "ooooo"}, {9, 0, 0, 9, "ooo.."}, {10, 0, 0, 10, "ooo.."}},
         {{2, 10}}},
        // A checkerboard.
        {38, 0, {
            {0, 0, 0, 0, "o.o.o."}, {1, 0, 0, 1, ".o.o.o"}, {2, 0, 0, 2, "o.o.o."}, {3, 0, 0, 3, ".o.o.o"},
            {4, 0, 0, 4, "o.o.o."}, {5, 0, 0, 5, ".o.o.o"}, {6, 0, 0, 6, "o.o.o."}, {7, 0, 0, 7, ".o.o.o"},
            {8, 0, 0, 8, "o.o.o."}, {9, 0, 0, 9, ".o.o.o"}}},
        // An arrow pointing right.
        {39, 2, {
            {0, 0, 0, 0, "..ooo.."}, {1, 0, 0, 1, "..ooo.."}, {2, 0, 0, 2, "..ooo.."},
            {3, 0, 0, 3, "..ooo.."}, {4, 0, 0, 4, "..ooo.."}, {5, 0, 0, 5, "..ooo.."},
            {6, 0, 0, 6, "ooooooo"}, {7, 0, 0, 7, ".ooooo."}, {8, 0, 0, 8, "..ooo.."},
            {9, 0, 0, 9, "...o..."}}},
        // A diagonal rising to the right, two coins thick.
        {40, 9, {
            {0, 0, 0, 0, ".........o"}, {1, 0, 0, 1, "........oo"}, {2, 0, 0, 2, ".......oo."},
            {3, 0, 0, 3, "......oo.."}, {4, 0, 0, 4, ".....oo..."}, {5, 0, 0, 5, "....oo...."},
            {6, 0, 0, 6, "...oo....."}, {7, 0, 0, 7, "..oo......"}, {8, 0, 0, 8, ".oo......."},
            {9, 0, 0, 9, "oo........"}, {10, 0, 0, 10, "o........."}}},
        // A diagonal falling to the right, two coins thick.
        {41, 0, {
            {0, 0, 0, 0, "o........."}, {1, 0, 0, 1, "oo........"}, {2, 0, 0, 2, ".oo......."},
            {3, 0, 0, 3, "..oo......"}, {4, 0, 0, 4, "...oo....."}, {5, 0, 0, 5, "....oo...."},
            {6, 0, 0, 6, ".....oo..."}, {7, 0, 0, 7, "......oo.."}, {8, 0, 0, 8, ".......oo."},
            {9, 0, 0, 9, "........oo"}, {10, 0, 0, 10, ".........o"}}},
        // VARNESK: the N four columns wide, the E two. The N's last column is laid twice, first its
        // two top cells, then the whole column, so those two cells hold two coins each.
        {42, 0, {
            {0, 0, 0, 0, "oooo."}, {1, 0, 0, 1, "....o"}, {2, 0, 0, 2, "oooo."},         // V
            {2, 1, 0, 3, "ooooo"}, {3, 1, 0, 4, "o.o.."}, {4, 1, 0, 5, "ooooo"},         // A
            {4, 2, 0, 6, "ooooo"}, {5, 2, 0, 7, "o.oo."}, {6, 2, 0, 8, "ooo.o"},         // R
            {6, 3, 0, 9, "ooooo"}, {7, 3, 0, 10, ".o..."}, {8, 3, 0, 11, "..o.."},       // N
            {9, 3, 0, 12, "oo..."}, {9, 3, 0, 13, "ooooo"},
            {9, 4, 0, 14, "ooooo"}, {10, 4, 0, 15, "o.o.o"},                             // E
            {10, 5, 0, 16, "ooo.o"}, {11, 5, 0, 17, "o.o.o"}, {12, 5, 0, 18, "o.ooo"},   // S
            {12, 6, 0, 19, "ooooo"}, {13, 6, 0, 20, ".o.o."}, {14, 6, 0, 21, "o...o"}}}, // K
    };
    return kShapes;
}
// clang-format on

constexpr std::size_t kFormationCount = kLastCoinFormation - kFirstCoinFormation + 1;

std::vector<FormationCoin> layOut(const Shape& shape) {
    std::vector<FormationCoin> coins;
    for (const Column& column : shape.columns)
        for (int k = 0; column.cells[k] != '\0'; ++k)
            if (column.cells[k] == 'o')
                coins.push_back(
                    {column.column, shape.topRow - k, column.letterGaps, column.wordGaps, column.spinGroup});
    for (const SpinException& exception : shape.exceptions)
        coins.at(exception.index).spinGroup = exception.spinGroup;
    return coins;
}

}  // namespace

const std::vector<FormationCoin>& formationCoins(int id) {
    static const std::array<std::vector<FormationCoin>, kFormationCount> formations = [] {
        std::array<std::vector<FormationCoin>, kFormationCount> laid;
        for (const Shape& shape : shapes()) laid.at(shape.id - kFirstCoinFormation) = layOut(shape);
        return laid;
    }();
    static const std::vector<FormationCoin> none;
    if (id < kFirstCoinFormation || id > kLastCoinFormation) return none;
    return formations[id - kFirstCoinFormation];
}
