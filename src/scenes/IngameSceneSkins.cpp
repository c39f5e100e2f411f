#include "scenes/IngameSceneSkins.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

namespace scenes {

using namespace platform;
using nlohmann::json;

namespace {

std::optional<Color> ParseColor(const json& j) {
    if (!j.is_string()) return std::nullopt;
    const std::string s = j.get<std::string>();
    if (s.size() != 9 || s[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
    if (*end != '\0') return std::nullopt;
    return Color::FromHex(static_cast<unsigned>(v));
}

bool ParseColors(const json& j, std::vector<Color>& out) {
    if (!j.is_array() || j.empty()) return false;
    for (const json& c : j) {
        auto col = ParseColor(c);
        if (!col) return false;
        out.push_back(*col);
    }
    return true;
}

// Diagonal stripes of the skin's colours around the ball.
TexturePtr StripeTexture(const std::vector<Color>& colors, int size, int stripe) {
    auto tex = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, colors[static_cast<size_t>(((x + y) / stripe)) % colors.size()]);
    tex->MarkDirty();
    return tex;
}

// Rings along the tube, so its speed reads at a glance.
TexturePtr BandTexture(const std::vector<Color>& colors, int size) {
    auto tex = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, colors[static_cast<size_t>(y * 8 / size) % colors.size()]);
    tex->MarkDirty();
    return tex;
}

bool ParsePatterns(const json& j, std::vector<Snake::ColorParten>& out) {
    if (!j.is_array() || j.empty()) return false;
    for (const json& p : j) {
        Snake::ColorParten cp;
        cp.Name = p.value("name", "");
        if (!p.contains("colors") || !ParseColors(p["colors"], cp.Colors)) return false;
        out.push_back(std::move(cp));
    }
    return true;
}

} // namespace

std::optional<SkinCatalogue> ParseSkinCatalogue(const std::string& text, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<SkinCatalogue> {
        if (error) *error = why;
        return std::nullopt;
    };
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    SkinCatalogue cat;
    if (!j.contains("snakeSkins") || !j["snakeSkins"].is_array() || j["snakeSkins"].empty())
        return fail("no snake skins");
    for (const json& s : j["snakeSkins"]) {
        if (!s.is_object()) return fail("a snake skin is not an object");
        SnakeSkinArt art;
        art.condition.Name = s.value("name", "");
        art.condition.Coins = s.value("coins", -1);
        art.condition.ConsecutiveDays = s.value("consecutiveDays", -1);
        art.condition.LevelPassed = s.value("levelPassed", -1);
        art.condition.InDailyReward = s.value("inDailyReward", false);
        std::vector<Color> colors;
        if (!s.contains("colors") || !ParseColors(s["colors"], colors)) return fail("bad snake skin colours");
        art.color = colors[0];
        art.texture = StripeTexture(colors, 32, 4);
        art.condition.m_icon = art.texture;
        cat.snakeSkins.push_back(std::move(art));
    }
    if (!j.contains("pipeSkins") || !j["pipeSkins"].is_array() || j["pipeSkins"].empty())
        return fail("no pipe skins");
    for (const json& p : j["pipeSkins"]) {
        if (!p.is_object()) return fail("a pipe skin is not an object");
        Snake::PipeSkin ps;
        ps.m_name = p.value("name", "");
        ps.m_colorPartenIndex = p.value("colorPartenIndex", 0);
        auto trail = p.contains("trailColor") ? ParseColor(p["trailColor"]) : std::nullopt;
        std::vector<Color> colors;
        if (!trail || !p.contains("colors") || !ParseColors(p["colors"], colors))
            return fail("bad pipe skin colours");
        ps.m_trailColor = *trail;
        ps.m_pipeTexture = BandTexture(colors, 64);
        ps.m_icon = ps.m_pipeTexture;
        cat.pipeSkins.push_back(std::move(ps));
    }
    const json& pats = j.contains("colorPatterns") ? j["colorPatterns"] : json();
    if (!pats.is_object() || !pats.contains("light") || !pats.contains("dark") ||
        !ParsePatterns(pats["light"], cat.light) || !ParsePatterns(pats["dark"], cat.dark))
        return fail("bad colour patterns");
    return cat;
}

const SkinCatalogue& GameSkins() {
    static const SkinCatalogue catalogue = [] {
        std::string error = "file missing";
        if (auto text = Resources::LoadText("skins.json"))
            if (auto cat = ParseSkinCatalogue(*text, &error)) return std::move(*cat);
        Log::Warning("skins.json: " + error + "; using the built-in skins");
        return *ParseSkinCatalogue(R"({"snakeSkins":[{"name":"Lime","coins":0,"colors":["#7ED957FF"]}],
            "pipeSkins":[{"name":"Daylight","trailColor":"#C8D6E5FF","colors":["#F1F2F6FF"]}],
            "colorPatterns":{"light":[{"name":"Berry","colors":["#E84393FF"]}],
                             "dark":[{"name":"Neon","colors":["#00F5D4FF"]}]}})");
    }();
    return catalogue;
}

} // namespace scenes
