// A bounded numeric stat: minimum, maximum and current value.
// Not reached by the game's flow (see docs/unreached.md); it would serve a bounded meter, such as lives or
// energy in a game mode that has them.
#pragma once

namespace Zuv {

class EntityStat {
public:
    float m_fMinValue = 0;
    float m_fMaxValue = 0;
    float m_fCurrValue = 0;

    EntityStat() = default;
    EntityStat(float fMin, float fMax, float fCurr) { Init(fMin, fMax, fCurr); }

    void Init(float fMin, float fMax, float fCurr);
    void Reset(float fPercent) { m_fCurrValue = m_fMaxValue * fPercent; }
    // Field by field: minimum + minimum, maximum + maximum, current + current.
    friend EntityStat operator+(const EntityStat& a, const EntityStat& b);
    void Clamp();
    void FloorValue();
    void Add(float fValue);
    void Minus(float fValue);
    bool IsReachMax() const;
    // At the minimum and not above zero: a stat resting at a positive minimum has not "run out".
    bool IsReachMin() const;
    // Uniform in [min, max] from the shared random source.
    float RandomValue() const;
};

} // namespace Zuv
