#include "app/StartupChecks.h"

#include <cstdio>

#include "content/RingRecipes.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/storage/DataFolder.h"

namespace scenes {

namespace {
// From this level index on the difficulty no longer changes, so the levels below it cover every list of
// candidates the generator will ever draw from.
constexpr int LAST_NEW_DIFFICULTY = 165;
} // namespace

int CheckEssentialContent() {
    // Templates are read from prototypes, which need an engine of their own here.
    const bool quiet = !platform::Log::IsEnabled();
    platform::Engine engine;
    auto* res = platform::GameObject::Create("CatalogueCheck")->AddComponent<Snake::SDObstacleResources>();
    std::string why;
    if (!content::RingRecipes::InstallFromAssets(*res, &why)) {
        std::fprintf(stderr, "vorlix: %s\n", why.c_str());
        return 1;
    }
    // The generator's own guards say what the catalogue lacks; their log lines stay quiet here.
    platform::Log::SetEnabled(false);
    for (int id = 0; id <= LAST_NEW_DIFFICULTY; ++id) {
        if (Snake::SDLevelEntity::BuildLevel(id, *res, &why)) continue;
        platform::Log::SetEnabled(!quiet);
        std::fprintf(stderr, "vorlix: obstacle catalogue: %s\n", why.c_str());
        return 1;
    }
    platform::Log::SetEnabled(!quiet);
    return 0;
}

int OpenDataFolder(bool ephemeral) {
    std::string why;
    if (ephemeral) {
        if (!platform::DataFolder::UseEphemeral(&why)) {
            std::fprintf(stderr, "vorlix: %s\n", why.c_str());
            return 1;
        }
        platform::Notice::Say("playing without saving: nothing of this session is kept");
    }
    switch (platform::DataFolder::Open(&why)) {
    case platform::DataFolder::Status::Ready:
        return 0;
    case platform::DataFolder::Status::Locked:
        std::fprintf(stderr, "vorlix: %s\n", why.c_str());
        return 1;
    case platform::DataFolder::Status::Unusable:
        std::fprintf(stderr, "vorlix: %s (--ephemeral plays without saving)\n", why.c_str());
        return 1;
    }
    return 1;
}

} // namespace scenes
