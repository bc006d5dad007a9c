// The task settlement shown after a run in which a task was completed: the rank before the run
// with its six pips and the tasks current before the run; a stamp drops on each task done in the
// run and fills a pip, the done rows fade, the tasks still current slide up and the new ones slide
// in. Its exit leads to the rank-up dialog when the shown rank rose, else to the results layer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "run/RunHandOver.h"
#include "shell/ModalDialogLayer.h"
#include "shell/SaveStore.h"

class AppDelegate;
namespace engine {
class Label;
class MenuItemImage;
class Ref;
}  // namespace engine

/// One row of the task list after the run.
struct TASKId {
    bool kept = false;  ///< current before the run and still; false: it became current now
    int oldRow = -1;    ///< the row (0..2) a kept task held before the run; -1 for a new task
    int newRow = 0;     ///< the row (0..2) after the run
    std::string text;   ///< the row text after the run
};

class CConvertTask : public ModalDialogLayer, public RunHandOver {
public:
    /// A new autoreleased dialog; null without the application object.
    static CConvertTask* create();
    /// White at 100 of 255 over the visible area, positioned by its centre.
    bool init() override;
    /// Drops the held pip and stamp pictures from the texture cache.
    ~CConvertTask() override;

    /// The rank held with `tasksDone` completed tasks: one more every six, at most 11 (reached
    /// with the 60th); counts past 60 change nothing.
    static int rankForTasksDone(int tasksDone);

    // The hand-over, called once each before initDialog, with loadXMLrootelement and
    // getCurrentData (RunHandOver); the lists are appended.
    void setTask2(const std::vector<savestore::Element*>& elements);
    void setTask3(const std::vector<bool>& flags);
    void setCurrentLevel(int tasksDone);
    void setTaskID(const std::vector<int>& ids);
    /// Builds the dialog from the hand-over and the save document and starts the stamps.
    void initDialog();
    /// The decoded progress counter of a task type, "" for a type without one.
    std::string TotalData(int taskId) const;

    /// A stamp landed: sound, shake, one more pip; after the last one the fade follows.
    void doudong(engine::Node* stamp);
    /// A label or stamp finished fading; after the last stamp the kept tasks slide up.
    void xiaoshi3(engine::Node* node);
    /// A kept task arrived in its new row; after the last one the new tasks slide in.
    void yidong(engine::Node* label);
    /// 0.01 s after the last landing, once: the done rows fade out one after the other.
    void setLevel(float dt);
    /// Raises the shown rank once the pips reach six.
    void update(float dt) override;
    /// The exit: pauses the director and opens the rank-up dialog or the results layer.
    void menuExitCallback(engine::Ref* sender);

    engine::Menu* exitMenu = nullptr;                  ///< holds the exit button
    savestore::Element* saveRoot = nullptr;            ///< root of documents[0]
    bool rankUpShown = false;                          ///< the pips reached six (set once)
    int stampCount = 0;                                ///< rows stamped
    int keptCount = 0;                                 ///< entries of rows that are kept
    int keptSlidesDone = 0;                            ///< kept tasks that finished their slide
    int stampsLanded = 0;                              ///< stamps that have landed
    int lastStampRow = 0;                              ///< old row of the last stamp placed
    std::array<int, 3> newTaskIds = {};                ///< task type by new row (0 for a row without one)
    std::vector<int> oldTaskIds;                       ///< task types before the run, by old row
    std::vector<int> stampedRows;                      ///< old rows done in this run, ascending
    std::vector<int> keptRows;                         ///< old rows still current, ascending
    std::array<std::string, 3> newRowTexts;            ///< row text by new row; empty without a task
    std::vector<savestore::Element*> oldTaskElements;  ///< the tasks current before the run
    std::vector<bool> doneThisRun;                     ///< per old row: completed in this run
    int tasksDoneAtStart = 0;                          ///< TotalDianshu as loaded at the run's start
    int startRank = 1;                                 ///< the rank before the run
    int filledPips = 0;                                ///< tasksDoneAtStart modulo 6
    std::vector<TASKId> rows;                          ///< the three rows after the run
    engine::RefPtr<engine::Texture2D> emptyPipPicture, filledPipPicture, stampPicture;
    AppDelegate* application = nullptr;
    float markerHalfWidth = 0, markerHalfHeight = 0;  ///< of the first row marker
    int shownRank = 1;                                ///< the rank on display
    engine::MenuItemImage* exitItem = nullptr;
    engine::Label* exitCaption = nullptr;

private:
    /// Where row r's marker and text stand.
    engine::Vec2 markerPosition(int row) const;
    engine::Vec2 textPosition(int row) const;
    /// Walks the save file's task list for the tasks current now (steps of the building).
    void readTasksAfterRun();
    /// Sorts the old rows into stamped and kept and lays out the three rows after the run.
    void matchRows();
    /// After the fade (or at once when nothing was stamped): the kept tasks slide up.
    void startSlides();
    /// The new tasks slide in from the right, and the exit shows.
    void slideIn();
    /// The number of old rows: the hand-over's lists, at most three.
    int oldRowCount() const;
    bool isDoneThisRun(int oldRow) const;
    /// Moves the pips right of a rank of two digits, so the rank label reads in full.
    void makeRoomForRank();
    /// The empty pip's width cut to whole points; the pips stand 1.2 of it apart.
    float pipStep() const;
    void playEffect(const char* file) const;

    std::array<savestore::Element*, 3> newTaskElements_ = {};  // the task of each new row, if any
    bool slidesStarted_ = false;
    bool leaving_ = false;
};
