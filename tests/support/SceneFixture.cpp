#include "support/SceneFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/Singleton.h"
#include "platform/device/Device.h"
#include "platform/sdk/HouseAdsNetwork.h"
#include "platform/storage/Paths.h"

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vorlix-test-XXXXXX").string();
    m_path = ::mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
}

TempDir::~TempDir() {
    std::error_code ec;
    if (m_path != "/tmp") std::filesystem::remove_all(m_path, ec);
}

void SceneFixture::SetUp() {
    platform::Paths::SetPersistentDataPath(dataDir.path());
    // Tests read the English texts whatever the developer's locale is.
    platform::Device::Get().SetPreferredLanguages({"en-US"});
    // Adverts load on the wall clock from another thread, so whether one is ready after N frames
    // depends on the machine's speed; scenes play without them unless a test brings its own network.
    platform::HouseAdsSettings noAds;
    noAds.fillRate = 0;
    platform::HouseAdsNetwork::Configure(noAds);
    engine = std::make_unique<platform::Engine>();
    host = std::make_unique<platform::HeadlessHost>(*engine);
}

void SceneFixture::TearDown() {
    host.reset();
    engine.reset();
    Zuv::ResetAllSingletons();
}

} // namespace testsupport
