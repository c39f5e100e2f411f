// Static helpers shared across the game: store and web links, connectivity, child search, angles.
#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace Zuv {

class ZuvHelper {
public:
    static std::string GetAppLink();
    static bool RateUs(bool force);
    static void MoreGames(const std::string& overrideLink = "");
    static void LikeFacebook();
    static void Invite(const std::string&, const std::string&, const std::string&, const std::string&) {}
    static void Invite() {}
    static bool IsOnline();

    // Depth-first below obj: a child with the name but without T is searched below, not returned.
    template <class T>
    static T* FindChildRecursive(const platform::GameObject& obj, const std::string& name) {
        for (platform::Transform* child : obj.transform().children()) {
            platform::GameObject& go = child->gameObject();
            if (go.name() == name)
                if (T* t = go.GetComponent<T>()) return t;
            if (T* t = FindChildRecursive<T>(go, name)) return t;
        }
        return nullptr;
    }

    static float GetAngle(platform::Vector3 fromPos, platform::Vector3 toPos, platform::Vector3 forwardDir);
    static float GetPositiveAngle(float angle) { return angle < 0 ? angle + 360.f : angle; }
    static float GetNegativeAngle(float angle) { return angle > 180.f ? angle - 360.f : angle; }
};

} // namespace Zuv
