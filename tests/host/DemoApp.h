// A small engine demo the desktop host's tests run in process: a sea-coloured layer, the package's
// demo pictures and sheet frames, a caption and one button. It says what reached it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Application.h"

namespace host_tests {

class DemoApp : public engine::Application {
public:
    /// Where the button sits, in design points (it is 260 x 90).
    static constexpr float kButtonX = 640;
    static constexpr float kButtonY = 150;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// Prints "demo: <line>" and keeps the line.
    void say(const std::string& line);
    /// What the demo said, in order: "button pressed", "background", "foreground", "back".
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace host_tests
