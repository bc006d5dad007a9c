#include "hazards/PoleFormations.h"

#include <array>
#include <cmath>

namespace {

// The formulas' own symbols (x0, H, S, …) live apart, so they shadow nothing in the code below.
namespace formula {

// A coordinate of a pole as a sum of the quantities a formation is laid from, each with its
// factor, so the table below reads like the formulas and is evaluated by one routine.
struct Sum {
    double x0 = 0, h = 0, s = 0, m = 0, l = 0;
    double sRoot2 = 0, mRoot2 = 0;  // S·√2 and M·√2
    double rootTwoS = 0;            // √(2·S), the square root of twice the short length
};

constexpr Sum operator+(Sum a, Sum b) {
    return {a.x0 + b.x0, a.h + b.h,           a.s + b.s,           a.m + b.m,
            a.l + b.l,   a.sRoot2 + b.sRoot2, a.mRoot2 + b.mRoot2, a.rootTwoS + b.rootTwoS};
}
constexpr Sum operator*(double k, Sum a) {
    return {k * a.x0, k * a.h, k * a.s, k * a.m, k * a.l, k * a.sRoot2, k * a.mRoot2, k * a.rootTwoS};
}
constexpr Sum operator-(Sum a, Sum b) {
    return a + -1.0 * b;
}
constexpr Sum operator/(Sum a, double k) {
    return (1.0 / k) * a;
}

// Multiplying by √2 is only ever applied to a multiple of S or of M.
struct Root2 {};
constexpr Sum operator*(Sum a, Root2) {
    return {.sRoot2 = a.s, .mRoot2 = a.m};
}

constexpr Root2 r2;
constexpr Sum x0{.x0 = 1};
constexpr Sum H{.h = 1};
constexpr Sum S{.s = 1};
constexpr Sum M{.m = 1};
constexpr Sum L{.l = 1};
constexpr Sum rootTwoS{.rootTwoS = 1};
constexpr Sum yB = H / 9;
constexpr Sum yT = H - H / 9;

constexpr int kShort = 0;
constexpr int kMiddle = 1;
constexpr int kLong = 2;
constexpr bool kFixed = true;
constexpr bool kSpins = false;

struct Row {
    int formation;
    int barrierType;
    float startAngle;
    bool isFixed;
    Sum x, y;
};

// Every pole of every formation, in laying order.
// clang-format off
constexpr std::array<Row, 64> kPoles = {{
    {0, kShort, 45, kFixed, x0, yT - S / 3},
    {0, kMiddle, 90, kFixed, x0 + S * r2 / 2 + S + M / 2, yT - S / 3 - S * r2 / 3},
    {0, kShort, 45, kFixed, x0 + S * r2 / 2 + S * r2 / 3 + 2 * S + M / 2, yT - S / 3 - 2 * S * r2 / 3},
    {0, kShort, -45, kFixed, x0, yB + S * r2 / 3},

    {1, kShort, -45, kFixed, x0 + S * r2 / 2, H / 2 + S * r2 / 2},
    {1, kShort, 45, kFixed, x0 + S * r2 / 2, H / 2 - S * r2 / 2},
    {1, kMiddle, -45, kFixed, x0 + S * r2 / 2 + 2 * M, yB + M / 2},
    {1, kShort, 90, kFixed, x0 + S * r2 / 2 + 2 * M + M * r2 / 2, yB + M / 2 + 1.2 * M * r2 / 3},

    {2, kMiddle, 0, kFixed, x0, yB + M / 2},
    {2, kMiddle, 90, kFixed, x0 + 1.2 * M / 2, H / 2 + M / 3},
    {2, kMiddle, 45, kFixed, x0 + M + M * r2 / 3, H / 2 + M / 3 - M * r2 / 3},

    {3, kMiddle, 90, kFixed, x0, H / 2},
    {3, kShort, 45, kFixed, x0 + M / 2, yB + S * r2 / 4},
    {3, kShort, 45, kFixed, x0 + 2 * M, yT - S * r2 / 4},
    {3, kMiddle, 90, kFixed, x0 + 2 * M + S / 2 + M / 2, H / 2},

    {4, kMiddle, -45, kFixed, x0, H / 2},
    {4, kShort, 45, kFixed, x0 + 2 * M, yT - S * r2 / 4},
    {4, kShort, 45, kFixed, x0 + 4 * M, yB + S * r2 / 4},

    {5, kMiddle, 0, kFixed, x0, yB + M / 2},
    {5, kMiddle, 0, kFixed, x0 + 2 * M, yT - M / 2},
    {5, kMiddle, 0, kFixed, x0 + 4 * M, yB + M / 2},

    {6, kShort, 0, kSpins, x0, H / 2},
    {6, kShort, 0, kSpins, x0 + M, H / 2 + S / 2},
    {6, kShort, 0, kSpins, x0 + M, H / 2 - S / 2},
    {6, kShort, 0, kSpins, x0 + 2 * M, H / 2},

    {7, kLong, 0, kSpins, x0, H / 2},
    {7, kShort, 90, kSpins, x0, H / 2},

    {8, kMiddle, 90, kFixed, x0, yB + M},
    {8, kMiddle, 0, kFixed, x0 + S + M / 2, yB + M / 2},

    // √(2·S)/2, not √2·S/2: the second pole stands that far below the top line.
    {9, kMiddle, 45, kSpins, x0, yT - M},
    {9, kShort, 45, kFixed, x0 + M, yT - rootTwoS / 2},

    {10, kMiddle, 0, kFixed, x0, yB + M / 2},
    {10, kLong, 90, kFixed, x0 + 3 * M / 2, yB + 3 * M / 2},
    {10, kMiddle, 0, kFixed, x0 + 3 * M, yB + M / 2},

    {11, kLong, 45, kSpins, x0, yB + 2 * L / 3},
    {11, kMiddle, 90, kFixed, x0 + L, yT - S / 2},

    {12, kLong, 45, kSpins, x0, yB + 2 * L / 3},
    {12, kMiddle, 90, kSpins, x0 + S + L, yB + M / 2},

    {13, kMiddle, 0, kFixed, x0, yB + M},
    {13, kMiddle, 0, kFixed, x0 + 2 * M, yB + M / 2},
    {13, kMiddle, 0, kFixed, x0 + 4 * M, yT - M / 2},

    {14, kMiddle, 90, kFixed, x0, yB + S},
    {14, kMiddle, 90, kFixed, x0 + 2 * M, yT - S / 2},
    {14, kMiddle, 90, kFixed, x0 + 4 * M, yB + S},

    {15, kMiddle, 0, kFixed, x0, yB + M / 2},
    {15, kMiddle, 90, kSpins, x0 + 2 * M, H / 2},
    {15, kMiddle, 0, kFixed, x0 + 4 * M, yT - S / 2},

    {16, kMiddle, 90, kFixed, x0, H / 2},
    {16, kMiddle, 90, kFixed, x0 + 2 * S, yT},
    {16, kMiddle, 90, kFixed, x0 + 2 * S, yB},
    {16, kMiddle, 90, kFixed, x0 + 4 * S, H / 2},

    {17, kLong, 0, kFixed, x0, yT - M},
    {17, kMiddle, 0, kFixed, x0 + 1.5 * M, yT - S / 2},

    {18, kMiddle, -45, kSpins, x0, yT - M},
    {18, kLong, -60, kSpins, x0 + L + S / 2, yT - S / 2},

    {19, kLong, 90, kFixed, x0, H / 2 + S / 2},
    {19, kLong, 90, kFixed, x0, H / 2 - S / 2},
    {19, kShort, 0, kFixed, x0 + 2 * S, yB + S / 3},
    {19, kShort, 0, kFixed, x0 + 2 * S, yT - S / 3},

    {20, kMiddle, 0, kFixed, x0, yT - S / 3},
    {20, kMiddle, 0, kFixed, x0 + M, yT - S / 2},
    {20, kMiddle, 0, kFixed, x0 + 2 * M, yT - S},
    {20, kMiddle, 0, kFixed, x0 + 3 * M + S / 2, yB + S / 2},
    {20, kMiddle, 0, kFixed, x0 + 4 * M + S / 2, yB + S},
}};
// clang-format on

}  // namespace formula

constexpr double kSqrt2 = 1.4142135623730951;

// The lengths are floats; the sum is taken in double, as √2 is a double, and the pole's position
// takes it as a float.
float evaluate(const formula::Sum& sum, int x0, float visibleHeight, const PoleLengths& lengths) {
    const double s = lengths.shortPole, m = lengths.middlePole, l = lengths.longPole;
    return static_cast<float>(sum.x0 * x0 + sum.h * visibleHeight + sum.s * s + sum.m * m + sum.l * l +
                              sum.sRoot2 * (s * kSqrt2) + sum.mRoot2 * (m * kSqrt2) +
                              sum.rootTwoS * std::sqrt(2 * s));
}

}  // namespace

// No formation is spaced by the visible width.
std::vector<FormationPole> formationPoles(int index, int x0, float /*visibleWidth*/, float visibleHeight,
                                          const PoleLengths& lengths) {
    std::vector<FormationPole> poles;
    for (const formula::Row& row : formula::kPoles) {
        if (row.formation != index) continue;
        poles.push_back(
            {{evaluate(row.x, x0, visibleHeight, lengths), evaluate(row.y, x0, visibleHeight, lengths)},
             row.startAngle,
             row.barrierType,
             row.isFixed});
    }
    return poles;
}
