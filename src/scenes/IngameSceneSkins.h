// The skins and colour patterns of the game scene, read from assets/skins.json with their textures.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "gameplay/ColorParten.h"
#include "progress/PipeSkin.h"
#include "platform/render/Texture.h"
#include "progress/SkinCondition.h"

namespace scenes {

struct SnakeSkinArt {
    Zuv::SkinCondition condition;
    platform::TexturePtr texture; // the ball texture of the skin
    platform::Color color;        // its main colour
};

struct SkinCatalogue {
    std::vector<SnakeSkinArt> snakeSkins;
    std::vector<Snake::PipeSkin> pipeSkins;
    std::vector<platform::Color> pipeFog; // per pipe skin: the haze the tube fades into
    std::vector<Snake::ColorParten> light, dark;
};

// Parses the catalogue text; none (with the reason in `error`) when it is malformed or a list is empty.
std::optional<SkinCatalogue> ParseSkinCatalogue(const std::string& json, std::string* error = nullptr);
// assets/skins.json, parsed once per process; a missing or bad file gives one built-in skin of each kind.
const SkinCatalogue& GameSkins();

} // namespace scenes
