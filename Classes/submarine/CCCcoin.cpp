/*
 * Builds an autoreleased coin sprite, deleting it by hand if its frame cannot be set.
 */
#include "submarine/CCCcoin.h"

CCCcoin* CCCcoin::initSefCoin(const std::string& frameName, int kind) {
    (void)kind;
    auto* coin = new CCCcoin();
    if (!coin->initWithSpriteFrameName(frameName)) {
        delete coin;
        return nullptr;
    }
    coin->autorelease();
    coin->isCollected = false;
    return coin;
}
