#include "engine/core/Application.h"

#include <stdexcept>

namespace engine {

namespace {
Application* gApplication = nullptr;
}  // namespace

Application::Application() {
    if (gApplication) throw std::logic_error("engine: a second Application while one exists");
    gApplication = this;
}

Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::sharedApplication() {
    return gApplication;
}

bool Application::run() {
    if (!launched_) {
        // Set first: a launch that fails must not be retried by a host that calls run() again.
        launched_ = true;
        launchResult_ = applicationDidFinishLaunching();
    }
    return launchResult_;
}

}  // namespace engine
