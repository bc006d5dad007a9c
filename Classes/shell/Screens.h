// The one place through which a screen opens another. Declared here, below every screen, and
// defined in app/Screens.cpp, the one file that knows them all, so no screen includes the header
// of a screen in another folder. Each builds a new scene, as the screen's own scene() does.
#pragma once

namespace engine {
class Scene;
}

namespace screens {

engine::Scene* mainMenu();  ///< MainScene
engine::Scene* run();       ///< GameMain: a new run
engine::Scene* upgrades();  ///< UpLevel
engine::Scene* tasks();     ///< TaskAchieveLayer
engine::Scene* coinShop();  ///< CoinShops

}  // namespace screens
