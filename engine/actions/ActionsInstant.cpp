/*
 * Runs a stored function when the action updates, either bare or with the target node as its
 * argument. An empty function makes init() fail, and nothing is called once target_ has been
 * cleared.
 */
#include "engine/actions/ActionsInstant.h"

#include <utility>

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createObject<CallFunc>(std::move(fn));
}

bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return static_cast<bool>(fn_);
}

bool CallFunc::init(Ref* retained, std::function<void()> fn) {
    // Checked first, so a failed init() never takes hold of the retained object.
    if (!init(std::move(fn))) return false;
    retained_ = retained;
    return true;
}

void CallFunc::update(float) {
    if (target_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createObject<CallFuncN>(std::move(fn));
}

bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return static_cast<bool>(fn_);
}

bool CallFuncN::init(Ref* retained, std::function<void(Node*)> fn) {
    if (!init(std::move(fn))) return false;
    retained_ = retained;
    return true;
}

void CallFuncN::update(float) {
    if (target_) fn_(target_);
}

}  // namespace engine
