// Captures the part of the screen framed by four interface markers (the whole screen when a marker is
// missing) into the data folder, for sharing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/render/ScreenCapture.h"

namespace platform {
class RectTransform;
}

namespace Zuv {

class ZuvScreenShotHelper : public platform::Component {
public:
    static constexpr const char* FLASH_SHOT_NAME = "sceenshot.png"; // the flash capture's file

    platform::Ref<platform::RectTransform> m_topLeft, m_topRight, m_bottomRight, m_bottomLeft;
    bool m_isProcessing = true;
    std::string m_screenShotPath;

    // Data folder + "/screenshot.png".
    static std::string GetScreenShotPath();
    // The marked rectangle (before clamping to the screen) from the corners' screen points.
    static platform::PixelRect MarkedRect(platform::Vector2 topLeft, platform::Vector2 topRight,
                                          platform::Vector2 bottomLeft);
    // The rectangle the markers frame, or none (the whole screen) when any of them is missing.
    static std::optional<platform::PixelRect> MarkedRect(const platform::RectTransform* tl,
                                                         const platform::RectTransform* tr,
                                                         const platform::RectTransform* bl,
                                                         const platform::RectTransform* br);
    // Captures into "screenshot.png" as RGB; returns its path.
    static std::string TakeScreenshotStatic(const platform::RectTransform* tl,
                                            const platform::RectTransform* tr,
                                            const platform::RectTransform* bl,
                                            const platform::RectTransform* br);

    std::vector<uint8_t> TakeScreenshot() const;
    std::string TakeScreenshotAndSave() const;
    // Captures the marked rectangle once the frame is drawn, flashes the screen and saves "sceenshot.png".
    platform::Routine TakeScreenshot2();

private:
    std::optional<platform::PixelRect> Marked() const;
};

} // namespace Zuv
