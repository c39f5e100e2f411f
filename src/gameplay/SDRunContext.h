// What the track and the rings need from the run controller. SDLevelManager implements it and publishes
// itself as I while it lives; until then rings skip sounds, fever checks and camera following.
#pragma once
#include <string_view>

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Snake {

class SDObstacle;

class SDRunContext {
public:
    virtual ~SDRunContext() = default;

    // Markers riding with the player rig and the head body (their world z drives the track).
    virtual platform::Transform* BeginMarker() = 0;
    virtual platform::Transform* SpawnMarker() = 0;
    virtual platform::Transform* HeadBody() = 0;
    // The camera rig among the main camera's parents; rings add its roll change to their motion.
    virtual platform::Transform* CameraRig() = 0;

    // Called by the track for every ring that passes the head (OnScore only for clean passes).
    virtual void OnScore(SDObstacle& ob, bool perfect) = 0;
    virtual void OnObstaclePassed() = 0;

    // Read and reset by rings on touches; fever mode is a perfect count of 4 or more.
    virtual int GetPerfectCount() const = 0;
    virtual void ResetPerfectCount() = 0;
    virtual void SetFireModeCollideColor(bool defaulf) = 0;
    virtual platform::Color HitColor() const = 0;
    // A named sound ("Collide", "FireModeHit", "FireBurn").
    virtual void PlaySound(std::string_view name, float volume) = 0;

    static inline SDRunContext* I = nullptr;
};

} // namespace Snake
