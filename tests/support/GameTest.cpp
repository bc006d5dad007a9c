/*
 * Resets engine and game state around each test, so none inherits what another left.
 */
#include "support/GameTest.h"

#include "engine/resources/FileUtils.h"

namespace testing_support {

void GameTest::SetUp() {
    EngineTest::SetUp();
    resetGame();
}

void GameTest::TearDown() {
    engine::Director::instance().reset();
    resetGame();
    EngineTest::TearDown();
}

void PackagedGameTest::SetUp() {
    GameTest::SetUp();
    // Set last, because the engine reset in the base SetUp clears the folders.
    engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
}

}  // namespace testing_support
