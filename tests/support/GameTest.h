// The guard every game test stands on: before and after each test the engine's singletons
// (EngineTest) and the game's process-wide state (resetGame) are as at a fresh start.
#pragma once

#include "support/Headless.h"

namespace testing_support {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    /// The running scene goes first, while the folders it may save into are still set.
    void TearDown() override;
};

/// A game test on the generated package.
class PackagedGameTest : public GameTest {
protected:
    void SetUp() override;
};

}  // namespace testing_support
