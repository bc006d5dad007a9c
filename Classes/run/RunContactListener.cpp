/*
 * Box2D's begin and end callbacks maintain one list of fixture pairs, where removing a pair leaves
 * the others in order.
 */
#include "run/RunContactListener.h"

#include <box2d/box2d.h>

#include <algorithm>

void MyContactListener::BeginContact(b2Contact* contact) {
    contacts.push_back({contact->GetFixtureA(), contact->GetFixtureB()});
}

void MyContactListener::EndContact(b2Contact* contact) {
    const Mycontact pair{contact->GetFixtureA(), contact->GetFixtureB()};
    // Box2D also reports an end when a touching body is destroyed, so destroying one while walking
    // contacts invalidates iterators.
    auto it = std::find(contacts.begin(), contacts.end(), pair);
    if (it != contacts.end()) contacts.erase(it);
}
