/*
 * Keeps one copy of the director's visible area, so a later change of view goes unseen until the
 * cache is emptied.
 */
#include "shell/VisibleRect.h"

#include "engine/core/Director.h"

engine::Rect VisibleRect::s_visibleRect;

void VisibleRect::lazyInit() {
    // A zero size means empty.
    if (s_visibleRect.size.width != 0 || s_visibleRect.size.height != 0) return;
    engine::Director& director = engine::Director::instance();
    s_visibleRect.origin = director.visibleOrigin();
    s_visibleRect.size = director.visibleSize();
}

engine::Rect VisibleRect::getVisibleRect() {
    lazyInit();
    return s_visibleRect;
}

void VisibleRect::resetForTests() { s_visibleRect = engine::Rect(); }
