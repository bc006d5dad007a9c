// One finger on the screen, in design points with the origin at the bottom left.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    explicit Touch(int id = 0) : id_(id) {}
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    /// Sets the point; the first call also sets the start point.
    void setLocation(Vec2 p) {
        previous_ = started_ ? location_ : p;
        location_ = p;
        if (!started_) start_ = p, started_ = true;
    }

private:
    int id_;
    bool started_ = false;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
