/*
 * Captures the screen or the rectangle between four markers as a PNG and saves it in the data
 * folder. MarkedRect turns the markers into pixels, or into no rectangle when one is absent.
 * TakeScreenshotStatic captures at once into the file that ZuvNativeShare shares, while
 * TakeScreenshot2 waits for the end of the frame, starts the flash and writes a file of its own.
 */
#include "services/ZuvScreenShotHelper.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/ui/RectTransform.h"
#include "services/ZuvNativeShare.h"
#include "services/ZuvScreenFlash.h"

namespace Zuv {

using namespace platform;

namespace {
bool Present(const RectTransform* marker) {
    return marker && marker->IsAlive() && marker->laidOut();
}

bool Save(const std::string& path, const std::vector<uint8_t>& png) {
    // Removed before anything can fail, so that a failed save does not leave an older picture to
    // be taken for the new one.
    Files::Delete(path);
    if (png.empty()) {
        Log::Warning("Screenshot: no pixels to capture");
        return false;
    }
    if (!Files::WriteAllBytes(path, png)) {
        Log::Warning(Str("Screenshot: cannot write ", path));
        return false;
    }
    return true;
}
} // namespace

std::string ZuvScreenShotHelper::GetScreenShotPath() {
    return Paths::PersistentDataPath() + "/" + ZuvNativeShare::ScreenshotName;
}

// Gives the lower-left corner and the size, each floored on its own. Markers at (100.5, 800),
// (500, 800) and (100.5, 200) give x 100, y 200, width 399 and height 600.
PixelRect ZuvScreenShotHelper::MarkedRect(Vector2 tl, Vector2 tr, Vector2 bl) {
    return {static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(bl.y)),
            static_cast<int>(std::floor(std::fabs(tl.x - tr.x))),
            static_cast<int>(std::floor(std::fabs(tl.y - bl.y)))};
}

std::optional<PixelRect> ZuvScreenShotHelper::MarkedRect(const RectTransform* tl, const RectTransform* tr,
                                                         const RectTransform* bl, const RectTransform* br) {
    // The bottom right marker must be present too, although the other three already fix the
    // rectangle.
    if (!Present(tl) || !Present(tr) || !Present(bl) || !Present(br)) return std::nullopt;
    // Screen-overlay canvases: a marker's pivot is its screen point.
    return MarkedRect(tl->worldPivot(), tr->worldPivot(), bl->worldPivot());
}

std::string ZuvScreenShotHelper::TakeScreenshotStatic(const RectTransform* tl, const RectTransform* tr,
                                                      const RectTransform* bl, const RectTransform* br) {
    const std::string path = GetScreenShotPath();
    Save(path, ScreenCapture::CapturePNG(MarkedRect(tl, tr, bl, br), /*alpha=*/false));
    return path;
}

std::optional<PixelRect> ZuvScreenShotHelper::Marked() const {
    return MarkedRect(m_topLeft.get(), m_topRight.get(), m_bottomLeft.get(), m_bottomRight.get());
}

std::vector<uint8_t> ZuvScreenShotHelper::TakeScreenshot() const {
    return ScreenCapture::CapturePNG(Marked(), /*alpha=*/false);
}

std::string ZuvScreenShotHelper::TakeScreenshotAndSave() const {
    return TakeScreenshotStatic(m_topLeft.get(), m_topRight.get(), m_bottomLeft.get(), m_bottomRight.get());
}

Routine ZuvScreenShotHelper::TakeScreenshot2() {
    m_isProcessing = true;
    // Taken before the wait, so markers that move or vanish before the frame ends do not change
    // the rectangle.
    const std::optional<PixelRect> rect = Marked();
    co_await EndOfFrame();
    const std::vector<uint8_t> png = ScreenCapture::CapturePNG(rect, /*alpha=*/false);
    // Started after the pixels are read, so the black overlay is not in the picture.
    ZuvScreenFlash::FlashFromBlack();
    const std::string path = Files::Join(Paths::PersistentDataPath(), FLASH_SHOT_NAME);
    // A failed save leaves the path of the last successful one in place.
    if (Save(path, png)) m_screenShotPath = path;
    Log::Info(Str("Screenshot: ", path));
    m_isProcessing = false;
}

} // namespace Zuv
