// Destroying an object with an inactive subtree never enables that subtree on the way out.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {
// The counts are static so they can still be read after the component is destroyed; for the same
// reason the test has to zero them first.
struct Counter : Component {
    static inline int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
} // namespace

class DestroyInactiveScene : public testsupport::SceneFixture {};

TEST_F(DestroyInactiveScene, InactiveChildrenStayDisabledWhileTheirParentIsDestroyed) {
    Counter::enables = Counter::disables = 0;
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &hidden->transform());
    leaf->AddComponent<Counter>();
    EXPECT_EQ(Counter::enables, 1);
    // The leaf is inactive through its parent while its own flag stays on, so a teardown that
    // separated the two could briefly enable it. Its one disable is counted here and must not be
    // repeated by the destroy.
    hidden->SetActive(false);
    EXPECT_EQ(Counter::disables, 1);
    DestroyImmediate(root);
    EXPECT_EQ(Counter::enables, 1);
    EXPECT_EQ(Counter::disables, 1);
}
