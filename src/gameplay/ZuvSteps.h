// Bounded steps toward a desired value, used by the bars of the run overlay.
#pragma once

namespace Snake {

// The step (not the new value) toward desired, at most maxStep in size.
inline float StepToDesiredValue(float curr, float desired, float maxStep) {
    const float d = desired - curr;
    return d < -maxStep ? -maxStep : (d > maxStep ? maxStep : d);
}

} // namespace Snake
