// The process's one application: registered while it lives, launched once however often a host
// calls run().
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts how often the launch hook is called and answers it with a preset result, so the tests can
// tell a real launch from a remembered one. Constructing an instance registers it and destroying
// it frees the place, which is why the tests control lifetimes with scopes.
class CountingApp : public engine::Application {
public:
    explicit CountingApp(bool launches = true) : launches_(launches) {}
    bool applicationDidFinishLaunching() override {
        ++launchCalls;
        return launches_;
    }
    int launchCalls = 0;

private:
    bool launches_;
};

TEST(Application, IsRegisteredOnlyWhileItLivesAndAloneInTheProcess) {
    EXPECT_EQ(engine::Application::sharedApplication(), nullptr);
    {
        CountingApp app;
        EXPECT_EQ(engine::Application::sharedApplication(), &app);
        // The exception leaves the constructor, so no destructor of CountingApp runs for the
        // second object.
        EXPECT_THROW(CountingApp second, std::logic_error);
        EXPECT_EQ(engine::Application::sharedApplication(), &app)
            << "the refused one must not unregister the first";
    }
    EXPECT_EQ(engine::Application::sharedApplication(), nullptr);
    CountingApp next;
    EXPECT_EQ(engine::Application::sharedApplication(), &next);
}

TEST(Application, RunLaunchesOnceAndKeepsTheFirstAnswer) {
    for (bool launches : {true, false}) {
        // Declared inside the loop so that the first instance is gone before the second is
        // constructed; two at once would throw.
        CountingApp app(launches);
        EXPECT_FALSE(app.hasLaunched());
        EXPECT_EQ(app.run(), launches);
        EXPECT_EQ(app.run(), launches);
        EXPECT_EQ(app.launchCalls, 1);
        EXPECT_TRUE(app.hasLaunched());
    }
}

}  // namespace
