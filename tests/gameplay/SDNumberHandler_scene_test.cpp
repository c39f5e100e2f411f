// The level number built from digit templates around the pipe.
#include <gtest/gtest.h>

#include "gameplay/SDNumber.h"
#include "gameplay/SDNumberHandler.h"
#include "platform/core/GameObject.h"
#include "support/SceneFixture.h"

using namespace platform;
using namespace Snake;

namespace {
// Folds an engine angle from 0..360 into -180..180, so 345.5 becomes -14.5 and can be compared
// with a roll left of centre.
float Signed(float a) {
    return a > 180 ? a - 360 : a;
}
} // namespace

class NumberScene : public testsupport::SceneFixture {
protected:
    // Builds a handler whose ten templates each carry their digit value and one glyph child. The
    // digits hang directly under the handler, so its children are exactly the digits made.
    SDNumberHandler* MakeHandler() {
        GameObject* go = GameObject::Create("Numbers");
        auto* h = go->AddComponent<SDNumberHandler>();
        for (int d = 0; d < 10; ++d)
            h->m_numbers[static_cast<size_t>(d)] = Prefab("Digit", [d](GameObject& root) {
                // d is captured by value because the template may be built after the loop variable
                // is gone.
                root.AddComponent<SDNumber>()->m_number = d;
                GameObject::Create("Glyph", &root.transform());
            });
        h->m_numberHolder = &go->transform();
        h->m_digitMat = std::make_shared<Material>();
        return h;
    }
};

TEST_F(NumberScene, DigitsStand29DegreesApartCentredOnRollZeroAndStayUpright) {
    struct Case {
        int number;
        std::vector<std::pair<int, float>> digits; // digit, roll
    };
    // Digit k of n stands at (k - (n - 1) / 2) * 29 degrees: -14.5 and 14.5 for two digits, -29, 0
    // and 29 for three.
    const Case cases[] = {{7, {{7, 0}}}, {12, {{1, -14.5f}, {2, 14.5f}}}, {105, {{1, -29}, {0, 0}, {5, 29}}}};
    for (const Case& c : cases) {
        // A new handler for each case keeps earlier digits out of the child count.
        SDNumberHandler* h = MakeHandler();
        h->CreateNumber(c.number, Color(1, 0, 0));
        const auto& kids = h->transform().children();
        ASSERT_EQ(kids.size(), c.digits.size()) << c.number;
        for (size_t k = 0; k < kids.size(); ++k) {
            EXPECT_EQ(kids[k]->gameObject().GetComponent<SDNumber>()->m_number, c.digits[k].first)
                << c.number;
            EXPECT_NEAR(Signed(kids[k]->localEulerAngles().z), c.digits[k].second, 1e-3f) << c.number;
            // The digit is rolled around the pipe but its glyph is turned back, so the glyph's
            // world roll is zero.
            EXPECT_NEAR(Signed(kids[k]->GetChild(0)->eulerAngles().z), 0, 1e-3f) << c.number;
        }
        EXPECT_EQ(h->m_digitMat->color(), Color(1, 0, 0));
    }
    EXPECT_TRUE(SDNumberHandler::GetDigits(0).empty());
    // Digits come lowest first, the reverse of the order in which they are placed.
    EXPECT_EQ(SDNumberHandler::GetDigits(305), (std::vector<int>{5, 0, 3}));
}

TEST_F(NumberScene, DigitIsKnockedLooseOnlyOnce) {
    GameObject* go = GameObject::Create("Digit");
    auto* n = go->AddComponent<SDNumber>();
    GameObject* box = GameObject::Create("Box", &go->transform());
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* g = box->AddComponent<GravityLevelText>();
    g->m_rigidBody = rb;
    n->m_boxes.emplace_back(g);
    Step();
    n->ActiveNumber();
    EXPECT_TRUE(n->m_activated);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    // Made kinematic again by hand, so that a second release would show.
    rb->SetKinematic(true);
    n->ActiveNumber(); // a second contact releases nothing
    EXPECT_TRUE(rb->isKinematic());
}
