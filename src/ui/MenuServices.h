// What the menus need from the rest of the game: the sound and vibration switches, the store page,
// the leaderboard screen, the banner and the game reset. The switches work on their own through the
// preferences; the audio layer, the game services, ads and the run controller plug in their calls.
#pragma once
#include <functional>
#include <string>

namespace Snake {
class SDResourcesManager;
}

namespace Zuv {

class MenuServices {
public:
    static constexpr const char* SOUND_ON = "SOUND_ON";       // int, 1 = on
    static constexpr const char* ZUV_VIBRATE = "ZUV_VIBRATE"; // int, 1 = on

    static bool SoundIsOn();
    // Flips and stores the sound switch, then pauses all audio output when off, resumes it when on.
    static void ToggleSound();
    static bool IsVibrateOn();
    // Flips and stores vibration; vibrates once as feedback when it is now on.
    static void SwitchVibrate();
    // Opens the game's store page through the device layer.
    static void RateUs();
    static std::string StoreLink();

    struct Hooks {
        // Set by the audio layer: pause (true) or resume all output at once.
        std::function<void(bool paused)> setAudioPaused;
        // Set by the game services; unset: the menu's own leaderboard page opens.
        std::function<void()> showLeaderboardUI;
        // Set by advertising; the home page asks for the banner whenever it opens.
        std::function<void()> showBanner;
        // Set by advertising: skip the next interstitial occasion (the rate page's rate button).
        std::function<void()> ignoreNextInterstitial;
        // Set by the run controller: reset the record and replay.
        std::function<void()> resetGame;
        // Set by the menus once the text notice page exists: a one-button notice over everything.
        std::function<void(const std::string& text, const std::string& button)> showTextNotice;
        // Set by the game manager: the live game's skin catalogue, or null while there is none.
        std::function<Snake::SDResourcesManager*()> skinCatalogue;
    };
    // The current engine's hooks: a fresh engine starts with none set.
    static Hooks& hooks();
};

} // namespace Zuv
