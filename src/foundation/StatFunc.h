// A weighted random chooser with memory: a result's weight moves from m_fWeight to m_fWeightEnd
// as time passes, or draws pass, since it was last chosen, so recent picks become less (or more)
// likely. Draws come from the engine's shared random source; time from StatClock.
// Not reached by the game's flow (see docs/unreached.md); it would serve a level generator that makes
// recent picks of a ring kind less likely.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/StatClock.h"
#include "foundation/StatResult.h"
#include "platform/math/Random.h"

namespace Zuv {

template <class T> class StatFunc {
public:
    enum STAT_TYPE : int32_t { STAT_NORMAL = 0, STAT_TIME = 1, STAT_TEST = 2, STAT_COMBO = 3 };
    enum STAT_FUNC : int32_t { FUNC_LINEAR = 0, FUNC_SMOOTH = 1, FUNC_INV_COS = 2, FUNC_SIN = 3 };

    STAT_TYPE m_nType = STAT_NORMAL;
    STAT_FUNC m_nTimeInterpolation = FUNC_LINEAR;
    STAT_FUNC m_nStepsInterpolation = FUNC_LINEAR;
    std::vector<StatResult<T>> m_results;
    std::vector<int64_t> m_ts; // per result: clock ticks when added or last chosen
    std::vector<int64_t> m_sc; // per result: draws since added or last chosen

    void SetType(STAT_TYPE type) { m_nType = type; }
    void SetTimeInterpolationFunction(STAT_FUNC func) { m_nTimeInterpolation = func; }
    void SetStepsInterpolationFunction(STAT_FUNC func) { m_nStepsInterpolation = func; }

    void AddResult(StatResult<T> res) {
        m_results.push_back(std::move(res));
        m_ts.push_back(StatClock::NowTicks());
        m_sc.push_back(0);
    }
    void Clear() {
        m_results.clear();
        m_ts.clear();
        m_sc.clear();
    }
    int GetResultCount() const { return static_cast<int>(m_results.size()); }
    StatResult<T>& GetResult(int nIndex) { return m_results.at(static_cast<size_t>(nIndex)); }

    // The weight result `nIndex` would have in a draw made now (before that draw counts it).
    float CurrentWeight(int nIndex) const {
        return WeightOf(static_cast<size_t>(nIndex), StatClock::NowTicks());
    }

    // Draws one result; none when there are no results. When nothing could be chosen (every weight
    // 0), the last result is taken.
    StatResult<T>* TestStat() {
        if (m_results.empty()) return nullptr;
        const int64_t now = StatClock::NowTicks();
        const size_t n = m_results.size();
        m_weights.resize(n);
        float sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const bool valid = !m_results[i].m_bInvalidResult;
            if (m_nType == STAT_NORMAL) {
                m_weights[i] = valid ? m_results[i].m_fWeight : 0.f;
                if (valid) ++m_sc[i];
            } else {
                m_weights[i] = WeightOf(i, now);
                ++m_sc[i];
            }
            if (valid) sum += m_weights[i];
        }
        float r = sum * platform::Random::value();
        size_t chosen = n - 1;
        for (size_t i = 0; i < n; ++i) {
            if (m_results[i].m_bInvalidResult) continue;
            r -= m_weights[i];
            if (m_weights[i] > 0 && r <= 0) {
                chosen = i;
                break;
            }
        }
        m_ts[chosen] = now;
        m_sc[chosen] = 0;
        return &m_results[chosen];
    }

    // The shaping of a progress f; none for an unknown function (the weight then stays as it was).
    static std::optional<float> Shape(STAT_FUNC func, float f) {
        constexpr float HALF_PI = 3.14159265358979f * 0.5f;
        switch (func) {
        case FUNC_LINEAR:
            return f;
        case FUNC_SMOOTH: {
            const float t = f < 0 ? 0 : (f > 1 ? 1 : f);
            return t * t * (3 - 2 * t);
        }
        case FUNC_INV_COS:
            return 1 - std::cos(f * HALF_PI);
        case FUNC_SIN:
            return std::sin(f * HALF_PI);
        }
        return std::nullopt;
    }

private:
    float WeightOf(size_t i, int64_t now) const {
        const StatResult<T>& res = m_results[i];
        if (res.m_bInvalidResult) return 0;
        if (m_nType == STAT_NORMAL) return res.m_fWeight;
        float w = res.m_fWeight;
        auto lerp = [&](float f) { return (1 - f) * res.m_fWeight + f * res.m_fWeightEnd; };
        if ((m_nType == STAT_TIME || m_nType == STAT_COMBO) && m_ts[i] <= now) {
            const float e =
                static_cast<float>(static_cast<double>(now - m_ts[i]) * 0.000001); // 10 per second
            if (e >= res.m_fMaxTime) {
                w = res.m_fWeightEnd;
            } else if (e >= res.m_fMinTime) {
                if (auto f =
                        Shape(m_nTimeInterpolation, (e - res.m_fMinTime) / (res.m_fMaxTime - res.m_fMinTime)))
                    w = lerp(*f);
            }
        }
        if (m_nType == STAT_TEST || m_nType == STAT_COMBO) {
            const int64_t s = m_sc[i];
            if (s >= res.m_nMaxTest) {
                w = res.m_fWeightEnd;
            } else if (s >= res.m_nMinTest) {
                const float progress = static_cast<float>(s - res.m_nMinTest) /
                                       static_cast<float>(res.m_nMaxTest - res.m_nMinTest);
                if (auto f = Shape(m_nStepsInterpolation, progress)) {
                    const float v = lerp(*f);
                    w = res.m_fWeightEnd > res.m_fWeight ? std::max(v, w) : std::min(v, w);
                }
            }
        }
        return w;
    }

    std::vector<float> m_weights; // scratch of one draw, kept to avoid allocating per draw
};

} // namespace Zuv
