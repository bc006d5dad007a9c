// The banner announcing a completed task: it slides down from above the top edge, stays a moment
// and slides back up, then removes itself. The run shows one per completed task; the coin shop uses
// it for its credits.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class TaskCompleLevel : public engine::LayerColor {
public:
    /// A new autoreleased banner; null when it cannot be initialised.
    static TaskCompleLevel* create();
    ~TaskCompleLevel() override;

    /// Fully transparent, the size of the visible area, placed by its centre 100 points above it.
    bool init() override;

    /// Builds the picture and the text and starts the slide; add the banner to a parent afterwards.
    void initDialog(const std::string& text);

    /// The end of the slide: takes the banner and its children off the screen.
    void callback();
};
