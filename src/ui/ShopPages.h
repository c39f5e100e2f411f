// The pages of the shop and the prompts, built in code under the menu controller: the skins page, the
// text notice, the message box, the rating prompt and the rate page; and the diamond balance on home.
#pragma once

namespace platform {
class Transform;
}

namespace Zuv {

class ShopPages {
public:
    static void Build(platform::Transform& root);
    // The balance pill in a corner of a page.
    static void AddBalance(platform::Transform& page, float x, float y);
    // The hooks the rest of the game uses: the text notice and the click sound.
    static void Wire();
};

} // namespace Zuv
