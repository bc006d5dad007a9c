#include "support/GameTest.h"

#include "engine/resources/FileUtils.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/VisibleRect.h"

namespace testing_support {

void resetGame() {
    resetGlobals();
    resetJavaBridge();
    VisibleRect::resetForTests();
    engine::FileUtils::instance().reset();
}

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
    engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
}

}  // namespace testing_support
