/*
 * Runs two fixed tables of start-up steps, one from Awake and one from Start, through a single
 * switch. Some steps act directly; the others look up a function in a process-wide table that
 * Register fills, so a starter has to be registered before its step runs. The table outlives the
 * component, and _i points to the loader that woke last.
 */
#include "services/ZuvGameLoader.h"

#include "fx/ZuvMusicSave.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/MenuSystem.h"
#include "ui/UIHandler.h"
#include "ui/theLocalizer.h"

namespace Zuv {

namespace {

std::array<std::function<void()>, static_cast<size_t>(BootService::Count)>& Starters() {
    // A function-local static is built on first use, so Register works however early it is called.
    // BootService values are the indexes, and Count gives the size and is not itself a valid
    // place.
    static std::array<std::function<void()>, static_cast<size_t>(BootService::Count)> starters;
    return starters;
}

void StartService(BootService place) {
    // An empty std::function tests false, so a place without a starter is skipped instead of
    // throwing when called.
    if (auto& start = Starters()[static_cast<size_t>(place)]) start();
}

} // namespace

void ZuvGameLoader::Register(BootService place, std::function<void()> start) {
    Starters()[static_cast<size_t>(place)] = std::move(start);
}

void ZuvGameLoader::UnregisterAll() {
    for (auto& s : Starters())
        s = nullptr;
}

bool ZuvGameLoader::IsRegistered(BootService place) {
    return bool(Starters()[static_cast<size_t>(place)]);
}

const platform::Sprite* ZuvGameLoader::GameIcon() {
    return _i ? _i->m_gameIcon.get() : nullptr;
}

void ZuvGameLoader::Awake() {
    _i = this;
    Run(ON_CREATE);
}

void ZuvGameLoader::Start() {
    Run(ON_FIRST_FRAME);
}

void ZuvGameLoader::OnDestroy() {
    // Clears the pointer only if it is still this loader's: when a second loader wakes before the
    // first is destroyed, the second stays reachable.
    if (_i == this) _i = nullptr;
}

void ZuvGameLoader::Run(std::span<const BootStep> steps) {
    for (BootStep s : steps)
        RunStep(s);
}

void ZuvGameLoader::RunStep(BootStep step) {
    switch (step) {
    case BootStep::SoundSwitches:
        ZuvMusicSave::Init();
        break;
    case BootStep::Localizer:
    // Localizer and LocalizerAgain share one action, so Initialize is called twice during Awake,
    // the second time after the cross-promotion step.
    case BootStep::LocalizerAgain:
        theLocalizer::Initialize();
        break;
    case BootStep::SocialNetwork:
        StartService(BootService::SocialNetwork);
        break;
    case BootStep::RemoteConfig:
        StartService(BootService::RemoteConfig);
        break;
    case BootStep::FrameRate:
        platform::Time().targetFrameRate = FRAME_RATE;
        break;
    case BootStep::CrossPromotion:
        StartService(BootService::CrossPromotion);
        break;
    case BootStep::NativeShare:
        StartService(BootService::NativeShare);
        break;
    case BootStep::Ads:
    // The ads starter runs in Awake and again in Start, so it has to cope with a service it has
    // already created.
    case BootStep::AdsAgain:
        StartService(BootService::Ads);
        break;
    case BootStep::MenuSystem:
        // An existing UIHandler means a menu system is already there, so a reloaded scene doesn't
        // add another; without a template nothing is created.
        if (!UIHandler::I() && UITemplate) MenuSystem::Create(*UITemplate);
        break;
    case BootStep::LogOff:
        // Last in the Awake table, so earlier steps can still log; the steps run from Start come
        // after it and are silent unless keepLogOutput is set.
        platform::Log::SetEnabled(keepLogOutput);
        break;
    case BootStep::Attribution:
        StartService(BootService::Attribution);
        break;
    }
}

void GameLoader::Awake() {
    // Set before the base call, so multi-touch is already off when the start-up steps run; the
    // base Awake must still be called, as it sets _i and runs them.
    platform::Input::SetMultiTouchEnabled(false);
    ZuvGameLoader::Awake();
}

} // namespace Zuv
