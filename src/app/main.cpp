// The executable: read the command line, apply what it sets, run the session.
#include <cstdio>

#include "app/LaunchOptions.h"
#include "app/LaunchSettings.h"
#include "app/Session.h"
#include "platform/core/SessionState.h"

int main(int argc, char** argv) {
    platform::SessionState session; // the folders, stores and clients every engine of this run shares
    app::LaunchParse launch = app::ParseLaunchOptions(argc, argv);
    if (!launch.options) {
        if (!launch.error.empty()) std::fprintf(stderr, "vorlix: %s\n", launch.error.c_str());
        return launch.exitCode;
    }
    app::ApplyLaunchSettings(*launch.options);
    return app::RunSession(*launch.options);
}
