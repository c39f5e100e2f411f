// Shares a screenshot of the game with a text through the device's share sheet: captures the screen (or
// a marked rectangle) into the data folder, waits until the file exists and hands it over. F12 takes a
// time-stamped screenshot. One per process, kept across scene loads.
#pragma once
#include <ctime>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class RectTransform;
}

namespace Zuv {

class ZuvNativeShare final : public platform::Component {
public:
    static constexpr const char* ScreenshotName = "screenshot.png";
    static constexpr float POLL_SECONDS = 0.05f; // between two looks for the file to share
    static constexpr const char* CHOOSER_TITLE = "Select sharing app";

    static ZuvNativeShare* I() { return s_instance; }
    // Creates the scene object "ZuvNativeShare" with this component unless one exists.
    static void Initialize();

    // The whole screen, captured once this frame is drawn.
    void ShareScreenshotWithText(const std::string& text, const std::string& subject, const std::string& url);
    // The rectangle the markers frame, captured at once.
    void ShareScreenshotWithText(const std::string& text, const std::string& subject, const std::string& url,
                                 const platform::RectTransform* tl, const platform::RectTransform* tr,
                                 const platform::RectTransform* bl, const platform::RectTransform* br);
    // A file, once it exists.
    void ShareScreenshotWithText(const std::string& screenShotPath, const std::string& text,
                                 const std::string& subject, const std::string& url);
    // After this frame is drawn: the whole screen into a time-stamped file, shared without text.
    void Screenshot();
    // Deletes every "*.png" in the data folder.
    static void ClearSavedScreenShots();
    static int width();
    static int height();

    // "dd-MM-yyyy_HH:mm:ss_screenshot.png" for that local time; the n-th (from 2) capture of one second
    // is "dd-MM-yyyy_HH:mm:ss-n_screenshot.png".
    static std::string TimeStampedName(const std::tm& localTime, int n = 1);
    // The file the next F12 capture goes to: never one an earlier capture took or a file there already.
    std::string NextScreenshotPath(const std::tm& localTime);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine CaptureAndShare(std::string path, std::string text, std::string subject,
                                      std::string url, bool alpha);
    platform::Routine ShareWhenExists(std::string path, std::string text, std::string subject,
                                      std::string url);

    static inline ZuvNativeShare* s_instance = nullptr;
    bool m_duplicate = false;
    std::string m_lastStamp; // the second of the last F12 capture
    int m_sameSecond = 0;    // captures within that second
};

} // namespace Zuv
