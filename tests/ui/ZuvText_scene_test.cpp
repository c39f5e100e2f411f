// The label wrapper prefers the plain label, falls back to the rich one, and is harmless with neither.
#include <gtest/gtest.h>

#include "platform/ui/Font.h"
#include "support/SceneFixture.h"
#include "ui/ZuvText.h"

using namespace platform;

using ZuvTextTest = testsupport::SceneFixture;

// Walks through three objects: one with both kinds of label, one with only a rich label, and one
// with none.
TEST_F(ZuvTextTest, PrefersPlainThenRichThenNothing) {
    GameObject* both = GameObject::Create("both");
    auto* rich = both->AddComponent<Label>();
    // The plain label is added second on purpose: a wrapper that took the first label it found
    // would write to the rich one and fail.
    auto* plain = both->AddComponent<Label>();
    plain->richText = false;
    auto* t = both->AddComponent<Zuv::ZuvText>();
    t->SetText("Level 3");
    t->SetColor({1, 0, 0, 1});
    EXPECT_EQ(plain->text(), "Level 3");
    EXPECT_EQ(rich->text(), "");
    EXPECT_EQ(t->GetColor(), Color(1, 0, 0, 1));

    GameObject* richOnly = GameObject::Create("rich");
    auto* r = richOnly->AddComponent<Label>();
    auto* t2 = richOnly->AddComponent<Zuv::ZuvText>();
    t2->SetText("<color=#FF0000FF>x</color>");
    EXPECT_EQ(r->text(), "<color=#FF0000FF>x</color>");
    EXPECT_EQ(t2->GetText().value_or(""), r->text());

    // With no label the text is dropped, and GetText returns no value rather than an empty string,
    // so callers can tell the cases apart. The colour falls back to white.
    auto* none = GameObject::Create("none")->AddComponent<Zuv::ZuvText>();
    none->SetText("ignored");
    EXPECT_FALSE(none->GetText().has_value());
    EXPECT_EQ(none->GetColor(), Color::White());
}

// Each tool must change one kind of label and leave the other alone. The plain label sits on an
// inactive object, so a search limited to active objects would miss it.
TEST_F(ZuvTextTest, FontToolsReachInactiveLabelsOfTheirKindOnly) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* plain = hidden->AddComponent<Label>();
    plain->richText = false;
    auto* rich = GameObject::Create("rich")->AddComponent<Label>();
    auto tool = GameObject::Create("tool")->AddComponent<Zuv::ZuvChangeFont>();
    tool->m_newFont = Font::DefaultBold();
    ASSERT_TRUE(tool->m_newFont);
    tool->ChangeFont();
    EXPECT_EQ(plain->font, tool->m_newFont);
    EXPECT_EQ(rich->font, nullptr);
    auto labelTool = GameObject::Create("tool2")->AddComponent<Zuv::ZuvChangeLabelFont>();
    labelTool->m_newAsset = Font::Default();
    // Running the second tool after the first also shows that it does not overwrite the font
    // already given to the plain label.
    labelTool->ChangeFont();
    EXPECT_EQ(rich->font, labelTool->m_newAsset);
    EXPECT_EQ(plain->font, tool->m_newFont);
}
