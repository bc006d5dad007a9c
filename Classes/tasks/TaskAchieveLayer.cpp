/*
 * Shows current tasks, completed tasks, achievements and statistics as four scroll views stacked
 * in one place, of which showTab leaves one visible. init loads the save file, lets UpdateCJTX
 * grant what the rank has earned and write it back, and only then fills the views, so a fresh
 * grant already shows as earned. The views are not refilled afterwards: the tab callbacks switch
 * visibility and button pictures. The back button and the back key both end in fhCallback, which
 * returns to the main menu.
 */
#include "tasks/TaskAchieveLayer.h"

#include <initializer_list>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/PauseLayout.h"
#include "run/TaskProgress.h"
#include "shell/AppDelegate.h"
#include "shell/NodeBuilders.h"
#include "shell/Screens.h"
#include "shell/ShipNames.h"
#include "shell/VisibleRect.h"

using savestore::attributeText;
using savestore::child;
using savestore::Element;
using savestore::text;

namespace {

constexpr const char* kBackground = "Task/taskBg.png";
constexpr const char* kTabPlain = "Task/BtnA.png";
constexpr const char* kTabChosen = "Task/BtnB.png";
constexpr const char* kCurrentPanel = "Task/taskHav.png";
constexpr const char* kMarkEarned = "Task/TaskY.png";
constexpr const char* kMarkOpen = "Task/TaskN.png";
constexpr const char* kRowLine = "Task/line.png";

constexpr int kAchievementRows = 35;
constexpr int kCurrentTasks = 3;
constexpr int kCurrentRows = 60;     // content rows of the current-task view, which never scrolls
constexpr int kStatisticsRows = 10;  // content rows of the statistics view
// Leaves the top 0.18 of the visible height free for the buttons.
constexpr float kViewHeight = 0.8194f;

// The five buttons along the top, in menu order: back, then the four tabs.
struct Button {
    const char* normal;
    const char* pressed;
    float x, y;  // fractions of the visible width and height
    const char* caption;
    void (TaskAchieveLayer::*handler)(engine::Ref*);
};
// The order is relied on: showTab takes item 0 as the back button and item t + 1 as tab t. The
// first tab has the chosen picture from the start because its view is the one init leaves visible.
const Button kButtons[] = {
    {"Task/BackA.png", "Task/BackB.png", 1.016f / 50, 0.969f, "BACK", &TaskAchieveLayer::fhCallback},
    {kTabChosen, kTabChosen, 1.145f / 5, 0.965f, "TASKCURRENT", &TaskAchieveLayer::dqrwCallback},
    {kTabPlain, kTabChosen, 1.25f / 3, 0.965f, "TASKHAVED", &TaskAchieveLayer::ywrwCallback},
    {kTabPlain, kTabChosen, 1.21f / 2, 0.965f, "CHENGJIU", &TaskAchieveLayer::yxcjCallback},
    {kTabPlain, kTabChosen, 1.58f / 2, 0.965f, "SEFTOTAL", &TaskAchieveLayer::grtjCallback},
};

// The statistics rows, top to bottom: the Chinese caption's child of CJ, the caption shown in
// every other language, and the TotalSingle counter shown after it.
struct Statistic {
    const char* captionChild;
    const char* builtInCaption;
    const char* key;
};
const Statistic kStatistics[kStatisticsRows] = {
    {"num2", "Total Space is ", "ALLTotalSpace"},
    {"num3", "Total Get Coin is ", "ALLTotalCoin"},
    {"num4", "Total Get Lie ore is ", "AllTotalSMKS"},
    {"num5", "The cumulative number of resurrection is ", "LJTotalFHTimes"},
    {"num6", "Total grade is ", "Totallevel"},
    {"num7", "The cumulative shield is ", "LJTotalGetFHZTimes"},
    {"num8", "The cumulative gain booster is ", "LJTotalGetZTQTimes"},
    {"num9", "The cumulative gain magnetic properties is ", "LJTotalGetCLTimes"},
    {"num10", "Get the treasure chest is ", "LJTotalGetBXTimes"},
    {"num11", "The cumulative sea creatures is", "LJTotalZSW"},
};

// A picture that cannot be created is left out and the rest of the screen is still built.
void addSprite(engine::Node* parent, const char* file, engine::Vec2 anchor, engine::Vec2 at, int z = 0) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) return;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
}

constexpr engine::Vec2 kTopLeft{0, 1};
constexpr engine::Vec2 kLeftMiddle{0, 0.5f};
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

}  // namespace

engine::Scene* TaskAchieveLayer::scene() {
    return sceneWith<TaskAchieveLayer>();
}

TaskAchieveLayer* TaskAchieveLayer::create() {
    return engine::createObject<TaskAchieveLayer>();
}

bool TaskAchieveLayer::init() {
    if (!Layer::init()) return false;
    app = AppDelegate::shared();
    // Checked once here; the other methods read app without a test.
    if (!app) return false;
    // Without this the layer would not get the back key that keyBackClicked handles.
    setKeypadEnabled(true);
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    // Has to exist before addButtons fills it; showTab reads the tab items from it later.
    items = engine::RefArray::create();

    savestore::loadDocument(saveDoc, getXMLfilePath(kSaveFileName));
    root = saveDoc.RootElement();
    UpdateCJTX();

    addSprite(this, kBackground, kCentre, {w / 2, h / 2});
    dropPictures({kBackground});
    addButtons(w, h);

    fillCurrentTasks(w, h);
    currentView = addView(currentContainer, kTagCurrentView, w, h);
    // The content is far taller than the view, but with offset 0 and touch off it stays put.
    // Container positions therefore equal screen positions, and fillCurrentTasks can place its
    // rows in fractions of the visible height.
    currentView->setContentSize({w, kCurrentRows * h / 6});
    currentView->setTouchEnabled(false);
    currentView->setContentOffset({0, 0}, true);

    // The saved count sets the height of the list, while fillCompletedTasks returns how many rows
    // it really laid; the offset below needs both.
    const int n = savestore::readNumber(child(child(root, "TotalSingle"), "TotalDianshu"));
    const int laid = fillCompletedTasks(w, h, n);
    completedView = addView(completedContainer, kTagCompletedView, w, h);
    completedView->setContentSize({w, n * h / 6});
    // laid / 5 is whole division. With n and laid both 3 the offset is 0 + 5 - 3 = 2 rows, which
    // lifts a short list so that its top edge stands at 5 * h / 6, close to the top of the view;
    // every five rows laid raise it by one row more.
    completedView->setContentOffset({0, static_cast<float>(laid / 5 + 5 - n) * h / 6}, false);
    completedView->setVisible(false);

    fillAchievements(w, h);
    achieveView = addView(achieveContainer, kTagAchieveView, w, h);
    achieveView->setContentSize({w, kAchievementRows * h / 6});
    // The content is 35 rows high, so moving it down by 30 leaves its top edge at 5 * h / 6 and
    // the screen opens on the first achievements.
    achieveView->setContentOffset({0, -30 * h / 6}, true);
    achieveView->setVisible(false);

    statisticsContainer = engine::LayerColor::create({255, 0, 0, 0});
    // deal4 adds its labels to statisticsContainer, so the container is created first.
    deal4();
    statisticsView = addView(statisticsContainer, kTagStatisticsView, w, h);
    statisticsView->setContentSize({w, kStatisticsRows * h / 8});
    // The content is 1.25 h high and the offset is -0.625 h + 0.194 h = -0.431 h, which puts its
    // top edge at 0.819 h, the top of the view.
    statisticsView->setContentOffset({0, -5 * h / 8 + h * 0.194f}, false);
    statisticsView->setVisible(false);
    return true;
}

// Works in two passes: the first unlocks submarines by rank and sets achievementFlags, the second
// turns those flags into achievements, so their order matters. With a readable save file it saves
// on every call, even when nothing new was granted.
void TaskAchieveLayer::UpdateCJTX() {
    // Without a readable save file there is nothing to grant, and saving would empty the file.
    if (!root) return;
    // PermanentData.xml is what the next start copies back into the freshly installed save file,
    // so a grant written into the save file alone would be undone then.
    savestore::Document permanent;
    const bool havePermanent = savestore::loadDocument(permanent, getXMLfilePath(kPermanentFileName));
    Element* permanentRoot = permanent.RootElement();

    const int rank = savestore::readNumber(child(child(root, "TotalSingle"), "Totallevel"));
    // Ship 0 is left out: flags 0 to 4 stand for ships 1 to 5, and flag 5 for having reached at
    // least one of them. If ship 2 asks for rank 4 and the rank is 5, flags 1 and 5 are set.
    for (int ship = 1; ship <= 5; ++ship) {
        const std::string name = getWhichShip(ship);
        Element* element = child(root, name.c_str());
        // The attribute on the ship's element is the rank it asks for; reaching it exactly is
        // enough.
        if (!element || rank < savestore::attributeNumber(element, "Totallevle")) continue;
        achievementFlags[static_cast<std::size_t>(ship - 1)] = true;
        achievementFlags[5] = true;
        savestore::setAttributeText(element, "isUsed", "true");
        savestore::setAttributeText(child(permanentRoot, name.c_str()), "isUsed", "true");
    }

    // The partner stands at the same position of AchieveData, as the start-up merge pairs them.
    Element* list = child(root, "CJTX");
    Element* partners = child(permanentRoot, "AchieveData");
    Element* partner = partners ? partners->FirstChildElement() : nullptr;
    // Both lists advance in the loop header, so a continue in the body keeps the pairs aligned.
    // Once the partner list ends, partner stays null for the rest.
    for (Element* achieve = list ? list->FirstChildElement() : nullptr; achieve;
         achieve = achieve->NextSiblingElement(),
                  partner = partner ? partner->NextSiblingElement() : nullptr) {
        // An entry already earned is passed over here, before its id is looked at.
        if (attributeText(achieve, "isHaved") != "false") continue;
        const int id = savestore::attributeNumber(achieve, "id");
        // Only ids 1 to 6 have a flag, id 1 reading flag 0 and id 6 flag 5. The first unearned
        // entry with a higher id ends the walk, so ids 1 to 6 have to stand ahead of the others in
        // the list.
        if (id > 6) break;
        if (id < 1 || !achievementFlags[static_cast<std::size_t>(id - 1)]) continue;
        savestore::setAttributeText(achieve, "isHaved", "true");
        savestore::setAttributeText(partner, "isHaved", "true");
    }

    // A write the disk refuses is kept by the store until it lands.
    if (havePermanent)
        savestore::saveBothDocuments(saveDoc, permanent);
    else
        savestore::saveDocument(saveDoc, getXMLfilePath(kSaveFileName));
}

void TaskAchieveLayer::addButtons(float w, float h) {
    Element* captions = child(root, "TASK");
    for (const Button& b : kButtons) {
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(b.normal, b.pressed, this, engine::menuSelector(b.handler));
        dropPictures({b.normal, b.pressed});
        if (!item) continue;
        item->setAnchorPoint(kTopLeft);
        item->setPosition(b.x * w, b.y * h);
        items->append(item);
        // The item hangs from its top left corner, so its centre lies half a width to the right
        // and half a height down. The caption is a child of the layer at z 2, above the menu at z
        // 1.
        const engine::Size size = item->boundingBox().size;
        addLabel(this, text(child(captions, b.caption)), 32, kCentre,
                 {b.x * w + size.width / 2, b.y * h - size.height / 2}, 2);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items.get());
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, 1);
}

std::string TaskAchieveLayer::description(const Element* entry, const char* chinese,
                                          const char* english) const {
    // Any language flag other than 1 reads the Chinese child.
    return text(child(entry, app->languageFlag == 1 ? english : chinese));
}

std::string TaskAchieveLayer::TotalData(int taskId) const {
    return taskProgressText(root, taskId);
}

void TaskAchieveLayer::fillCurrentTasks(float w, float h) {
    currentContainer = engine::Layer::create();
    std::string rows[kCurrentTasks];
    int found = 0;
    const char* textKey = app->languageFlag == 1 ? "taskStringY" : "taskString";
    for (const Element* task : openTasks(root)) rows[found++] = taskLine(root, task, textKey);
    addSprite(currentContainer, kCurrentPanel, kTopLeft, {w * 0.233f, h * 0.656f});
    // All three markers are drawn even when fewer tasks are open; the rows left over get an empty
    // text.
    for (int s = 0; s < kCurrentTasks; ++s) {
        const TaskRowPlace& place = kTaskRowPlaces[s];
        addSprite(currentContainer, kOpenTaskMarker, kTopLeft, {w * kTaskRowMarkerX, h * place.markerY}, 1);
        addLabel(currentContainer, rows[s], 28, kTopLeft, {w * kTaskRowTextX, h * place.textY}, 1);
        dropPictures({kOpenTaskMarker});
    }
    dropPictures({kCurrentPanel});
}

// Fills the container from the top row down and returns the number of rows laid, which can differ
// from n: n is a stored counter, the rows are the entries marked as completed.
int TaskAchieveLayer::fillCompletedTasks(float w, float h, int n) {
    completedContainer = engine::LayerColor::create({255, 0, 0, 0});
    // The first row laid is the top one of a list n rows high; rows beyond n fall below it.
    int k = n;
    for (const Element* task = child(child(root, "RWTX"), "task"); task;
         task = task->NextSiblingElement("task")) {
        if (attributeText(task, "isHav") != "true") continue;
        // Row k lies between (k - 1) * h / 6 and k * h / 6; for k = 3 the middle is 5 * h / 12.
        const float rowMiddle = (2.0f * k - 1) * h / 12;
        addSprite(completedContainer, kMarkEarned, kLeftMiddle, {w * 0.055f, rowMiddle});
        addLabel(completedContainer, description(task, "taskString", "taskStringY"), 48, kLeftMiddle,
                 {w * 1.5f / 8, rowMiddle});
        // The line lies on the row's upper edge, so it separates the row from the one above and
        // the top row has none.
        if (k != n) addSprite(completedContainer, kRowLine, kTopLeft, {0, k * h / 6});
        --k;
    }
    dropPictures({kMarkEarned, kRowLine});
    return n - k;
}

void TaskAchieveLayer::fillAchievements(float w, float h) {
    achieveContainer = engine::Layer::create();
    // The same constant sets the content height in init, so the first entry fills the top row. It
    // has to match the number of entries in the document, or rows fall below the content or leave
    // a gap at its foot.
    int k = kAchievementRows;
    for (const Element* achieve = child(child(root, "CJTX"), "achieve"); achieve;
         achieve = achieve->NextSiblingElement("achieve")) {
        const float rowMiddle = (2.0f * k - 1) * h / 12;
        addLabel(achieveContainer, description(achieve, "label", "labelY"), 48, kLeftMiddle,
                 {w * 1.5f / 8, rowMiddle});
        if (k != kAchievementRows) addSprite(achieveContainer, kRowLine, kTopLeft, {0, k * h / 6});
        // Earned and open achievements are both listed; only the mark differs.
        addSprite(achieveContainer, attributeText(achieve, "isHaved") == "true" ? kMarkEarned : kMarkOpen,
                  kLeftMiddle, {w * 0.055f, rowMiddle});
        --k;
    }
    dropPictures({kRowLine, kMarkEarned, kMarkOpen});
}

void TaskAchieveLayer::deal4() {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    Element* totals = child(root, "TotalSingle");
    Element* captions = child(root, "CJ");
    // Counted from 1 to suit the position formula: row 1 is centred at 19 * h / 16, in the middle
    // of the top band of the 10 * h / 8 high content, and row 10 at h / 16.
    for (int i = 1; i <= kStatisticsRows; ++i) {
        const Statistic& row = kStatistics[i - 1];
        const std::string caption =
            app->languageFlag == 0 ? text(child(captions, row.captionChild)) : row.builtInCaption;
        addLabel(statisticsContainer, caption + ruvoParseData(text(child(totals, row.key))), 48, kCentre,
                 {w / 2, (21.0f - 2 * i) * h / 16});
    }
}

// Every view gets the same size and place, so only their visibility decides which one is seen. The
// caller sets the content size and offset afterwards, as they depend on the number of rows.
engine::ScrollView* TaskAchieveLayer::addView(engine::Node* container, int tag, float w, float h) {
    engine::ScrollView* view = engine::ScrollView::create({w, h * kViewHeight}, container);
    view->setDirection(engine::ScrollViewDirection::Vertical);
    view->setPosition(0, 0);
    view->setDelegate(this);
    addChild(view, 2, tag);
    return view;
}

// The layer is the delegate of all four views but has nothing to do when they scroll or zoom.
void TaskAchieveLayer::scrollViewDidScroll(engine::ScrollView*) {}

void TaskAchieveLayer::scrollViewDidZoom(engine::ScrollView*) {}

// The tab number indexes the array of views below, which has to keep the order of the tab buttons.
// Pressing the tab already open plays the click and leaves the same view up.
void TaskAchieveLayer::showTab(int shown) {
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
    engine::ScrollView* views[] = {currentView, completedView, achieveView, statisticsView};
    for (int tab = 0; tab < 4; ++tab) {
        // Item 0 is the back button; the tabs follow it.
        if (auto* item =
                dynamic_cast<engine::MenuItemImage*>(items->objectAt(static_cast<std::size_t>(tab + 1))))
            item->setNormalImage(std::string(tab == shown ? kTabChosen : kTabPlain));
        if (views[tab]) views[tab]->setVisible(tab == shown);
    }
}

void TaskAchieveLayer::dqrwCallback(engine::Ref*) {
    showTab(0);
}
void TaskAchieveLayer::ywrwCallback(engine::Ref*) {
    showTab(1);
}
void TaskAchieveLayer::yxcjCallback(engine::Ref*) {
    showTab(2);
}
void TaskAchieveLayer::grtjCallback(engine::Ref*) {
    showTab(3);
}

void TaskAchieveLayer::fhCallback(engine::Ref*) {
    // Nothing is saved here: the screen's copy of the save file is older than any reward that
    // reached the files while it was open.
    if (leaveGuard) return;
    // Shared by the button and the back key, so the scene is replaced once however often either is
    // pressed.
    leaveGuard = true;
    if (app->effectsOn) engine::AudioEngine::instance().playEffect(kClickSound);
    engine::Director::instance().replaceScene(screens::mainMenu());
}

void TaskAchieveLayer::keyBackClicked() {
    fhCallback(nullptr);
}
