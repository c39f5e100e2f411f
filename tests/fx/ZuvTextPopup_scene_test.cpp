// Floating texts: fade timing, reuse when all are busy, rising speed.
#include <gtest/gtest.h>

#include "fx/ZuvTextPopupHandler.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "support/SceneFixture.h"

using namespace platform;
using Zuv::ZuvTextPopup;
using Zuv::ZuvTextPopupHandler;

// Shows floating texts from a pool of two popups and checks their fade, their rise and what
// happens when the pool runs out. SetUp gives each popup a child label and wakes the handler,
// which leaves the popups hidden. Each test then calls ShowText and steps the frames by hand.
class PopupScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject* go = GameObject::Create("Popups");
        go->SetActive(false);
        handler = go->AddComponent<ZuvTextPopupHandler>();
        // Only two, so a third text shown while both are busy has to take one over.
        for (int i = 0; i < 2; ++i) {
            GameObject* p = GameObject::Create("Popup", &go->transform());
            auto* popup = p->AddComponent<ZuvTextPopup>();
            GameObject::Create("Text", &p->transform())->AddComponent<Label>();
            handler->m_texts.emplace_back(popup);
        }
        go->SetActive(true);
        Step();
    }
    ZuvTextPopupHandler* handler = nullptr;
};

TEST_F(PopupScene, OpaqueForHalfASecondThenFadesAndFreesItselfAtOneSecond) {
    for (auto& t : handler->m_texts)
        EXPECT_FALSE(t->gameObject().activeSelf());
    ZuvTextPopup* p = handler->ShowText({0, 1, 5}, "+3", Color::Black(), 0);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->m_text);
    EXPECT_EQ(p->m_text->text(), "+3");
    Step(29); // just under half a second
    EXPECT_GT(p->m_text->color().a, 0.95f);
    EXPECT_FLOAT_EQ(p->transform().localScale().x, 1.f);
    // 44 frames in all, about 0.73 s: an even fade over the second half would leave alpha near
    // 0.53.
    Step(15);
    EXPECT_LT(p->m_text->color().a, 0.6f);
    EXPECT_TRUE(p->gameObject().activeSelf());
    // 64 frames, about 1.07 s, so the popup's one second is over.
    Step(20);
    EXPECT_FALSE(p->gameObject().activeSelf());
    // Speed 0 fades in place.
    EXPECT_FLOAT_EQ(p->transform().position().y, 1.f);
}

TEST_F(PopupScene, RisesWithItsSpeedAndReusesTheFirstWhenAllAreBusy) {
    ZuvTextPopup* a = handler->ShowText({0, 0, 0}, "a", Color::White(), 2);
    ZuvTextPopup* b = handler->ShowText({0, 0, 0}, "b", Color::White(), 0);
    EXPECT_NE(a, b);
    Step(10);
    EXPECT_GT(a->transform().position().y, 0.5f);
    ZuvTextPopup* c = handler->ShowText({3, 4, 5}, "c", Color::White(), 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->transform().position(), Vector3(3, 4, 5));
    // No frame has passed since ShowText, so an exact zero shows that the reused popup starts its
    // life again.
    EXPECT_FLOAT_EQ(c->m_stateTimer, 0.f);
    EXPECT_EQ(c->m_text->text(), "c");
}
