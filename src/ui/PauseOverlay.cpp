/*
 * Freezes and releases the game as the window focus changes. Awake builds the card once and hides
 * it, so pausing merely switches an object on. Update compares the focus with that of its previous
 * run and calls Pause or Resume, which save and restore the time scale and the audio pause flag.
 * The two must alternate: a second Pause in a row would save the frozen values, and Resume would
 * then leave the game standing still.
 */
#include "ui/PauseOverlay.h"
#include "ui/ZuvLocalizedText.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIArt.h"

namespace Zuv {

using namespace platform;

void PauseOverlay::Awake() {
    if (!s_instance) s_instance = this;
    GameObject* root = GameObject::Create("PauseOverlay");
    // The overlay is a root object of its own and outlives scene loads, which is why OnDestroy has
    // to destroy it explicitly.
    DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = 32001; // above the focus ring and every page
    GameObject* dim = GameObject::Create("Dim", &root->transform());
    dim->AddComponent<RectTransform>()->Stretch();
    auto* dimImage = dim->AddComponent<Image>();
    dimImage->SetColor(UIArt::BACKDROP);
    dimImage->raycastTarget = false;
    GameObject* card = GameObject::Create("Card", &root->transform());
    card->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {560, 330});
    auto* cardImage = card->AddComponent<Image>();
    cardImage->SetSprite(UIArt::Panel());
    cardImage->type = Image::Type::Sliced;
    cardImage->SetColor(UIArt::PANEL);
    cardImage->raycastTarget = false;
    // The pause sign: two rounded bars over the word.
    for (float x : {-38.f, 38.f}) {
        GameObject* bar = GameObject::Create("Bar", &card->transform());
        bar->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {x, 60}, {46, 130});
        auto* barImage = bar->AddComponent<Image>();
        barImage->SetSprite(UIArt::Pill());
        barImage->type = Image::Type::Sliced;
        barImage->SetColor(UIArt::ACCENT);
        barImage->raycastTarget = false;
    }
    GameObject* text = GameObject::Create("Text", &card->transform());
    text->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -90}, {520, 110});
    auto* label = text->AddComponent<Label>();
    ZuvLocalizedText::Set(label, "PAUSED");
    label->fontSize = 76;
    label->bold = true;
    label->SetColor(UIArt::TEXT);
    label->raycastTarget = false;
    root->SetActive(false);
    m_overlay = root;
}

void PauseOverlay::OnDestroy() {
    // Without this, the time scale of 0, the muted audio and the held presses would outlast the
    // component that can undo them.
    if (m_paused) Resume();
    if (s_instance == this) s_instance = nullptr;
    if (m_overlay) Destroy(m_overlay.get());
}

void PauseOverlay::HoldPresses(bool hold) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->input().holdPresses = hold;
}

void PauseOverlay::Pause() {
    m_paused = true;
    HoldPresses(true);
    // Both values are read before they are overwritten. A game running at 0.5 goes to 0 and comes
    // back at 0.5, and audio that was already paused stays paused after Resume.
    m_savedTimeScale = Time().timeScale;
    m_savedAudioPause = AudioListener::pause();
    Time().timeScale = 0;
    AudioListener::SetPause(true);
    if (m_overlay) m_overlay->SetActive(true);
}

void PauseOverlay::Resume() {
    m_paused = false;
    HoldPresses(false);
    Time().timeScale = m_savedTimeScale;
    AudioListener::SetPause(m_savedAudioPause);
    if (m_overlay) m_overlay->SetActive(false);
}

void PauseOverlay::Update() {
    const InputState& in = Engine::Current().input();
    const bool focused = in.windowFocused;
    // Only the change from focused to unfocused pauses. If a tap resumes while the window still
    // reports no focus, m_wasFocused is false and the game keeps running until focus has returned
    // and is lost again.
    if (!m_paused && !focused && m_wasFocused) {
        Pause();
    } else if (m_paused) {
        // The hosts' input gate swallows the press and reports it as held back; without a gate (a test's
        // bare source) the press itself resumes, and reaches the game too.
        const bool tap = in.heldPress || in.pointerDown || in.keysDown.any() || in.padDown.any();
        if ((focused && !m_wasFocused) || tap) Resume();
    }
    // Stored after the checks, since both of them need the previous value.
    m_wasFocused = focused;
}

} // namespace Zuv
