// A SceneFixture with the game's scenes registered, and the game scene loaded until its run is ready.
#pragma once
#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace testsupport {

class GameSceneFixture : public SceneFixture {
protected:
    void SetUp() override;
    // Loads the game scene and steps until its run is ready, for at most `frames` frames.
    ::testing::AssertionResult LoadGameScene(int frames = 600);
};

} // namespace testsupport
