// Random integers from the one process-wide generator (lrand48, reseeded with srand48).
#pragma once

/// lo + draw % (hi - lo + 1); lo when lo > hi. Always consumes one draw; never reseeds.
int GetRanInteger(int lo, int hi);
/// Reseeds with the current second, then makes ten exchanges of two drawn positions.
void RandNum(int* values, int n);
