// One candidate of a stat function: its payload and how its weight recovers after being chosen.
#pragma once
#include <cstdint>

namespace Zuv {

template <class T> class StatResult {
public:
    T m_value{};            // what the draw hands back
    float m_fWeight = 1;    // weight right after being chosen
    float m_fWeightEnd = 1; // weight reached after m_fMaxTime or m_nMaxTest
    float m_fMinTime = 0;   // time window of the change, tenths of a second
    float m_fMaxTime = 0;
    int32_t m_nMinTest = 0; // draw-count window of the change
    int32_t m_nMaxTest = 0;
    bool m_bInvalidResult = false; // never chosen

    StatResult() = default;
    explicit StatResult(T value) : m_value(std::move(value)) {}

    void Set(T value, float fWeight, float fWeightEnd, float fMinTime, float fMaxTime, int32_t nMinTest,
             int32_t nMaxTest) {
        m_value = std::move(value);
        m_fWeight = fWeight;
        m_fWeightEnd = fWeightEnd;
        m_fMinTime = fMinTime;
        m_fMaxTime = fMaxTime;
        m_nMinTest = nMinTest;
        m_nMaxTest = nMaxTest;
    }
};

} // namespace Zuv
