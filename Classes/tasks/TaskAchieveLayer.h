// The tasks screen: four tabs over the current tasks, the completed tasks, the achievements and ten
// lifetime statistics. Building it first grants the rank's free submarine unlocks and their achievements.
#pragma once

#include <array>
#include <string>

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "shell/SaveStore.h"

class AppDelegate;

class TaskAchieveLayer : public engine::Layer, public engine::ScrollViewDelegate {
public:
    /// Tags of the four views, in tab order.
    static constexpr int kTagCurrentView = 101;
    static constexpr int kTagCompletedView = 102;
    static constexpr int kTagAchieveView = 103;
    static constexpr int kTagStatisticsView = 104;

    /// A new scene holding a new screen (left out when it cannot be built).
    static engine::Scene* scene();
    /// A new autoreleased screen; null when it cannot be built.
    static TaskAchieveLayer* create();
    /// Builds the whole screen; false when the layer cannot be set up or there is no application
    /// object.
    bool init() override;

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    /// Back to the main menu, once.
    void keyBackClicked() override;

    /// The task's progress: the decoded TotalSingle counter of its type, "" for a type without one.
    std::string TotalData(int taskId) const;
    /// Grants the free submarine unlocks of the rank and the achievements 1 to 6 of the unlocked
    /// submarines, in the save document and in PermanentData.xml (which is what the next start
    /// keeps), and saves both.
    void UpdateCJTX();
    /// Fills the statistics container.
    void deal4();

    void dqrwCallback(engine::Ref* sender);  ///< tab 1: the current tasks
    void ywrwCallback(engine::Ref* sender);  ///< tab 2: the completed tasks
    void yxcjCallback(engine::Ref* sender);  ///< tab 3: the achievements
    void grtjCallback(engine::Ref* sender);  ///< tab 4: the statistics
    void fhCallback(engine::Ref* sender);    ///< the back button

    bool leaveGuard = false;  ///< set by the first back action; later ones do nothing
    engine::ScrollView* currentView = nullptr;
    engine::ScrollView* completedView = nullptr;
    engine::ScrollView* achieveView = nullptr;
    engine::ScrollView* statisticsView = nullptr;
    engine::Layer* currentContainer = nullptr;
    engine::LayerColor* completedContainer = nullptr;
    engine::Layer* achieveContainer = nullptr;
    engine::LayerColor* statisticsContainer = nullptr;
    savestore::Document saveDoc;  ///< the save file as loaded; written only by UpdateCJTX, never when leaving
    savestore::Element* root = nullptr;
    engine::RefPtr<engine::RefArray> items;  ///< back, then the four tabs
    AppDelegate* app = nullptr;
    std::array<bool, 6> achievementFlags{};  ///< achievements 1 to 6 earned by this visit's unlocks

private:
    void addButtons(float w, float h);
    void fillCurrentTasks(float w, float h);
    /// Lays the completed tasks into a list `n` (TotalDianshu) rows high; returns the rows laid.
    int fillCompletedTasks(float w, float h, int n);
    void fillAchievements(float w, float h);
    /// A vertical view over `container` with the settings all four share.
    engine::ScrollView* addView(engine::Node* container, int tag, float w, float h);
    /// Tab `shown` (0 to 3) gets the selected picture and its view, the others the plain one.
    void showTab(int shown);
    /// The description child of a task or an achievement in the screen's language.
    std::string description(const savestore::Element* entry, const char* chinese, const char* english) const;
};
