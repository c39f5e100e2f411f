// Builds the two cross-promotion pages (full screen and corner banner) into the menu system, in the
// menus' look. Called by the menu system's recipe before its controller collects the pages.
#pragma once

namespace platform {
class Transform;
}

namespace Zuv {

void BuildCrossPromotionPages(platform::Transform& menuRoot);

} // namespace Zuv
