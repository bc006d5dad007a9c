// The visible region of the design area, cached on first use; every layout is written as
// fractions of its width and height.
#pragma once

#include "engine/core/Geometry.h"

class VisibleRect {
public:
    VisibleRect() = delete;
    static engine::Rect getVisibleRect();
    /// Fills the cache from the view the first time (while the cache is empty).
    static void lazyInit();
    /// Empties the cache (tests).
    static void resetForTests();

private:
    static engine::Rect s_visibleRect;
};
