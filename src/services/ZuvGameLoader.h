// The bootstrapper: started by a scene on the way into the game, it brings up every process-wide service
// in one fixed order. Services built elsewhere (social network, remote settings, cross promotion, share,
// ads, attribution) register a starter into their place; a place without one is skipped.
#pragma once
#include <array>
#include <functional>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/ui/Sprite.h"

namespace Zuv {

// The places of the registered services.
enum class BootService { SocialNetwork, RemoteConfig, CrossPromotion, NativeShare, Ads, Attribution, Count };

// Every step, in the names the order table uses.
enum class BootStep {
    SoundSwitches,
    Localizer,
    SocialNetwork,
    RemoteConfig,
    FrameRate,
    CrossPromotion,
    LocalizerAgain,
    NativeShare,
    Ads,
    MenuSystem,
    LogOff,
    // on the first frame
    Attribution,
    AdsAgain,
};

class ZuvGameLoader : public platform::Component {
public:
    static constexpr int FRAME_RATE = 60;
    static constexpr std::array<BootStep, 11> ON_CREATE = {
        BootStep::SoundSwitches, BootStep::Localizer,      BootStep::SocialNetwork,  BootStep::RemoteConfig,
        BootStep::FrameRate,     BootStep::CrossPromotion, BootStep::LocalizerAgain, BootStep::NativeShare,
        BootStep::Ads,           BootStep::MenuSystem,     BootStep::LogOff};
    static constexpr std::array<BootStep, 2> ON_FIRST_FRAME = {BootStep::Attribution, BootStep::AdsAgain};

    static inline ZuvGameLoader* _i = nullptr;
    // A developer asked for the log (--log): the last step leaves it on.
    static inline bool keepLogOutput = false;

    // Sets the starter of one service place (replacing an earlier one); each starter guards itself
    // against creating its service twice, since the bootstrap runs again whenever its scene loads.
    static void Register(BootService place, std::function<void()> start);
    static void UnregisterAll();
    static bool IsRegistered(BootService place);

    // The application's icon (shown by the rating prompt), or null while no bootstrapper lives.
    static const platform::Sprite* GameIcon();

    const platform::Prefab* UITemplate = nullptr; // the menu system, copied when none exists
    platform::SpritePtr m_gameIcon;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void Run(std::span<const BootStep> steps);
    void RunStep(BootStep step);
};

// The game's own bootstrapper: one finger only, then the steps above.
class GameLoader : public ZuvGameLoader {
public:
    void Awake() override;
};

// Registers the game's services into their places (idempotent); called before the first scene loads.
void RegisterBootServices();

} // namespace Zuv
