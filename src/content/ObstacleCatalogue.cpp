/*
 * Turns the text of obstacles.json into checked ring definitions and works out which parts of a
 * ring stay solid. Load fetches the text and hands it to Parse, which puts the finish ring and
 * then the list through ReadTemplate; the first failure ends the read and comes back as a reason,
 * with no partial catalogue. Angles may be negative or run past 360, so Overlap and SolidArcs cut
 * arcs into plain pieces with Split before comparing them. SolidArcs does no checks of its own and
 * counts on finite values.
 */
#include "content/ObstacleCatalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "content/TubeGeometry.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

namespace content {

namespace {
using nlohmann::json;

// Arcs on the circle as [from, to) pieces inside [0, 360).
void Split(ArcDef a, std::vector<ArcDef>& out) {
    // The length is taken before the start is wrapped, so an arc over roll 0 keeps its size:
    // -30..30 has length 60, starts at 330 and comes out as [330, 360) and [0, 30). An empty or
    // reversed arc adds nothing.
    float len = a.to - a.from;
    if (len <= 0) return;
    if (len >= 360) {
        out.push_back({0, 360});
        return;
    }
    float f = std::fmod(a.from, 360.f);
    if (f < 0) f += 360.f;
    if (f + len <= 360.f) {
        out.push_back({f, f + len});
    } else {
        out.push_back({f, 360.f});
        out.push_back({0, f + len - 360.f});
    }
}

// Both arcs are split first, so wrapping needs no special case: 350..370 becomes [350, 360) and
// [0, 10), and the second piece meets 5..20. The strict comparisons let arcs that merely touch,
// such as 10..20 and 20..30, count as apart.
bool Overlap(ArcDef a, ArcDef b) {
    std::vector<ArcDef> pa, pb;
    Split(a, pa);
    Split(b, pb);
    for (auto& x : pa)
        for (auto& y : pb)
            if (x.from < y.to && y.from < x.to) return true;
    return false;
}

// The result can start below zero: a gap at 0 that is 40 wide gives -20..20, which Split later
// wraps.
ArcDef GapArc(const GapDef& g) {
    return {g.at - g.width / 2, g.at + g.width / 2};
}

// A number that fits a float; anything else (a string, 1e300) reads as NaN, which every range check below
// refuses.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    // A missing key is not an error; only a key that is present with a bad value becomes NaN.
    if (it == j.end()) return fallback;
    if (!it->is_number()) return std::numeric_limits<float>::quiet_NaN();
    const double v = it->get<double>();
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()
               ? static_cast<float>(v)
               : std::numeric_limits<float>::quiet_NaN();
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Reads all the fields first and judges them afterwards, so the messages can quote the template's
// name. `why` is written only when nothing is returned.
std::optional<ObstacleDef> ReadTemplate(const json& j, std::string& why) {
    if (!j.is_object()) {
        why = "a template is not an object";
        return std::nullopt;
    }
    ObstacleDef d;
    if (auto it = j.find("name"); it != j.end() && it->is_string()) d.name = it->get<std::string>();
    d.diff = Num(j, "diff", 0);
    d.weight = Num(j, "weight", 10);
    const float trap = Num(j, "trap", 0); // checked below; cast only once in range
    // NaN fails both comparisons and so becomes -1, which the trap count check below refuses. A
    // fraction is cut off: 2.7 counts as 2.
    d.trapNumber = trap >= 0 && trap <= 100 ? static_cast<int>(trap) : -1;
    d.minRot = Num(j, "minRot", 0);
    if (auto it = j.find("gaps"); it != j.end() && it->is_array())
        for (const auto& g : *it)
            if (g.is_object()) d.gaps.push_back({Num(g, "at", 0), Num(g, "width", 0)});
    if (auto it = j.find("deadly"); it != j.end() && it->is_array())
        for (const auto& a : *it)
            if (a.is_object()) d.deadly.push_back({Num(a, "from", 0), Num(a, "to", 0)});
    if (auto it = j.find("swing"); it != j.end() && it->is_array())
        for (const auto& s : *it)
            if (s.is_object())
                d.swings.push_back(
                    {Num(s, "centre", 0), Num(s, "amplitude", 0), Num(s, "width", 0), Num(s, "speed", 1),
                     s.contains("randomDir") && s["randomDir"].is_boolean() && s["randomDir"].get<bool>()});

    // Captures the definition by reference, so the message carries the name already read into it.
    auto bad = [&](const std::string& w) {
        why = platform::Str("template \"", d.name, "\": ", w);
        return std::nullopt;
    };
    if (d.name.empty()) return bad("has no name");
    // These checks must come before the geometry ones: a NaN width is neither below the minimum
    // nor above the maximum, so the width test further down would let it through.
    for (const auto& g : d.gaps)
        if (!Finite({g.at, g.width})) return bad("a gap has an angle or width that is not a number");
    for (const auto& a : d.deadly)
        if (!Finite({a.from, a.to})) return bad("a deadly arc has an end that is not a number");
    for (const auto& w : d.swings)
        if (!Finite({w.centre, w.amplitude, w.width, w.speed}))
            return bad("a blade has a value that is not a number");
    // Written as a negated "inside the range" so that NaN, which fails both comparisons, is
    // refused as well.
    if (!(d.diff >= 0 && d.diff <= 10)) return bad("difficulty outside 0..10");
    // Weights are summed as floats and turned into whole numbers: keep every sum far from overflowing.
    if (!(d.weight > 0 && d.weight <= MAX_WEIGHT))
        return bad(platform::Str("weight must be above 0 and at most ", MAX_WEIGHT));
    if (d.trapNumber < 0) return bad("trap count outside 0..100");
    if (!(d.minRot >= 0 && d.minRot <= 360)) return bad("minRot outside 0..360");
    // Deadly arcs and blades are checked inside the loop over gaps, so without a gap those checks
    // would not run at all.
    if (d.gaps.empty()) return bad("has no gap");
    for (size_t i = 0; i < d.gaps.size(); ++i) {
        const auto& g = d.gaps[i];
        if (!std::isfinite(g.at)) return bad("a gap has no finite angle");
        if (g.width < TubeGeometry::GAP_MIN_WIDTH || g.width > TubeGeometry::GAP_MAX_WIDTH)
            return bad(platform::Str("gap at ", g.at, " is ", g.width, " degrees wide"));
        // Looking only at earlier gaps compares each pair once.
        for (size_t k = 0; k < i; ++k)
            if (Overlap(GapArc(g), GapArc(d.gaps[k])))
                return bad(platform::Str("gaps at ", g.at, " overlap"));
        // Deadly parts are held against gaps only; they may overlap one another, and SolidArcs
        // copes with that.
        for (const auto& a : d.deadly)
            if (a.to <= a.from || Overlap(a, GapArc(g)))
                return bad(platform::Str("deadly arc ", a.from, "..", a.to, " is empty or reaches a gap"));
        // The whole sweep has to stay clear, not just the resting place: centre 90, amplitude 20
        // and width 10 cover 65..115.
        for (const auto& s : d.swings)
            if (s.width <= 0 || s.amplitude < 0 || Overlap(s.Sweep(), GapArc(g)))
                return bad(platform::Str("blade at ", s.centre, " is empty or sweeps into a gap"));
    }
    // Only zero against non-zero is compared; the trap count need not equal the number of deadly
    // parts.
    const bool hasDeadly = !d.deadly.empty() || !d.swings.empty();
    if (hasDeadly != (d.trapNumber > 0)) return bad("trap count does not match its deadly parts");
    return d;
}
} // namespace

std::vector<ArcDef> ObstacleDef::SolidArcs() const {
    std::vector<ArcDef> blocked;
    for (const auto& g : gaps)
        Split(GapArc(g), blocked);
    for (const auto& a : deadly)
        Split(a, blocked);
    for (const auto& s : swings)
        Split(s.Sweep(), blocked);
    std::sort(blocked.begin(), blocked.end(),
              [](const ArcDef& a, const ArcDef& b) { return a.from < b.from; });
    std::vector<ArcDef> solid;
    float at = 0;
    for (const auto& b : blocked) {
        if (b.from > at) solid.push_back({at, b.from});
        // The maximum matters when one blocked piece lies inside another: after 10..50, a piece
        // 20..30 must not pull the position back to 30.
        at = std::max(at, b.to);
    }
    if (at < 360.f) solid.push_back({at, 360.f});
    // One arc across roll 0 rather than two halves.
    if (solid.size() >= 2 && solid.front().from == 0.f && solid.back().to == 360.f) {
        // The joined arc ends past 360 on purpose. Joining before the slivers are dropped lets two
        // halves of 0.6 degrees survive as one arc of 1.2.
        solid.back().to = 360.f + solid.front().to;
        solid.erase(solid.begin());
    }
    // Slivers thinner than a degree only make bad triangles.
    solid.erase(
        std::remove_if(solid.begin(), solid.end(), [](const ArcDef& a) { return a.to - a.from < 1.f; }),
        solid.end());
    return solid;
}

std::optional<CatalogueDef> ObstacleCatalogue::Parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<CatalogueDef> {
        if (error) *error = "obstacle catalogue: " + why;
        return std::nullopt;
    };
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    CatalogueDef cat;
    std::string why;
    auto fin = doc.find("finish");
    if (fin == doc.end()) return fail("no finish ring");
    auto finish = ReadTemplate(*fin, why);
    if (!finish) return fail(why);
    cat.finish = *finish;
    auto list = doc.find("templates");
    if (list == doc.end() || !list->is_array() || list->empty()) return fail("no ring templates");
    // Order is kept, since RingRecipes::Install uses the position in this list as the ring's
    // index. One bad template refuses the whole catalogue.
    for (const auto& t : *list) {
        auto d = ReadTemplate(t, why);
        if (!d) return fail(why);
        for (const auto& other : cat.templates)
            if (other.name == d->name) return fail("two templates named \"" + d->name + "\"");
        cat.templates.push_back(std::move(*d));
    }
    return cat;
}

// Parse writes to a local string, so a bad catalogue is logged even when the caller passes no
// `error`. On success `error` is left untouched.
std::optional<CatalogueDef> ObstacleCatalogue::Load(std::string* error) {
    auto text = platform::Resources::LoadText("obstacles.json");
    if (!text) {
        if (error) *error = "obstacle catalogue: assets/obstacles.json is missing";
        return std::nullopt;
    }
    std::string why;
    auto cat = Parse(*text, &why);
    if (!cat) {
        platform::Log::Error(why);
        if (error) *error = why;
    }
    return cat;
}

} // namespace content
