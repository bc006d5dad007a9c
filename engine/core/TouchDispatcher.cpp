/*
 * Delivers touches to registered delegates in priority order and back-key presses to keypad
 * delegates in registration order. A delegate that accepts a touch in touchBegan() claims it, and
 * later phases go only to handlers holding that claim; a swallowing handler that takes a touch
 * hides it from those after it. Both dispatchers defer changes made from inside a callback:
 * removals are marks, additions wait in a pending list, and the end of the outermost pass applies
 * them. A claim owns a reference to its touch, and a handler owns one to its delegate if that is a
 * Ref.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"

namespace engine {

TouchDelegate::~TouchDelegate() = default;
KeypadDelegate::~KeypadDelegate() = default;

// ---------------------------------------------------------------- touches

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate || isRegistered(delegate)) return;
    // A delegate that is not a Ref is stored without a reference, so its owner must remove it
    // before destroying it.
    Handler h{delegate, dynamic_cast<Ref*>(delegate), priority, swallows, nextOrder_++, false, {}};
    if (h.ref) h.ref->retain();
    if (dispatching_)
        pendingAdds_.push_back(std::move(h));
    else
        insert(std::move(h));
}

void TouchDispatcher::insert(Handler handler) {
    // Ascending priority; among equal priorities the later registration first.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& h) {
        return h.priority > handler.priority || (h.priority == handler.priority && h.order < handler.order);
    });
    handlers_.insert(pos, std::move(handler));
}

void TouchDispatcher::releaseHandler(Handler& h) {
    for (Touch* t : h.claimed) t->release();
    h.claimed.clear();
    // The field is cleared before the release, so the same handler cannot release its delegate
    // twice.
    Ref* ref = h.ref;
    h.ref = nullptr;
    if (ref) ref->release();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto it = pendingAdds_.begin(); it != pendingAdds_.end();) {
        if (it->delegate == delegate) {
            releaseHandler(*it);
            it = pendingAdds_.erase(it);
        } else {
            ++it;
        }
    }
    for (Handler& h : handlers_)
        if (h.delegate == delegate && !h.dead) h.dead = true;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (Handler& h : handlers_) h.dead = true;
    for (Handler& h : pendingAdds_) releaseHandler(h);
    pendingAdds_.clear();
    if (!dispatching_) applyPending();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    auto live = [delegate](const Handler& h) { return h.delegate == delegate && !h.dead; };
    return std::any_of(handlers_.begin(), handlers_.end(), live) ||
           std::any_of(pendingAdds_.begin(), pendingAdds_.end(), live);
}

int TouchDispatcher::priorityOf(const TouchDelegate* delegate) const {
    // An unregistered delegate gives 0, the same answer as one registered with priority 0.
    for (const auto* list : {&handlers_, &pendingAdds_})
        for (const Handler& h : *list)
            if (h.delegate == delegate && !h.dead) return h.priority;
    return 0;
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    for (Handler& h : pendingAdds_)
        if (h.delegate == delegate) h.priority = priority;
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler& h) { return h.delegate == delegate && !h.dead; });
    if (it == handlers_.end() || it->priority == priority) return;
    if (dispatching_) {
        // Re-register after the dispatch, keeping the claims.
        Handler moved = *it;
        // The copy now owns the claims and the delegate's reference. The old entry is emptied of
        // both, or releaseHandler() would drop them a second time when applyPending() erases it.
        it->dead = true;
        it->claimed.clear();
        it->ref = nullptr;
        moved.priority = priority;
        pendingAdds_.push_back(std::move(moved));
        return;
    }
    Handler moved = std::move(*it);
    handlers_.erase(it);
    // The order number is kept, so among equal priorities the handler ranks by when it was
    // registered, not by when its priority changed: order 3 moved to a priority where order 5
    // stands goes behind it.
    moved.priority = priority;
    insert(std::move(moved));
}

std::size_t TouchDispatcher::delegateCount() const {
    std::size_t n = pendingAdds_.size();
    for (const Handler& h : handlers_) n += h.dead ? 0 : 1;
    return n;
}

void TouchDispatcher::applyPending() {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        if (it->dead) {
            releaseHandler(*it);
            it = handlers_.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Handler> adds;
    adds.swap(pendingAdds_);
    for (Handler& h : adds) insert(std::move(h));
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch* touch) {
    if (!touch) return;
    // Ending a claim below may drop the last other reference while the callback still needs the
    // touch.
    RefGuard touchGuard(touch);
    ++dispatching_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        // Handlers are only marked during a dispatch, never moved.
        Handler& h = handlers_[i];
        if (h.dead) continue;
        RefGuard guard(h.ref);
        TouchDelegate* d = h.delegate;
        if (phase == TouchPhase::Began) {
            // A cancelClaimedTouches() called from inside touchBegan() cannot see this touch,
            // which is not in claimed yet; a changed round count reveals that it ran.
            const std::uint64_t rounds = cancelRounds_;
            bool claimed = d->touchBegan(touch);
            if (claimed && !h.dead) {
                if (rounds != cancelRounds_) {
                    // The claims were ended while this one was being made: it ends with them.
                    d->touchCancelled(touch);
                } else {
                    touch->retain();
                    handlers_[i].claimed.push_back(touch);
                }
            }
            // A handler removed during its own touchBegan() gets no claim, but if it returned true
            // and swallows, the touch still stops here.
            if (claimed && h.swallows) break;
            continue;
        }
        auto it = std::find(h.claimed.begin(), h.claimed.end(), touch);
        if (it == h.claimed.end()) continue;
        if (phase == TouchPhase::Moved) {
            d->touchMoved(touch);
        } else {
            // The claim is dropped before the callback, so a cancelClaimedTouches() made from it
            // does not report the same touch again.
            h.claimed.erase(it);
            touch->release();
            if (phase == TouchPhase::Ended)
                d->touchEnded(touch);
            else
                d->touchCancelled(touch);
        }
        if (h.swallows) break;
    }
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::cancelClaimedTouches() {
    ++cancelRounds_;
    ++dispatching_;
    // By index: handlers_ only gets marks while dispatching_ is raised. The pending list may lose
    // entries to a cancel handler, so it is searched again after each delegate's cancels.
    for (std::size_t i = 0; i < handlers_.size(); ++i) cancelClaims(handlers_, i);
    // Pending handlers hold claims only when setPriority() moved them there during a pass.
    // cancelClaims() empties the claims of the entry it is given, so the search moves on to the
    // next.
    auto holdsClaims = [](const Handler& h) { return !h.claimed.empty(); };
    for (auto it = std::find_if(pendingAdds_.begin(), pendingAdds_.end(), holdsClaims);
         it != pendingAdds_.end(); it = std::find_if(pendingAdds_.begin(), pendingAdds_.end(), holdsClaims))
        cancelClaims(pendingAdds_, static_cast<std::size_t>(it - pendingAdds_.begin()));
    --dispatching_;
    if (!dispatching_) applyPending();
}

void TouchDispatcher::cancelClaims(std::vector<Handler>& list, std::size_t index) {
    if (list[index].claimed.empty()) return;
    std::vector<Touch*> claimed;
    // All that is needed is taken out of the entry before the first callback, since a cancel
    // handler may grow or shrink the pending list and so move its elements.
    claimed.swap(list[index].claimed);
    RefGuard guard(list[index].ref);
    TouchDelegate* delegate = list[index].delegate;
    for (Touch* touch : claimed) {
        // Skipped once an earlier cancel removed the delegate (held above, so its address is still
        // its own); the touch's reference is dropped all the same.
        if (isRegistered(delegate)) delegate->touchCancelled(touch);
        touch->release();
    }
}

// ---------------------------------------------------------------- back key

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || isRegistered(delegate)) return;
    Entry e{delegate, dynamic_cast<Ref*>(delegate), false};
    if (e.ref) e.ref->retain();
    (dispatching_ ? pending_ : entries_).push_back(e);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->delegate == delegate) {
            if (it->ref) it->ref->release();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Entry& e : entries_)
        if (e.delegate == delegate) e.dead = true;
    if (dispatching_) return;
    // Survivors are copied with the reference they already own, so nothing is retained here; only
    // dead entries release theirs.
    std::vector<Entry> keep;
    for (Entry& e : entries_) {
        if (!e.dead) {
            keep.push_back(e);
        } else if (e.ref) {
            e.ref->release();
        }
    }
    entries_.swap(keep);
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    auto live = [delegate](const Entry& e) { return e.delegate == delegate && !e.dead; };
    return std::any_of(entries_.begin(), entries_.end(), live) ||
           std::any_of(pending_.begin(), pending_.end(), live);
}

void KeypadDispatcher::dispatchBack() {
    ++dispatching_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        RefGuard guard(entries_[i].ref);
        entries_[i].delegate->keyBackClicked();
    }
    --dispatching_;
    // A nested dispatch leaves the clean-up to the outermost one, whose loop still indexes
    // entries_.
    if (dispatching_) return;
    std::vector<Entry> keep;
    for (Entry& e : entries_) {
        if (!e.dead) {
            keep.push_back(e);
        } else if (e.ref) {
            e.ref->release();
        }
    }
    // Additions join after the survivors, so a delegate added by keyBackClicked() first hears a
    // later press.
    keep.insert(keep.end(), pending_.begin(), pending_.end());
    pending_.clear();
    entries_.swap(keep);
}

void KeypadDispatcher::clear() {
    // When called from keyBackClicked(), this also ends the dispatch loop, which then finds
    // entries_ empty.
    for (Entry& e : entries_)
        if (e.ref) e.ref->release();
    for (Entry& e : pending_)
        if (e.ref) e.ref->release();
    entries_.clear();
    pending_.clear();
}

}  // namespace engine
