// The small tables that go with ranks and submarines: the name of each submarine's element in the
// save documents and the reward texts the rank-up dialog shows for a rank.
#pragma once

#include <string>

/// 0 "PTLevel" ... 5 "SZLevel"; any other index gives "".
std::string getWhichShip(int index);
/// The coins a rank pays when it is reached, as shown: "+0" for rank 1, "+200" for rank 2 ...
/// "+5000" for rank 10; "" for any other rank.
std::string getLevelJB(int rank);
/// The SMKS a rank pays when it is reached, as shown: "X1" for rank 1 ... "X10" for rank 10; ""
/// for any other rank.
std::string getLevelKS(int rank);
