// Install attribution: started once per run, an install event once per data folder and a launch event
// per run in the analytics log, and the developer key written nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/AttributionLocal.h"
#include "platform/storage/Prefs.h"
#include "services/ZuvAttribution.h"
#include "support/SceneFixture.h"

using namespace platform;
using Zuv::ZuvAttribution;

namespace {

// Runs the attribution start-up against a log file in the fixture's data folder and judges it by
// reading that file back. NextRun resets the singletons and the log but leaves the folder alone,
// so the next Initialize meets what the earlier run left there. Events checks the source and app
// id on every line and returns the event names in file order.
class AttributionTest : public testsupport::SceneFixture {
protected:
    // The next start of the game on the same data folder.
    void NextRun() {
        Zuv::ResetAllSingletons();
        AnalyticsLog::Reset();
    }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(dataDir.File(AnalyticsLog::FILE_NAME));
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            EXPECT_EQ(j["source"], "attribution");
            EXPECT_EQ(j["params"]["app_id"], Zuv::Info::APP_ID);
            out.push_back(j["event"]);
        }
        return out;
    }
};

TEST_F(AttributionTest, InstallOncePerDataFolderAndOneLaunchPerRun) {
    // The length check also gives the search at the end its meaning, as an empty key would be
    // found at position 0 of any file.
    EXPECT_EQ(std::string(Zuv::Info::AttributionKey::KEY).size(), 22u);
    ZuvAttribution::Initialize();
    // A repeated start in the same run must add nothing to the log.
    ZuvAttribution::Initialize();
    EXPECT_TRUE(ZuvAttribution::IsInitialized());
    EXPECT_EQ(Events(), (std::vector<std::string>{"install", "launch"}));
    auto& client = dynamic_cast<AttributionLocal&>(Attribution::Get());
    EXPECT_TRUE(client.started());
    EXPECT_EQ(client.callbackObject(), ZuvAttribution::CALLBACK_OBJECT);

    NextRun();
    ZuvAttribution::Initialize();
    EXPECT_EQ(Events(), (std::vector<std::string>{"install", "launch", "launch"}));

    // Prefs is closed first, then every entry directly in the folder, log included, is searched
    // byte by byte.
    Prefs::Close();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(Zuv::Info::AttributionKey::KEY), std::string::npos) << entry.path();
    }
}

TEST_F(AttributionTest, AClientWithoutKeyOrAppIdReportsNothingAndTheGameGoesOn) {
    struct Case {
        const char *setKey, *startKey, *appId;
    };
    // In turn: no key set, a start key that differs from the one set, and no app id.
    for (const Case& c :
         {Case{"", "", "com.zuv.vorlix"}, Case{"k", "other", "com.zuv.vorlix"}, Case{"k", "k", ""}}) {
        AttributionLocal client;
        client.SetDevKey(c.setKey);
        client.SetAppId(c.appId);
        client.Start(c.startKey, "receiver");
        EXPECT_FALSE(client.started()) << c.setKey << "/" << c.startKey << "/" << c.appId;
    }
    // Not even an empty log may be created.
    EXPECT_FALSE(std::filesystem::exists(dataDir.File(AnalyticsLog::FILE_NAME)));
}

} // namespace
