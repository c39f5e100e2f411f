// The glyph atlas stays bounded over a long session: once its pages are full it starts over, and labels
// made from the old pages lay their text out again instead of drawing from pages that are gone.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/UI.h"
#include "support/SceneFixture.h"

using namespace platform;

using FontScene = testsupport::SceneFixture;

TEST_F(FontScene, TheAtlasStartsOverAtItsCapAndLabelsFollow) {
    UI::Install(*engine);
    Screen::SetSize(540, 960);
    FontPtr font = Font::Default();
    ASSERT_TRUE(font);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    auto* go = GameObject::Create("label", &canvas->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {600, 200});
    auto* label = go->AddComponent<Label>();
    label->SetText("Level 12");
    UIDrawList list;
    CanvasSystem::Get()->BuildUIDrawList(list, 540, 960);
    const size_t quads = label->quads().size();
    ASSERT_EQ(quads, 7u);

    // Every pixel size an animated label passes through adds glyphs; far more than the pages hold.
    const uint32_t before = font->generation();
    size_t most = 0;
    for (int px = 8; px < 200 && font->generation() < before + 2; ++px)
        for (uint32_t cp = 'A'; cp <= 'z'; ++cp) {
            font->GetGlyph(cp, px);
            most = std::max(most, font->pages().size());
        }
    EXPECT_GE(font->generation(), before + 2) << "the atlas never filled";
    EXPECT_LE(most, static_cast<size_t>(Font::MAX_PAGES));

    CanvasSystem::Get()->BuildUIDrawList(list, 540, 960);
    ASSERT_EQ(label->quads().size(), quads);
    for (const auto& q : label->quads()) {
        const bool current = std::any_of(font->pages().begin(), font->pages().end(),
                                         [&](const TexturePtr& p) { return p.get() == q.texture; });
        EXPECT_TRUE(current) << "a quad still points at a page of an earlier atlas";
    }
}
