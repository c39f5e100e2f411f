// A developer check of who gets the input while an advert is open, for pilot sessions (--ad-check):
// on every full-screen ad it taps the ad's middle and presses Space, Enter and a steering key (none may
// reach the game), then taps the close button once. It counts the ads, those that closed at that one
// tap, and any run that started or played while an ad was open, and prints the counts as one JSON line.
#pragma once
#include <string>

#include "platform/input/Input.h"

namespace platform {
class ScriptedInput;
}

namespace scenes {

class AdTapCheck {
public:
    // Once per frame, before the frame is stepped, on the input the engine samples through the host.
    void Update(platform::ScriptedInput& input);
    std::string SummaryJson() const;

    int ads = 0;                 // full-screen ads that opened
    int closedAtFirstTap = 0;    // ... and closed at the first tap on their close button
    int extraCloseTaps = 0;      // taps on a close button that did not close its ad
    int runStartsUnderAd = 0;    // runs that started while an ad was open
    int framesPlayedUnderAd = 0; // frames of a running (started, unfinished) run under an open ad

private:
    enum class Step { Idle, Poke, Close, Check };
    void Next(Step step, float after);

    Step m_step = Step::Idle;
    float m_at = 0;            // unscaled time at which the current step acts
    int m_poke = 0;            // which poke of the ad is next
    int m_closeTaps = 0;       // taps on this ad's close button
    const void* m_run = nullptr; // the run seen on the last frame, and whether it had started
    bool m_runStarted = false;
    bool m_pressedPointer = false;                     // let go on the next frame
    platform::KeyCode m_pressedKey = platform::KeyCode::COUNT; // likewise
};

} // namespace scenes
