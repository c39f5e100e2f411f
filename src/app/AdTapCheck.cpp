#include "app/AdTapCheck.h"

#include <cstdio>

#include "gameplay/SDLevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/RectTransform.h"

namespace scenes {

using namespace platform;

namespace {

constexpr float TAP_GAP = 0.15f; // seconds between two taps or keys, as a quick player leaves

bool CentreOf(const char* name, Vector2& out) {
    GameObject* go = Engine::Current().Find(name);
    auto* rect = go && go->activeInHierarchy() ? go->GetComponent<RectTransform>() : nullptr;
    if (rect) out = rect->worldRect().center();
    return rect != nullptr;
}

} // namespace

void AdTapCheck::Next(Step step, float after) {
    m_step = step;
    m_at = Time().unscaledTime + after;
}

void AdTapCheck::Update(ScriptedInput& input) {
    const bool open = AdsNetwork::Get().IsShowingFullScreen();
    const Snake::SDLevelManager* run = Snake::SDLevelManager::I;
    const bool started = run && run->IsGameStarted();
    if (open) {
        if (run && run == m_run && started && !m_runStarted) ++runStartsUnderAd;
        if (started && !run->IsFinished()) ++framesPlayedUnderAd;
    }
    m_run = run;
    m_runStarted = started;

    // A tap or key pressed on the last frame is let go on this one.
    if (m_pressedPointer && input.held()) input.Release();
    if (m_pressedKey != KeyCode::COUNT) input.ReleaseKey(m_pressedKey);
    m_pressedPointer = false;
    m_pressedKey = KeyCode::COUNT;

    if (m_step == Step::Idle) {
        if (!open) return;
        ++ads;
        m_poke = 0;
        m_closeTaps = 0;
        Next(Step::Poke, 0.3f); // the ad has been seen
        return;
    }
    // Closed by the tap on its close button: seen on the frame of its release.
    if (m_step == Step::Check && !open) {
        if (m_closeTaps == 1) ++closedAtFirstTap;
        m_step = Step::Idle;
        return;
    }
    if (Time().unscaledTime < m_at) return;
    Vector2 at;
    switch (m_step) {
    case Step::Poke: {
        constexpr KeyCode keys[] = {KeyCode::Space, KeyCode::Return, KeyCode::Right};
        if (m_poke == 0 && CentreOf("AdCard", at)) {
            input.Press(at);
            m_pressedPointer = true;
        } else if (m_poke > 0) {
            m_pressedKey = keys[m_poke - 1];
            input.PressKey(m_pressedKey);
        }
        ++m_poke;
        Next(m_poke == 4 ? Step::Close : Step::Poke, TAP_GAP);
        break;
    }
    case Step::Close:
        if (!open) { // closed by something else: no tap on the close button to count
            m_step = Step::Idle;
            break;
        }
        if (CentreOf("AdCloseButton", at)) {
            input.Press(at);
            m_pressedPointer = true;
            ++m_closeTaps;
        }
        Next(Step::Check, TAP_GAP);
        break;
    case Step::Check: // still open a while after the tap
        ++extraCloseTaps;
        if (m_closeTaps >= 3) input.PressBack(); // never leave the session stuck under an ad
        Next(Step::Close, 0);
        break;
    case Step::Idle:
        break;
    }
}

std::string AdTapCheck::SummaryJson() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"adcheck\":{\"ads\":%d,\"closedAtFirstTap\":%d,\"extraCloseTaps\":%d,"
                  "\"runStartsUnderAd\":%d,\"framesPlayedUnderAd\":%d,\"openAtEnd\":%d}}",
                  ads, closedAtFirstTap, extraCloseTaps, runStartsUnderAd, framesPlayedUnderAd,
                  m_step == Step::Idle ? 0 : 1);
    return line;
}

} // namespace scenes
