// Targeted touch dispatch: delegates are asked in ascending priority (among equal priorities the
// one registered last first); a delegate that claims a touch in began receives its moved, ended
// and cancelled; a swallowing claimer hides the touch from the delegates after it. Registrations
// and removals made during a dispatch take effect after it (a removed delegate is skipped at once).
// Every claim can be ended at once: the claimers get a cancel and the touches go to nobody after.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Touch.h"

namespace engine {

class TouchDelegate {
public:
    virtual ~TouchDelegate();
    virtual bool touchBegan(Touch* touch) {
        (void)touch;
        return false;
    }
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    /// Priority of a registered delegate (for tests); 0 when not registered.
    int priorityOf(const TouchDelegate* delegate) const;
    void setPriority(TouchDelegate* delegate, int priority);
    void dispatch(TouchPhase phase, Touch* touch);
    /// Ends every claim held now: each claimer receives touchCancelled for each touch it holds,
    /// and the later phases of those touches reach nobody. A claim made by a touchBegan that is
    /// running when this is called is cancelled too, straight after that touchBegan returns.
    /// Touches that begin afterwards are dispatched as usual.
    void cancelClaimedTouches();
    std::size_t delegateCount() const;

private:
    struct Handler {
        TouchDelegate* delegate;
        Ref* ref;  ///< the delegate as a Ref when it is one: retained while registered
        int priority;
        bool swallows;
        std::uint64_t order;
        bool dead;
        std::vector<Touch*> claimed;
    };
    void insert(Handler handler);
    void releaseHandler(Handler& handler);
    void applyPending();
    /// Takes the claims of one handler of `list` and cancels them for its delegate.
    void cancelClaims(std::vector<Handler>& list, std::size_t index);

    std::vector<Handler> handlers_;
    std::vector<Handler> pendingAdds_;
    std::uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    std::uint64_t cancelRounds_ = 0;  ///< counts cancelClaimedTouches calls
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
};

/// Hands the back key to every registered delegate, in registration order.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    void dispatchBack();
    void clear();

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* ref;
        bool dead;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    int dispatching_ = 0;
};

}  // namespace engine
