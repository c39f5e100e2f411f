// Sharing screenshots: whole-screen and marked captures into the data folder, the share that waits for
// its file, F12's time-stamped screenshot with the desktop toast that opens the folder, the flash
// capture, clearing the captures and the review request.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "fx/FadeOutScreen.h"
#include "platform/device/Device.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/sdk/ShareSheetLocal.h"
#include "platform/storage/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "services/NativeReviewRequest.h"
#include "services/ZuvNativeShare.h"
#include "services/ZuvScreenShotHelper.h"
#include "support/SceneFixture.h"

using namespace platform;
using Zuv::ZuvNativeShare;
using Zuv::ZuvScreenShotHelper;

namespace {

// Follows captures from the pressed key or call to the file and the share request. PatternBackend
// takes the place of the screen and paints each pixel with its own position and frame number, so a
// decoded PNG tells which part of the screen and which frame it shows. ShareTest wires it to a
// local share sheet that keeps the requests it receives. Whole-screen shares are written by a
// worker, so the tests step until the request arrives, whereas marked captures can be read back
// straight away.
constexpr int W = 120, H = 200;

// Keeps pixels like a real backend: red = x, green = y, blue = the number of the frame drawn.
class PatternBackend final : public RenderBackend {
public:
    const char* name() const override { return "pattern"; }
    void BeginFrame(int width, int height) override {
        m_w = width;
        m_h = height;
        // Counted from 1, so 0 means that nothing has been drawn yet and ReadPixels refuses.
        ++m_frame;
    }
    void DrawView(const RenderView&) override {}
    void DrawUI(const UIDrawList&, int, int) override {}
    void DrawOverlay(Color, const Texture*, int, int) override { ++overlays; }
    void EndFrame() override {}
    bool ReadPixels(Texture& out) override {
        // The hook runs before the pixels are filled, so a test can look at the scene at the
        // moment of capture.
        if (onRead) onRead();
        if (m_frame == 0) return false;
        if (out.width() != m_w || out.height() != m_h) out.Resize(m_w, m_h);
        uint8_t* p = out.data();
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x, p += 4) {
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                // The cast keeps the low eight bits, so frame 256 reads as 0 again.
                p[2] = static_cast<uint8_t>(m_frame);
                p[3] = 255;
            }
        return true;
    }
    int frame() const { return m_frame; }
    int overlays = 0;
    std::function<void()> onRead;

private:
    int m_w = 0, m_h = 0, m_frame = 0;
};

class ShareTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto b = std::make_unique<PatternBackend>();
        // backend and sheet are borrowed: the engine's renderer owns one and ShareSheet the other,
        // so both pointers are taken before ownership moves.
        backend = b.get();
        engine->AddSystem(std::make_unique<Renderer>(std::move(b)));
        Screen::SetSize(W, H);
        auto s = std::make_unique<ShareSheetLocal>();
        sheet = s.get();
        ShareSheet::Set(std::move(s));
        ZuvNativeShare::Initialize();
        Step();
        share = ZuvNativeShare::I();
        ASSERT_TRUE(share);
    }
    static std::shared_ptr<Texture> Png(const std::string& path) {
        auto bytes = Files::ReadAllBytes(path);
        return bytes ? Texture::FromImage(*bytes) : nullptr;
    }
    static int ColourType(const std::string& path) {
        // The PNG signature takes 8 bytes, the header chunk's length and type 8, width and height
        // 8 and the bit depth 1, which puts the colour type at offset 25. The file must exist, as
        // the result is used unchecked.
        return (*Files::ReadAllBytes(path))[25];
    } // 2 RGB, 6 RGBA
    RectTransform* Marker(const char* name, Vector2 pixel) {
        auto* go = GameObject::Create(name);
        auto* rt = go->AddComponent<RectTransform>();
        // A root rectangle spanning the screen at one pixel per unit; the pivot lands on `pixel`.
        rt->Place({0, 0}, pixel, {0, 0});
        // Laid out by hand, so the marker has its place before a frame is run.
        rt->Layout(nullptr, Rect(0, 0, W, H), 1);
        return rt;
    }

    // Captures are encoded and written on a worker: frames go on until the share sheet has `n` requests
    // (two seconds at most).
    void StepUntilShared(size_t n) {
        for (int i = 0; i < 400 && sheet->requests().size() < n; ++i) {
            Step();
            // Stepped frames take hardly any real time; the pause gives the worker some.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    PatternBackend* backend = nullptr;
    ShareSheetLocal* sheet = nullptr;
    ZuvNativeShare* share = nullptr;
};

// A share waits for its file to exist, so an old capture at the same path would be handed over at
// once. Removing it first forces the wait, and the frame number in blue proves which picture was
// sent.
TEST_F(ShareTest, SharingTwiceReplacesTheFileAndTheSecondShareWaitsForTheNewOne) {
    const std::string path = ZuvScreenShotHelper::GetScreenShotPath();
    EXPECT_EQ(path, dataDir.File("screenshot.png"));
    share->ShareScreenshotWithText("first", "Vorlix", "https://example.org");
    EXPECT_TRUE(sheet->requests().empty());
    Step();
    const int firstFrame = backend->frame(); // the frame captured
    StepUntilShared(1);
    ASSERT_EQ(sheet->requests().size(), 1u);
    EXPECT_EQ(Png(path)->GetPixel(0, 0).b * 255, firstFrame);

    Step(3);
    share->ShareScreenshotWithText("second", "Vorlix", "");
    EXPECT_FALSE(Files::Exists(path)) << "the old capture is gone before the new one is taken";
    EXPECT_EQ(sheet->requests().size(), 1u);
    Step();
    const int secondFrame = backend->frame();
    StepUntilShared(2);
    ASSERT_EQ(sheet->requests().size(), 2u);
    auto shot = Png(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), W);
    EXPECT_EQ(shot->height(), H);
    EXPECT_NEAR(shot->GetPixel(0, 0).b * 255, secondFrame, 0.01) << "the second share carries the new frame";
    EXPECT_NE(secondFrame, firstFrame);
    // Shares drop the alpha channel, unlike the F12 capture further down.
    EXPECT_EQ(ColourType(path), 2);

    const ShareRequest& r = sheet->requests()[1];
    EXPECT_EQ(r.text, "second");
    EXPECT_EQ(r.subject, "Vorlix");
    EXPECT_EQ(r.filePath, path);
    EXPECT_EQ(r.mimeType, "image/png");
    EXPECT_TRUE(r.chooser);
    EXPECT_EQ(r.chooserTitle, "Select sharing app");
}

TEST_F(ShareTest, MarkedCapturesTheRectangleAndAMissingMarkerTheWholeScreen) {
    RectTransform* tl = Marker("TL", {20, 150});
    RectTransform* tr = Marker("TR", {70, 150});
    RectTransform* bl = Marker("BL", {20, 40});
    RectTransform* br = Marker("BR", {70, 40});
    const std::string path = ZuvScreenShotHelper::TakeScreenshotStatic(tl, tr, bl, br);
    auto shot = Png(path);
    ASSERT_TRUE(shot);
    // The markers give the size: 70 - 20 = 50 wide and 150 - 40 = 110 high. The last pixel is
    // therefore x 20 + 49 = 69 and y 40 + 109 = 149.
    EXPECT_EQ(shot->width(), 50);
    EXPECT_EQ(shot->height(), 110);
    EXPECT_NEAR(shot->GetPixel(0, 0).r * 255, 20, 0.01); // the rectangle's bottom-left pixel
    EXPECT_NEAR(shot->GetPixel(0, 0).g * 255, 40, 0.01);
    EXPECT_NEAR(shot->GetPixel(49, 109).r * 255, 69, 0.01);
    EXPECT_NEAR(shot->GetPixel(49, 109).g * 255, 149, 0.01);

    // Each marker is left out in turn with the other three valid, since one gap must be enough to
    // fall back to the whole screen.
    for (int missing = 0; missing < 4; ++missing) {
        const RectTransform* m[4] = {tl, tr, bl, br};
        m[missing] = nullptr;
        ZuvScreenShotHelper::TakeScreenshotStatic(m[0], m[1], m[2], m[3]);
        auto whole = Png(path);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->width(), W) << missing;
        EXPECT_EQ(whole->height(), H) << missing;
    }

    // The marked share hands over the rectangle it just captured.
    share->ShareScreenshotWithText("look", "s", "u", tl, tr, bl, br);
    // A single frame is enough here, with no wait for a worker.
    Step();
    ASSERT_EQ(sheet->requests().size(), 1u);
    EXPECT_EQ(Png(sheet->requests()[0].filePath)->width(), 50);
}

TEST_F(ShareTest, ASharedFileIsHandedOverOnlyOnceItExists) {
    const std::string later = dataDir.File("later.png");
    share->ShareScreenshotWithText(later, "t", "s", "u");
    Step(30);
    EXPECT_TRUE(sheet->requests().empty());
    // Three bytes that are no picture will do: the share looks at existence, not at content.
    Files::WriteAllBytes(later, {1, 2, 3});
    // Four frames at 60 a second are about 0.067 s, enough to cover one wait of 0.05 s.
    Step(4); // the next look, 0.05 s later
    ASSERT_EQ(sheet->requests().size(), 1u);
    EXPECT_EQ(sheet->requests()[0].filePath, later);
}

TEST_F(ShareTest, F12SavesATimeStampedScreenshotAndTheToastOpensItsFolder) {
    host->input().PressScreenshotKey();
    Step();
    StepUntilShared(1);
    ASSERT_EQ(sheet->requests().size(), 1u);
    const ShareRequest& r = sheet->requests()[0];
    EXPECT_TRUE(r.text.empty() && r.subject.empty() && r.url.empty());
    const std::string name = std::filesystem::path(r.filePath).filename().string();
    EXPECT_EQ(std::filesystem::path(r.filePath).parent_path(), std::filesystem::path(dataDir.path()));
    EXPECT_EQ(name.size(), std::string("dd-MM-yyyy_HH:mm:ss_screenshot.png").size()) << name;
    // The stamp is 10 characters of date, an underscore and 8 of time, 19 in all, so the fixed
    // ending starts at 19.
    EXPECT_EQ(name.substr(19), "_screenshot.png");
    auto shot = Png(r.filePath);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), W);
    EXPECT_EQ(ColourType(r.filePath), 6) << "F12 keeps all four channels";

    // The toast says where the file went.
    Step();
    GameObject* toast = sheet->toast();
    ASSERT_TRUE(toast);
    bool pathShown = false;
    for (Label* l : toast->GetComponentsInChildren<Label>())
        pathShown = pathShown || l->text() == r.filePath;
    EXPECT_TRUE(pathShown);
    // A tap on its button opens the data folder.
    Button* open = nullptr;
    for (Button* b : toast->GetComponentsInChildren<Button>())
        open = b;
    ASSERT_TRUE(open);
    const Vector2 at = open->gameObject().GetComponent<RectTransform>()->worldRect().center();
    // Press and release each get a frame of their own, so the button sees a whole tap.
    host->input().Press(at);
    Step();
    host->input().Release();
    Step();
    EXPECT_EQ(Device::Get().openedFolders(), (std::vector<std::string>{dataDir.path()}));
    // The next screenshot is taken without the toast over the game.
    bool toastInPicture = true;
    // The flag starts out true, so the check also fails if no pixels are read at all.
    backend->onRead = [&] { toastInPicture = sheet->toast() != nullptr; };
    host->input().PressScreenshotKey();
    Step();
    // The hook refers to a local variable and must not outlive it, nor overwrite the answer on a
    // later read.
    backend->onRead = nullptr;
    EXPECT_FALSE(toastInPicture);
    StepUntilShared(2);
    EXPECT_EQ(sheet->requests().size(), 2u);
    // And it goes away by itself.
    Step(static_cast<int>(ShareSheetLocal::TOAST_SECONDS * 60) + 2);
    EXPECT_FALSE(sheet->toast());
}

// Thirty presses in a few frames: every capture gets a file of its own, none overwrites another.
TEST_F(ShareTest, F12PressesWithinOneSecondNeverShareAName) {
    // One press per frame puts all thirty into half a second of game time, too close together for
    // a stamp of whole seconds to tell them apart.
    for (int i = 0; i < 30; ++i) {
        host->input().PressScreenshotKey();
        Step();
    }
    StepUntilShared(30);
    ASSERT_EQ(sheet->requests().size(), 30u);
    std::set<std::string> names;
    for (const ShareRequest& r : sheet->requests()) {
        names.insert(r.filePath);
        // Each file must also decode, so a half-written one would be noticed.
        EXPECT_TRUE(Png(r.filePath)) << r.filePath;
    }
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(Files::List(dataDir.path(), "*_screenshot.png").size(), 30u);
}

TEST_F(ShareTest, TheFlashCaptureSavesItsFileAndBlackensTheScreenThatClearsAgain) {
    auto* helper = GameObject::Create("Helper")->AddComponent<ZuvScreenShotHelper>();
    EXPECT_TRUE(helper->m_isProcessing);
    helper->StartCoroutine(helper->TakeScreenshot2());
    Step();
    EXPECT_FALSE(helper->m_isProcessing);
    // Not the name used for sharing, so the two captures do not replace each other.
    EXPECT_EQ(helper->m_screenShotPath, dataDir.File("sceenshot.png"));
    auto shot = Png(helper->m_screenShotPath);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), W);
    // Taken before the next frame, which is the one that draws the black.
    const int before = backend->overlays;
    Step();
    Zuv::FadeOutScreen* fade = Zuv::FadeOutScreen::Instance();
    ASSERT_TRUE(fade);
    EXPECT_GT(backend->overlays, before) << "the black frame is drawn";
    EXPECT_GT(fade->m_fAlpha, 0.9f);
    EXPECT_TRUE(fade->IsDir(-1));
    Step(60 * 2);
    EXPECT_GT(fade->m_fAlpha, 0.f) << "still clearing after two seconds";
    Step(60);
    EXPECT_LE(fade->m_fAlpha, 0.00001f) << "clear after about 2.7 seconds";
    const int done = backend->overlays;
    Step();
    EXPECT_EQ(backend->overlays, done);
    // The PNG signature alone is 8 bytes, so there must be data after it.
    EXPECT_GT(helper->TakeScreenshot().size(), 8u); // no markers: the whole screen's PNG
}

TEST_F(ShareTest, ClearingRemovesEveryPngAndNothingElse) {
    // x.pngx shows that .png must be the end of the name, not just part of it.
    for (const char* f :
         {"screenshot.png", "a.png", "01-01-2027_10:00:00_screenshot.png", "zuv_savedata", "x.pngx"})
        Files::WriteAllBytes(dataDir.File(f), {1});
    ZuvNativeShare::ClearSavedScreenShots();
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dataDir.path()))
        left.push_back(e.path().filename());
    // The directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"x.pngx", "zuv_savedata"}));
}

TEST_F(ShareTest, ASecondShareServiceRemovesItselfAndReviewIsNeverShown) {
    Ref<ZuvNativeShare> second = GameObject::Create("ZuvNativeShare")->AddComponent<ZuvNativeShare>();
    Step();
    EXPECT_EQ(ZuvNativeShare::I(), share);
    EXPECT_FALSE(second);
    EXPECT_FALSE(Zuv::NativeReviewRequest::RequestReview());
    EXPECT_EQ(ZuvNativeShare::width(), W);
    EXPECT_EQ(ZuvNativeShare::height(), H);
}

} // namespace
