// A headless engine in a session of its own (data folder, preferences, random sources, device and
// service clients all fresh), stepped frame by frame.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SessionState.h"
#include "platform/host/HeadlessHost.h"

namespace testsupport {

// A fresh folder under the system temp dir, removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Step(int frames = 1) { host->Step(frames); }

    TempDir dataDir;
    platform::SessionState session; // ends before its folder goes
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HeadlessHost> host;
};

} // namespace testsupport
