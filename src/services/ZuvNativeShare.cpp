/*
 * Takes screenshots and passes them to the share sheet. The whole-screen share and the screenshot
 * key choose a path, dismiss an open sheet and run CaptureAndShare, which reads the frame once it
 * is drawn, lets a worker write the PNG and continues in ShareWhenExists. The overload with
 * markers saves through ZuvScreenShotHelper first and joins at ShareWhenExists, as does the one
 * given a file.
 */
#include "services/ZuvNativeShare.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "services/ZuvScreenShotHelper.h"

namespace Zuv {

using namespace platform;

void ZuvNativeShare::Initialize() {
    if (s_instance) return;
    GameObject::Create("ZuvNativeShare")->AddComponent<ZuvNativeShare>();
}

void ZuvNativeShare::Awake() {
    // A second instance removes itself in favour of the first. m_duplicate keeps its Update from
    // also answering the screenshot key while the object still exists.
    if (s_instance && s_instance != this) {
        m_duplicate = true;
        Destroy(&gameObject());
        return;
    }
    s_instance = this;
    DontDestroyOnLoad(&gameObject());
}

void ZuvNativeShare::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the pointer to the surviving instance.
    if (s_instance == this) s_instance = nullptr;
}

void ZuvNativeShare::Update() {
    if (!m_duplicate && Input::GetScreenshotKeyDown()) Screenshot();
}

int ZuvNativeShare::width() {
    return Screen::width();
}
int ZuvNativeShare::height() {
    return Screen::height();
}

std::string ZuvNativeShare::TimeStampedName(const std::tm& t, int n) {
    char buf[80];
    char nth[16] = "";
    if (n > 1) std::snprintf(nth, sizeof nth, "-%d", n);
    // tm_mon counts from 0 and tm_year from 1900, so tm_mon 4 prints as 05 and tm_year 100 as
    // 2000.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d_%02d:%02d:%02d%s_screenshot.png", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, nth);
    return buf;
}

std::string ZuvNativeShare::NextScreenshotPath(const std::tm& local) {
    const std::string stamp = TimeStampedName(local);
    if (stamp != m_lastStamp) {
        m_lastStamp = stamp;
        m_sameSecond = 0;
    }
    // Captures are written on a worker: the name is taken here, not when the file appears.
    std::string path;
    // The counter moves on with each try, so a name handed out earlier in this second is not
    // offered again even if its file is not on disk yet. The first capture gets n = 1 and no
    // suffix, the second "-2"; if a "-2" file is already there, the loop goes on to "-3".
    do
        path = Paths::PersistentDataPath() + "/" + TimeStampedName(local, ++m_sameSecond);
    while (Files::Exists(path));
    return path;
}

void ZuvNativeShare::ShareScreenshotWithText(const std::string& text, const std::string& subject,
                                             const std::string& url) {
    const std::string path = ZuvScreenShotHelper::GetScreenShotPath();
    // Gone at once, so this share cannot pick up an older capture.
    Files::Delete(path);
    ShareSheet::Get().Dismiss(); // the last share's sheet is no part of this picture
    StartCoroutine(CaptureAndShare(path, text, subject, url, /*alpha=*/false));
}

void ZuvNativeShare::ShareScreenshotWithText(const std::string& text, const std::string& subject,
                                             const std::string& url, const RectTransform* tl,
                                             const RectTransform* tr, const RectTransform* bl,
                                             const RectTransform* br) {
    const std::string path = ZuvScreenShotHelper::TakeScreenshotStatic(tl, tr, bl, br);
    // Four strings select the overload that takes a path first, which goes straight to
    // ShareWhenExists.
    ShareScreenshotWithText(path, text, subject, url);
}

void ZuvNativeShare::ShareScreenshotWithText(const std::string& screenShotPath, const std::string& text,
                                             const std::string& subject, const std::string& url) {
    StartCoroutine(ShareWhenExists(screenShotPath, text, subject, url));
}

void ZuvNativeShare::Screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = NextScreenshotPath(local);
    ShareSheet::Get().Dismiss();
    StartCoroutine(CaptureAndShare(path, "", "", "", /*alpha=*/true));
}

void ZuvNativeShare::ClearSavedScreenShots() {
    const std::string dir = Paths::PersistentDataPath();
    // Matched by extension, so the shared screenshot, the stamped captures and any other PNG in
    // this folder go together.
    for (const std::string& name : Files::List(dir, "*.png"))
        Files::Delete(Files::Join(dir, name));
}

// The strings are taken by value because the coroutine outlives the call that starts it:
// references to the caller's strings could dangle after the first co_await. The same holds for
// ShareWhenExists.
Routine ZuvNativeShare::CaptureAndShare(std::string path, std::string text, std::string subject,
                                        std::string url, bool alpha) {
    co_await EndOfFrame();
    // Only reading the frame happens here; the encoding and the file go to a worker.
    CapturedPixels pixels = ScreenCapture::CapturePixels(std::nullopt, alpha);
    if (pixels.empty()) {
        Log::Warning("Screenshot: the renderer keeps no pixels");
    } else {
        auto written = ScreenCapture::WritePNGAsync(std::move(pixels), path);
        // Asking the future with a zero timeout lets frames go on while the worker encodes, and
        // get() below then returns without blocking. The pointer to written stays valid because
        // the local lives in the coroutine's frame.
        co_await WaitUntil(
            [p = &written] { return p->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        if (!written.get()) Log::Warning(Str("Screenshot: cannot write ", path));
    }
    co_await ShareWhenExists(std::move(path), std::move(text), std::move(subject), std::move(url));
}

Routine ZuvNativeShare::ShareWhenExists(std::string path, std::string text, std::string subject,
                                        std::string url) {
    // A file that is already there is shared without a wait; otherwise it is looked for every 0.05
    // seconds.
    while (!Files::Exists(path))
        co_await WaitSecondsRealtime(POLL_SECONDS);
    ShareRequest r;
    r.text = std::move(text);
    r.filePath = std::move(path);
    r.url = std::move(url);
    r.subject = std::move(subject);
    r.mimeType = "image/png";
    r.chooser = true;
    r.chooserTitle = CHOOSER_TITLE;
    ShareSheet::Get().Share(r);
}

} // namespace Zuv
