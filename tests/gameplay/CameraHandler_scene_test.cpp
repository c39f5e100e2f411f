// The camera fitter: vertical field of view for a kept horizontal one, the 4:3 extra, the shake's decay.
#include <gtest/gtest.h>

#include "gameplay/CameraHandler.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/SceneFixture.h"

using namespace platform;
using Snake::CameraHandler;

// Checks the camera's field of view as plain maths, then on a live camera whose screen changes
// shape, and lastly its shake. The scene test is one long sequence, so each check starts from the
// state that the steps before it left.
TEST(CameraHandlerMaths, VerticalFieldOfViewForPortraitAndFourThree) {
    // Twice the arctangent of tan(46) / aspect: 1.0355 / 0.5625 is 1.841, which gives about 123
    // degrees.
    EXPECT_NEAR(CameraHandler::CalcVertivalFOV(92, 9.f / 16.f), 123.1f, 0.2f);
    EXPECT_NEAR(CameraHandler::CalcVertivalFOV(92, 4.f / 3.f), 75.7f, 0.1f);
    EXPECT_NEAR(CameraHandler::CalcVertivalFOV(60, 1), 60, 1e-3f);
}

class CameraHandlerScene : public testsupport::SceneFixture {};

TEST_F(CameraHandlerScene, ResizeRefitsAndTheFourThreeExtraAndShakeSettle) {
    Screen::SetSize(540, 960);
    GameObject* go = GameObject::Create("Camera");
    go->SetActive(false);
    auto* cam = go->AddComponent<Camera>();
    auto* h = go->AddComponent<CameraHandler>();
    go->SetActive(true);
    EXPECT_EQ(CameraHandler::I, h);
    Step();
    EXPECT_NEAR(cam->fieldOfView(), CameraHandler::CalcVertivalFOV(92, 540.f / 960.f), 0.05f);
    h->Fix43Screen();
    const float portrait = CameraHandler::CalcVertivalFOV(92, 540.f / 960.f);
    Step(60); // the extra moves at 20 degrees per second at most
    EXPECT_GT(portrait - cam->fieldOfView(), 10.f);
    EXPECT_LE(portrait - cam->fieldOfView(), 20.5f);
    // The whole change is about 47 degrees, at least 2.4 s at 20 degrees per second; 300 frames
    // give it 5 s.
    Step(240);
    EXPECT_NEAR(cam->fieldOfView(), 75.7f, 0.2f);
    h->Shake(1);
    Step();
    EXPECT_GT(glm::length(h->m_shake), 0.f);
    EXPECT_LE(glm::length(h->m_shake), 0.45f);
    Step(20);
    // Exactly zero: the shake has to end, not just become small.
    EXPECT_EQ(h->m_shake, Vector3(0));
    go->SetActive(false);
    EXPECT_EQ(CameraHandler::I, nullptr);
}
