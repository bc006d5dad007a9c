// The desktop host's entry point: reads the options, then runs the game in a window or headless.
#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "HostOptions.h"
#include "shell/AppDelegate.h"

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
    AppDelegate app;
    host::DesktopHost desktop(std::move(options));
    return desktop.run(app);
}
