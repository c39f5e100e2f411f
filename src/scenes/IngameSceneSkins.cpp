#include "scenes/IngameSceneSkins.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>

#include "ui/IconArt.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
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

Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }
Color Toward(Color c, Color to, float t) { return Lerp(c, to, Mathf::Clamp01(t)); }

// The ball of a snake skin: wide diagonal stripes of its colours with soft edges, a few light speckles and a
// brighter band at the ball's equator, so the pulsing chain reads as glossy candy rather than flat paint.
TexturePtr BallTexture(const std::vector<Color>& colors, int size) {
    auto tex = std::make_shared<Texture>(size, size);
    const size_t n = colors.size();
    const float stripes = n > 1 ? 4.f : 2.f; // stripes around the ball
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            const float s = (u + v * 0.5f) * stripes * static_cast<float>(n > 1 ? n : 1);
            const auto i = static_cast<size_t>(std::floor(s));
            const float f = s - std::floor(s);
            Color a = colors[i % n], b = colors[(i + 1) % n];
            // A narrow blend at each stripe edge keeps the lines clean without stair steps.
            Color c = f > 0.9f ? Toward(a, b, (f - 0.9f) / 0.1f * 0.5f) : f < 0.1f ? Toward(a, colors[(i + n - 1) % n], (0.1f - f) / 0.1f * 0.5f) : a;
            const float band = 1.f - std::abs(v - 0.5f) * 2.f; // 1 at the equator
            c = Shade(c, 0.88f + 0.2f * band);
            // Deterministic speckles.
            const unsigned h = static_cast<unsigned>(x * 73856093u) ^ static_cast<unsigned>(y * 19349663u);
            if ((h % 97u) == 0u) c = Toward(c, Color::White(), 0.45f);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    tex->filterMode = FilterMode::Trilinear;
    tex->MarkDirty();
    return tex;
}

// The tube of a pipe skin, one tile (repeated along the tube by the material): eight panels around with
// dark seams and a slight alternating tint, a wide band of the second colour and a thin bright accent line
// across, so speed reads at a glance as the bands rush past. u runs around the tube, v along it.
TexturePtr PipeTexture(const std::vector<Color>& colors, int size) {
    auto tex = std::make_shared<Texture>(size, size);
    const Color base = colors[0];
    const Color band = colors.size() > 1 ? colors[1] : Shade(base, 0.85f);
    const Color accent = colors.size() > 2 ? colors[2] : Toward(base, Color::White(), 0.7f);
    constexpr int PANELS = 8;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Color c = v > 0.42f && v < 0.92f ? band : base;
            // Soft shoulders on the band's edges.
            const float edge = std::min(std::abs(v - 0.42f), std::abs(v - 0.92f));
            if (edge < 0.03f) c = Lerp(base, band, 0.5f);
            const float pu = u * PANELS;
            const int panel = static_cast<int>(pu);
            c = Shade(c, panel % 2 ? 0.94f : 1.04f);
            const float fu = pu - static_cast<float>(panel);
            if (fu < 0.025f || fu > 0.975f) c = Shade(c, 0.86f); // seams between panels
            if (v > 0.1f && v < 0.16f) c = accent;                 // the accent line across the tube
            c.r = Mathf::Clamp01(c.r);
            c.g = Mathf::Clamp01(c.g);
            c.b = Mathf::Clamp01(c.b);
            c.a = 1;
            tex->SetPixel(x, y, c);
        }
    // Bilinear only: mipmapping the full-screen tube costs a third of the frame on a software rasteriser,
    // and the fog already hides the far, crowded bands.
    tex->filterMode = FilterMode::Bilinear;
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
        art.texture = BallTexture(colors, 64);
        art.condition.m_icon = content::IconArt::SnakeSkin(*art.texture, 128);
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
        auto fog = p.contains("fogColor") ? ParseColor(p["fogColor"]) : std::nullopt;
        cat.pipeFog.push_back(fog ? *fog : Toward(colors[0], Color::White(), 0.5f));
        ps.m_pipeTexture = PipeTexture(colors, 128);
        ps.m_icon = content::IconArt::PipeSkin(*ps.m_pipeTexture, cat.pipeFog.back(), 128);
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
        Notice::Say("assets/skins.json: " + error + "; using the built-in skins");
        return *ParseSkinCatalogue(R"({"snakeSkins":[{"name":"Lime","coins":0,"colors":["#7ED957FF"]}],
            "pipeSkins":[{"name":"Daylight","trailColor":"#C8D6E5FF","colors":["#F1F2F6FF"]}],
            "colorPatterns":{"light":[{"name":"Berry","colors":["#E84393FF"]}],
                             "dark":[{"name":"Neon","colors":["#00F5D4FF"]}]}})");
    }();
    return catalogue;
}

} // namespace scenes
