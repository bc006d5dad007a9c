// The desktop host's entry point: reads the options, then runs the game in a window or headless.
#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "HostOptions.h"
#include "engine/resources/FileUtils.h"
#include "shell/AppDelegate.h"
#include "shell/JavaBridge.h"
#include "shell/LoadingScene.h"

namespace {

// Headless runs stay off the network: when and what the publisher's server answers would change
// their frames. Nothing can listen on port 0, so the request fails at once, on this machine.
constexpr const char* kOfflineSettingsUrl = "http://127.0.0.1:0/gamesetting/dovrakel/config.txt";

// The desktop plays the Java host's part: its CreateFile reports the writable folder.
class DesktopApp : public AppDelegate {
public:
    bool applicationDidFinishLaunching() override {
        GetRource(engine::FileUtils::instance().writablePath());
        return AppDelegate::applicationDidFinishLaunching();
    }
};

}  // namespace

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "dovrakel: %s\n%s", error.c_str(), host::hostUsage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", host::hostUsage(argv[0]).c_str());
        return 0;
    }
    if (options.headless) setRemoteSettingsUrl(kOfflineSettingsUrl);
    DesktopApp app;
    host::DesktopHost desktop(std::move(options));
    const int status = desktop.run(app);
    // Whatever is still pending is written while the host holds the data folder's lock, not
    // later by the app's destructor, when the lock is gone and another host may have started.
    app.writeBeforeExit();
    return status;
}
