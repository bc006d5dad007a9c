/*
 * Plays the task settlement as a chain of timed steps, each started by the last callback of the
 * one before. initDialog builds the rank, pips and old rows and queues the stamps; landings call
 * doudong, the last one schedules setLevel, the fades end in xiaoshi3, and startSlides, yidong and
 * slideIn bring in the new list and the exit. With nothing to stamp, initDialog goes straight to
 * startSlides. update runs beside the chain and raises the shown rank. The steps find their nodes
 * by tag and hand over by counters, so every landing and arrival has to be counted.
 */
#include "tasks/CConvertTask.h"

#include <algorithm>

#include "engine/actions/ActionsEase.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/GameMain.h"
#include "run/TaskProgress.h"
#include "shell/AppDelegate.h"
#include "shell/CCShake.h"
#include "shell/NodeBuilders.h"
#include "shell/VisibleRect.h"
#include "tasks/CCongrats.h"

using savestore::child;
using savestore::Element;
using savestore::text;

namespace {

constexpr const char* kEmptyPip = "backGround/TaskComple/LVA.png";
constexpr const char* kFilledPip = "backGround/TaskComple/LVB.png";
constexpr const char* kStamp = "backGround/TaskComple/BtnY.png";
constexpr const char* kMarker = "backGround/TaskComple/BtnN.png";
constexpr const char* kBackground = "backGround/TaskComple/bg.png";
constexpr const char* kLanded = "soundfx/19gameOverTask.ogg";
constexpr const char* kSlideIn = "soundfx/20taskTH.ogg";

constexpr int kRows = 3;
// Has to equal kTasksPerRank: a full row of pips stands for one rank, and doudong and update count
// on that.
constexpr int kPips = 6;
constexpr float kRankSize = 48;
constexpr float kPipsX = 0.382f;     // of the width: the pips after a one-digit rank
constexpr float kPipSpacing = 1.2f;  // pip steps from one pip's left edge to the next one's
// Later steps find nodes by tag, so the ranges must stay apart: 10 is the rank, 20 to 25 the pips,
// 30 to 32 the row labels, 50 to 52 the stamps.
constexpr int kTagRank = 10;
constexpr int kTagFirstPip = 20;
constexpr int kTagRowLabel = 30;  // + old row; every later label has 30 itself
constexpr int kTagFirstStamp = 50;
constexpr int kNextLayerZ = 7;
// The rank chain: one rank more every six tasks, up to rank 11 with the 60th.
constexpr int kTasksPerRank = 6;
constexpr int kTopRank = 11;

// Also leaves update some frames between two landings in which to see a sum of exactly six pips.
constexpr float kStampGap = 0.5f;     // seconds between two stamps
constexpr float kStampFadeIn = 0.5f;  // a stamp appears over this long, then drops
constexpr float kStampDrop = 0.01f;   // the drop onto the row
constexpr float kRowFade = 0.5f;      // a done row fades out over this long, one a second
// Longer than kSlideTime, so one kept task has arrived before the next sets off.
constexpr float kSlideGap = 0.5f;     // seconds between two kept tasks sliding up
constexpr float kSlideTime = 0.25f;   // every slide takes this long
constexpr float kSlideInGap = 0.1f;   // seconds between two new tasks sliding in
constexpr float kSlideEaseRate = 0.2f;

// A slide of a row label to `to`, eased out, then `done` (may be empty).
engine::FiniteTimeAction* slide(float delay, engine::Vec2 to, engine::FiniteTimeAction* done) {
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::DelayTime::create(delay),
        engine::EaseOut::create(engine::MoveTo::create(kSlideTime, to), kSlideEaseRate)};
    // Placed after the move in the sequence, so the callback marks the arrival; yidong counts on
    // that.
    if (done) steps.push_back(done);
    return engine::Sequence::create(steps);
}

}  // namespace

CConvertTask* CConvertTask::create() {
    return engine::createObject<CConvertTask>();
}

bool CConvertTask::init() {
    // Failing here without the application object lets the rest of the class read application
    // unchecked.
    if (!initOverVisibleArea(kTaskDialogVeil)) return false;
    application = AppDelegate::shared();
    return application != nullptr;
}

// The pip and stamp pictures serve the whole animation, so they leave the cache here and not right
// after building. An entry goes only if the cache still holds this very texture under the name;
// one loaded anew in the meantime stays.
CConvertTask::~CConvertTask() {
    unscheduleAllSelectors();
    engine::TextureCache& textures = engine::TextureCache::instance();
    for (auto [file, held] :
         {std::pair{kEmptyPip, emptyPipPicture.get()}, std::pair{kFilledPip, filledPipPicture.get()},
          std::pair{kStamp, stampPicture.get()}})
        if (held && textures.textureForKey(file) == held) textures.removeTextureForKey(file);
    removeAllChildrenWithCleanup(true);
}

// Whole division turns the count into ranks: 5 tasks give 1 + 0 = 1, 6 give 2, 59 give 10 and 60
// give 11, where the minimum holds it. Zero and negative counts give rank 1.
int CConvertTask::rankForTasksDone(int tasksDone) {
    if (tasksDone <= 0) return 1;
    return std::min(kTopRank, 1 + tasksDone / kTasksPerRank);
}

// The index is the old row, shared with the flags of setTask3, so both lists have to come in the
// same order. A second call would add rows, not replace them.
void CConvertTask::setTask2(const std::vector<Element*>& elements) {
    oldTaskElements.insert(oldTaskElements.end(), elements.begin(), elements.end());
}

void CConvertTask::setTask3(const std::vector<bool>& flags) {
    doneThisRun.insert(doneThisRun.end(), flags.begin(), flags.end());
}

void CConvertTask::setCurrentLevel(int tasksDone) {
    tasksDoneAtStart = tasksDone;
}

void CConvertTask::setTaskID(const std::vector<int>& ids) {
    oldTaskIds.insert(oldTaskIds.end(), ids.begin(), ids.end());
}

// Reads saveRoot, which initDialog sets, so it has a document to look in only after that.
std::string CConvertTask::TotalData(int taskId) const {
    return taskProgressText(saveRoot, taskId);
}

int CConvertTask::oldRowCount() const {
    // Near the end of the task list fewer than three tasks were current: the run hands over
    // only as many as there were.
    return static_cast<int>(std::min<std::size_t>(kRows, oldTaskElements.size()));
}

// A row without a flag counts as not done, so its task is sorted among the kept ones.
bool CConvertTask::isDoneThisRun(int oldRow) const {
    return oldRow >= 0 && static_cast<std::size_t>(oldRow) < doneThisRun.size() && doneThisRun[oldRow];
}

// The marker's top left corner; the rows go down the screen at 0.6125, 0.4835 and 0.3545 of the
// visible height.
engine::Vec2 CConvertTask::markerPosition(int row) const {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    return {0.253f * visible.width, 0.6125f * visible.height - row * 0.129f * visible.height};
}

// The left middle of the text: level with the marker's middle and a quarter of its width past its
// right edge. Both half sizes are zero until initDialog has measured the first marker.
engine::Vec2 CConvertTask::textPosition(int row) const {
    const engine::Vec2 marker = markerPosition(row);
    return {marker.x + 2.5f * markerHalfWidth, marker.y - markerHalfHeight};
}

void CConvertTask::initDialog() {
    saveRoot = handedSaveRoot();
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    const float w = visible.width, h = visible.height;
    Element* captions = child(saveRoot, "PASESCENE");
    engine::TextureCache& textures = engine::TextureCache::instance();

    // The two ranks start equal; update alone raises shownRank, and the exit compares them. With
    // 16 tasks done the rank is 1 + 16 / 6 = 3, and 16 % 6 = 4 pips are filled.
    startRank = shownRank = rankForTasksDone(tasksDoneAtStart);
    filledPips = std::max(0, tasksDoneAtStart) % kPips;

    addLabel(this, text(child(captions, "LEVEL")) + itostring(startRank), kRankSize, {0, 1},
             {0.248f * w, 0.968f * h}, 1, kTagRank);

    emptyPipPicture = textures.addImage(kEmptyPip);
    filledPipPicture = textures.addImage(kFilledPip);
    stampPicture = textures.addImage(kStamp);
    const float step = pipStep();
    for (int i = 0; i < kPips; ++i) {
        engine::Texture2D* picture = i < filledPips ? filledPipPicture.get() : emptyPipPicture.get();
        if (engine::Sprite* pip = engine::Sprite::createWithTexture(picture)) {
            pip->setAnchorPoint({0, 1});
            pip->setPosition(kPipsX * w + i * step * kPipSpacing, 0.954f * h);
            addChild(pip, 1, kTagFirstPip + i);
        }
    }
    // Comes after the loop above because it looks the pips up by tag.
    makeRoomForRank();

    exitItem = engine::MenuItemImage::create(kTaskDialogButtonNormal, kTaskDialogButtonPressed, this,
                                             engine::menuSelector(&CConvertTask::menuExitCallback));
    if (exitItem) {
        exitItem->setAnchorPoint({0, 1});
        exitItem->setPosition(0.0234f * w, 0.194f * h);
        // Stays hidden, like its caption, until slideIn, so the exit is not offered while stamps,
        // fades and the slides of kept tasks still run.
        exitItem->setVisible(false);
        const engine::Size button = exitItem->contentSize();
        exitCaption = addLabel(this, text(child(child(saveRoot, "TASKCOMPLE"), "BACK")), 48, {0.5f, 0.5f},
                               {0.0234f * w + button.width / 2, 0.194f * h - button.height / 2}, 2, -1);
        if (exitCaption) exitCaption->setVisible(false);
    }
    textures.removeTextureForKey(kTaskDialogButtonNormal);
    textures.removeTextureForKey(kTaskDialogButtonPressed);
    exitMenu = exitItem ? engine::Menu::create(exitItem) : engine::Menu::create();
    if (exitMenu) {
        exitMenu->setPosition(0, 0);
        addChild(exitMenu, 1);
        setOwnMenu(exitMenu);
    }

    addLabel(this, text(child(captions, "CURRENTTASK")), 48, {0, 1}, {0.423f * w, 0.732f * h}, 2, -1);

    // matchRows compares against the elements stored by readTasksAfterRun, so this order is fixed.
    readTasksAfterRun();
    matchRows();

    // The three row markers always show; the rows before the run have their text without progress.
    const char* description = application->languageFlag == 1 ? "taskStringY" : "taskString";
    for (int r = 0; r < kRows; ++r) {
        if (engine::Sprite* marker = engine::Sprite::create(kMarker)) {
            marker->setAnchorPoint({0, 1});
            marker->setPosition(markerPosition(r));
            addChild(marker, 2);
            // Measured before this row's label is added, because textPosition needs the half sizes
            // from row 0 on.
            if (r == 0) {
                markerHalfWidth = marker->boundingBox().size.width / 2;
                markerHalfHeight = marker->boundingBox().size.height / 2;
            }
        }
        textures.removeTextureForKey(kMarker);
        if (r < oldRowCount())
            addLabel(this, text(child(oldTaskElements[r], description)), 32, {0, 0.5f}, textPosition(r), 2,
                     kTagRowLabel + r);
    }

    stampsLanded = 0;
    lastStampRow = 0;
    stampCount = static_cast<int>(stampedRows.size());
    // Stamp s waits s * 0.5 s, fades in for 0.5 s and drops in 0.01 s, so three stamps land after
    // about 0.51, 1.01 and 1.51 s.
    for (int s = 0; s < stampCount; ++s) {
        const int r = stampedRows[s];
        engine::Sprite* stamp = engine::Sprite::createWithTexture(stampPicture.get());
        if (!stamp) continue;
        stamp->setAnchorPoint({0, 1});
        const engine::Vec2 rest = markerPosition(r);
        stamp->setPosition(rest.x + 100, rest.y + 200);
        stamp->setOpacity(0);  // it appears with its fade-in
        addChild(stamp, 3, kTagFirstStamp + r);
        // The rows ascend, so this ends as the highest stamped row, which setLevel fades last and
        // xiaoshi3 waits for.
        lastStampRow = r;
        stamp->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kStampGap * s), engine::FadeIn::create(kStampFadeIn),
             engine::Spawn::create(
                 {engine::ScaleTo::create(kStampDrop, 1), engine::MoveTo::create(kStampDrop, rest)}),
             engine::CallFuncN::create(this, &CConvertTask::doudong)}));
    }

    // Added last but drawn beneath the other children, whose z runs from 1 to 3.
    if (engine::Sprite* background = engine::Sprite::create(kBackground)) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0);
    }
    textures.removeTextureForKey(kBackground);

    scheduleUpdate();
    rankUpShown = false;
    // Nothing to stamp: no landing would ever start the rest, and the back key is already off.
    if (stampCount == 0) startSlides();
}

// Rows beyond the last open task keep a null element, type 0 and an empty text.
void CConvertTask::readTasksAfterRun() {
    const char* description = application->languageFlag == 1 ? "taskStringY" : "taskString";
    int r = 0;
    for (Element* task : openTasks(saveRoot)) {
        if (r == kRows) break;
        newTaskElements_[r] = task;
        newTaskIds[r] = leadingInt(savestore::attributeText(task, "id"));
        newRowTexts[r] = taskLine(saveRoot, task, description);
        ++r;
    }
}

void CConvertTask::matchRows() {
    // Rows are matched by their task element, not by task type: two entries of one type are two
    // tasks. A row done in this run is stamped; the others are still current.
    stampedRows.clear();
    // If old row 1 of three was done, stampedRows is {1} and keptRows {0, 2}. When the list now
    // holds those two kept tasks and then a new one, the entries are old 0 to new 0, old 2 to new
    // 1, and a new task in row 2.
    keptRows.clear();
    for (int r = 0; r < oldRowCount(); ++r) (isDoneThisRun(r) ? stampedRows : keptRows).push_back(r);

    rows.clear();
    keptCount = keptSlidesDone = 0;
    std::array<bool, kRows> taken = {};
    for (int t = 0; t < kRows; ++t) {
        if (!newTaskElements_[t]) continue;
        for (int R : keptRows) {
            // Comparing pointers works only while both lists point into the same loaded document.
            // A kept row whose task is not found gets no entry, so keptCount can be smaller than
            // keptRows.
            if (oldTaskElements[R] != newTaskElements_[t]) continue;
            rows.push_back({true, R, t, newRowTexts[t]});
            taken[t] = true;
            ++keptCount;
            break;
        }
    }
    // A row without a task gets an entry too, with empty text, so rows always ends up with three.
    for (int t = 0; t < kRows; ++t)
        if (!taken[t]) rows.push_back({false, -1, t, newRowTexts[t]});
}

void CConvertTask::doudong(engine::Node*) {
    playEffect(kLanded);
    runAction(CCShake::createWithStrength(0.2f, 5, 5));
    ++stampsLanded;
    // With 4 pips filled before the run and three stamps, n is 5, 6 and 7: pips 4 and 5 fill,
    // update empties the row, and then pip 0 fills for the next rank.
    const int n = filledPips + stampsLanded;
    const int pip = n <= kPips ? n - 1 : n - kPips - 1;  // past six: a pip of the next rank
    if (auto* sprite = dynamic_cast<engine::Sprite*>(childByTag(kTagFirstPip + pip)))
        sprite->setTexture(filledPipPicture.get());
    if (stampsLanded == stampCount) scheduleOnce(&CConvertTask::setLevel, 0.01f);
}

void CConvertTask::update(float) {
    // At most 5 pips are filled at the start and at most 3 stamps land, so the sum reaches six no
    // more than once in a run.
    if (rankUpShown || filledPips + stampsLanded != kPips) return;
    // The new rank comes from the count at the sixth pip: 16 - 4 + 6 = 18 gives rank 4. From 64 it
    // is 66, still rank 11, so shownRank equals startRank and the exit skips the rank-up dialog.
    rankUpShown = true;
    // The sixth pip: the count reached the next multiple of six. Past the top rank it stays.
    shownRank = rankForTasksDone(tasksDoneAtStart - filledPips + kPips);
    if (auto* label = dynamic_cast<engine::Label*>(childByTag(kTagRank)))
        label->setString(text(child(child(saveRoot, "PASESCENE"), "LEVEL")) + itostring(shownRank));
    // Needed again here, since a rise from 9 to 10 gives the label its second digit.
    makeRoomForRank();
    for (int i = 0; i < kPips; ++i)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(childByTag(kTagFirstPip + i)))
            sprite->setTexture(emptyPipPicture.get());
}

void CConvertTask::makeRoomForRank() {
    if (shownRank < 10) return;
    // The pips stand just after a one-digit rank; each further digit pushes them right by its
    // width, so they keep the gap a one-digit rank leaves instead of covering the label.
    const float room =
        widthPastOneDigit(text(child(child(saveRoot, "PASESCENE"), "LEVEL")), shownRank, "", kRankSize);
    // Counted from the fixed start and not from where the pips stand, so a second call does not
    // add the shift twice.
    const float start = kPipsX * VisibleRect::getVisibleRect().size.width + room;
    const float step = pipStep();
    for (int i = 0; i < kPips; ++i)
        if (engine::Node* pip = childByTag(kTagFirstPip + i))
            pip->setPosition(start + i * step * kPipSpacing, pip->position().y);
}

float CConvertTask::pipStep() const {
    // A picture 40.6 wide gives 40, which puts the pips 40 * 1.2 = 48 points apart.
    return emptyPipPicture ? static_cast<float>(static_cast<int>(emptyPipPicture->contentSize().width)) : 0;
}

void CConvertTask::setLevel(float) {
    unschedule(&CConvertTask::setLevel);
    // Label and stamp of a row fade together, and each further row waits a second more: three rows
    // fade from 0, 1 and 2 s, so the last stamp is gone after about 2.5 s.
    float k = 0;
    for (int r : stampedRows) {
        for (engine::Node* node : {childByTag(kTagRowLabel + r), childByTag(kTagFirstStamp + r)}) {
            if (!node) continue;
            node->runAction(
                engine::Sequence::create({engine::DelayTime::create(k), engine::FadeOut::create(kRowFade),
                                          engine::CallFuncN::create(this, &CConvertTask::xiaoshi3)}));
        }
        k += 1;
    }
}

void CConvertTask::xiaoshi3(engine::Node* node) {
    // Read before the removal, after which the node may no longer exist.
    const int tag = node->tag();
    node->removeFromParentAndCleanup(true);
    if (tag == kTagFirstStamp + lastStampRow) startSlides();
}

void CConvertTask::startSlides() {
    if (slidesStarted_) return;
    slidesStarted_ = true;
    // The old labels make way for ones with the text after the run. They have to go first: the new
    // labels all carry tag 30, which is also old row 0's, so a later removal by tag could hit a
    // new one.
    for (int r : keptRows) removeChildByTag(kTagRowLabel + r, true);
    // Without a kept task no arrival would be counted, so the next step is started directly.
    if (keptCount == 0) {
        slideIn();
        return;
    }
    int j = 0;
    for (const TASKId& row : rows) {
        if (!row.kept) continue;
        engine::Label* label =
            addLabel(this, row.text, 32, {0, 0.5f}, textPosition(row.oldRow), 2, kTagRowLabel);
        // A label that could not be made counts as arrived at once; otherwise keptSlidesDone would
        // never reach keptCount and the exit would stay hidden.
        if (label)
            label->runAction(slide(kSlideGap * j, textPosition(row.newRow),
                                   engine::CallFuncN::create(this, &CConvertTask::yidong)));
        else
            yidong(nullptr);
        ++j;
    }
}

void CConvertTask::yidong(engine::Node*) {
    if (++keptSlidesDone == keptCount) slideIn();
}

void CConvertTask::slideIn() {
    const float w = VisibleRect::getVisibleRect().size.width;
    int j = 0;
    for (const TASKId& row : rows) {
        if (row.kept) continue;
        // Played once for each new row as the loop runs, without the row's own slide delay.
        playEffect(kSlideIn);
        const engine::Vec2 to = textPosition(row.newRow);
        if (engine::Label* label =
                addLabel(this, row.text, 32, {0, 0.5f}, {0.773f * w, to.y}, 2, kTagRowLabel))
            label->runAction(slide(kSlideInGap * j, to, nullptr));
        ++j;
    }
    // The exit shows as soon as the last slides are under way, without waiting for them to end.
    if (exitItem) exitItem->setVisible(true);
    if (exitCaption) exitCaption->setVisible(true);
}

void CConvertTask::menuExitCallback(engine::Ref*) {
    if (leaving_) return;
    leaving_ = true;
    engine::Director::instance().pause();
    // Fetched now because the dialog has no parent once it is removed below.
    engine::Node* parent = this->parent();
    if (shownRank > startRank) {
        if (!parent) return;
        removeFromParentAndCleanup(true);
        CCongrats* congrats = CCongrats::create();
        if (!congrats) return;
        const engine::Size visible = VisibleRect::getVisibleRect().size;
        congrats->setPosition(visible.width / 2, visible.height / 2);
        // The documents, rank, distance and coins all have to be in place before initDialog builds
        // from them.
        congrats->loadXMLrootelement(documents);
        congrats->CurrentLevel(shownRank);
        congrats->getCurrentData(distance, coins);
        parent->addChild(congrats, kNextLayerZ);
        congrats->initDialog();
        return;
    }
    switchToMenuMusicWithClick(*application);
    if (!parent) return;
    removeFromParentAndCleanup(true);
    // Under a parent that is not a GameMain the dialog closes and no results layer opens.
    if (auto* run = dynamic_cast<GameMain*>(parent)) run->openResultsLayer(distance, coins);
}

void CConvertTask::playEffect(const char* file) const {
    if (application->effectsOn) engine::AudioEngine::instance().playEffect(file);
}
