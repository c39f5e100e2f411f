// Feeds arbitrary text to the ring catalogue reader. For any input it ends, and an accepted catalogue
// has what the generator and the ring builder rely on: bounded weights, gaps, and solid arcs in order.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/ObstacleCatalogue.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
void Check(const content::ObstacleDef& d) {
    Require(!d.gaps.empty() && d.weight > 0 && d.weight <= content::MAX_WEIGHT && d.diff >= 0 &&
            d.diff <= 10);
    Require(d.trapNumber >= 0 && d.trapNumber <= 100);
    float at = -1;
    for (const content::ArcDef& a : d.SolidArcs()) {
        Require(std::isfinite(a.from) && std::isfinite(a.to) && a.from < a.to && a.from >= at &&
                a.to <= 720.f);
        at = a.to;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto cat = content::ObstacleCatalogue::Parse(text);
    if (!cat) return 0;
    Require(!cat->templates.empty());
    Check(cat->finish);
    for (const auto& t : cat->templates)
        Check(t);
    return 0;
}
