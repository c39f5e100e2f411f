/*
 * Keeps a current value between two bounds. Add and Minus clamp after each change, while Init,
 * Reset and the sum store their results unclamped, so Clamp must follow them when the bounds have
 * to hold.
 */
#include "foundation/EntityStat.h"

#include <cmath>
#include <limits>

#include "platform/math/Random.h"

namespace Zuv {

namespace {
constexpr float SMALLEST = std::numeric_limits<float>::denorm_min();
} // namespace

void EntityStat::Init(float fMin, float fMax, float fCurr) {
    m_fMinValue = fMin;
    m_fMaxValue = fMax;
    m_fCurrValue = fCurr;
}

EntityStat operator+(const EntityStat& a, const EntityStat& b) {
    return EntityStat(a.m_fMinValue + b.m_fMinValue, a.m_fMaxValue + b.m_fMaxValue,
                      a.m_fCurrValue + b.m_fCurrValue);
}

void EntityStat::Clamp() {
    if (m_fCurrValue < m_fMinValue)
        m_fCurrValue = m_fMinValue;
    else if (m_fCurrValue > m_fMaxValue)
        m_fCurrValue = m_fMaxValue;
}

// Rounds towards negative infinity, so -0.5 becomes -1; bounds that were in order stay in order.
void EntityStat::FloorValue() {
    m_fMinValue = std::floor(m_fMinValue);
    m_fMaxValue = std::floor(m_fMaxValue);
    m_fCurrValue = std::floor(m_fCurrValue);
}

void EntityStat::Add(float fValue) {
    m_fCurrValue += fValue;
    Clamp();
}

void EntityStat::Minus(float fValue) {
    m_fCurrValue -= fValue;
    Clamp();
}

bool EntityStat::IsReachMax() const {
    return m_fCurrValue >= m_fMaxValue - SMALLEST;
}

// With minimum 2 and current 2 this is false; with minimum -5 and current -5 it is true.
bool EntityStat::IsReachMin() const {
    return m_fCurrValue <= m_fMinValue + SMALLEST && m_fCurrValue <= 0;
}

// Bounds 2 and 6 with a draw of 0.25 give 3; the current value is untouched.
float EntityStat::RandomValue() const {
    return m_fMinValue + (m_fMaxValue - m_fMinValue) * platform::Random::value();
}

} // namespace Zuv
