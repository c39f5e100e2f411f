/*
 * Runs a particle pool whose live entries are packed at the front of a fixed-size array. Update
 * passes the frame time to Step, which first ages, moves and compacts the live particles, then
 * emits new ones by rate and by burst. EmitOne fills the slot at m_count, so whoever calls it must
 * first check for room. Play, Pause and Stop only change the flags and the cycle clock that Step
 * and Update read; particles already alive outlast a plain Stop.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

namespace {
// A constant range returns without drawing a random number.
float Pick(const MinMaxFloat& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }
constexpr float GRAVITY = -9.81f;
} // namespace

void ParticleSystem::SetMaxParticles(int n) {
    // Shrinking the pool drops the particles beyond the new size. The resize may also move the
    // storage, so pointers from particles() must be fetched again.
    m_maxParticles = std::max(n, 0);
    m_particles.resize(static_cast<size_t>(m_maxParticles));
    m_count = std::min(m_count, m_maxParticles);
}

void ParticleSystem::Awake() {
    // The array is empty until first needed; Play, Emit and SetParticles make the same check, so
    // they also work before Awake.
    if (m_particles.size() != static_cast<size_t>(m_maxParticles)) SetMaxParticles(m_maxParticles);
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() { RenderRegistry::Add(RenderRegistry::particleSystems(), this); }
void ParticleSystem::OnDisable() { RenderRegistry::Remove(RenderRegistry::particleSystems(), this); }

void ParticleSystem::Play() {
    // Resuming from a pause leaves the clock, the accumulator and the next burst where they were.
    if (m_paused) {
        m_paused = false;
        return;
    }
    if (m_particles.size() != static_cast<size_t>(m_maxParticles)) SetMaxParticles(m_maxParticles);
    std::sort(bursts.begin(), bursts.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // Calling Play while the system is already emitting does not restart the cycle.
    if (!m_playing || !m_emitting) {
        m_time = 0;
        m_emitAccumulator = 0;
        m_nextBurst = 0;
    }
    m_playing = true;
    m_emitting = true;
}

void ParticleSystem::Pause() {
    if (m_playing) m_paused = true;
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    m_emitting = false;
    m_paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) Clear();
    // Playing continues while the last particles die out.
    m_playing = m_count > 0;
}

void ParticleSystem::Clear() { m_count = 0; }

bool ParticleSystem::IsAlive() const { return (m_playing && m_emitting) || m_count > 0; }

Matrix4 ParticleSystem::EmitterToSimulation() const {
    // World-space particles are placed through the emitter's matrix once, at birth, and do not
    // follow it afterwards; local ones stay in the emitter's own space.
    if (simulationSpace == ParticleSystemSimulationSpace::World) return transform().localToWorldMatrix();
    return Matrix4(1);
}

void ParticleSystem::Emit(int count) {
    if (m_particles.size() != static_cast<size_t>(m_maxParticles)) SetMaxParticles(m_maxParticles);
    const Matrix4 toSim = EmitterToSimulation();
    for (int i = 0; i < count && m_count < m_maxParticles; ++i) EmitOne(toSim);
}

void ParticleSystem::EmitOne(const Matrix4& toSim) {
    Vector3 pos(0), dir(0, 0, 1);
    switch (shape) {
    case ParticleSystemShape::Point: dir = Random::onUnitSphere(); break;
    case ParticleSystemShape::Sphere:
        dir = Random::onUnitSphere();
        pos = dir * (shapeRadius * Random::value());
        break;
    case ParticleSystemShape::Circle: {
        Vector2 c = Random::insideUnitCircle();
        pos = Vector3(c, 0) * shapeRadius;
        dir = Normalized(Vector3(c, 0));
        // A unit direction has squared length 1, so a value under 0.5 means the point lay too
        // close to the centre to give one, and +x is used.
        if (glm::dot(dir, dir) < 0.5f) dir = {1, 0, 0};
        break;
    }
    case ParticleSystemShape::Cone: {
        Vector2 c = Random::insideUnitCircle();
        pos = Vector3(c, 0) * shapeRadius;
        // The clamp stops short of 90 degrees, where the tangent grows without bound. The same c
        // sets position and tilt, so particles lean out more towards the rim: at 25 degrees spread
        // is about 0.47, and c = (1, 0) gives a direction along (0.47, 0, 1).
        float spread = std::tan(Mathf::Clamp(shapeAngle, 0.f, 89.f) * Mathf::Deg2Rad);
        dir = Normalized(Vector3(c * spread, 1));
        break;
    }
    }
    Particle& p = m_particles[static_cast<size_t>(m_count++)];
    p.position = Vector3(toSim * Vector4(pos, 1));
    // With w = 0 the matrix's translation is left out, but its scale still affects the speed.
    p.velocity = Vector3(toSim * Vector4(dir, 0)) * Pick(startSpeed);
    float t = Random::value();
    p.startColor = Lerp(startColor, startColor2, t);
    p.color = p.startColor;
    p.startSize = Pick(startSize);
    p.size = p.startSize;
    p.rotation = Pick(startRotation);
    // The lower limit keeps Step's division by startLifetime finite.
    p.startLifetime = std::max(Pick(startLifetime), 1e-4f);
    p.remainingLifetime = p.startLifetime;
}

void ParticleSystem::Update() {
    if (!m_playing || m_paused) return;
    Step(useUnscaledTime ? Time().unscaledDeltaTime : Time().deltaTime);
}

void ParticleSystem::Simulate(float dt, bool restart) {
    if (restart) {
        Clear();
        m_playing = false;
        Play();
    }
    Step(dt);
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    // Age and move the live particles, keeping them packed at the front.
    const float g = GRAVITY * gravityModifier * dt;
    // The clamp stops strong drag from reversing the motion: drag 4 with dt 0.5 would give a
    // factor of -1, and gives 0 instead.
    const float keep = std::max(0.f, 1.f - drag * dt);
    int alive = 0;
    for (int i = 0; i < m_count; ++i) {
        Particle& p = m_particles[static_cast<size_t>(i)];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity.y += g;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        // With a lifetime of 2 and 0.5 left, age is 0.75; an endSizeScale of 0 then leaves a
        // quarter of startSize. Colour and size are worked out from the start values each step, so
        // the scaling does not compound.
        float age = 1.f - p.remainingLifetime / p.startLifetime;
        p.color = p.startColor * Lerp(Color::White(), endColor, age);
        p.size = p.startSize * Mathf::LerpUnclamped(1.f, endSizeScale, age);
        // alive never passes i, so the copy cannot overwrite a particle that is still to be read.
        if (alive != i) m_particles[static_cast<size_t>(alive)] = p;
        ++alive;
    }
    m_count = alive;

    // Emission follows the ageing loop, so new particles keep their full lifetime and birth
    // position until the next step.
    if (m_emitting) {
        const Matrix4 toSim = EmitterToSimulation();
        m_time += dt;
        if (rateOverTime > 0) {
            m_emitAccumulator += dt * rateOverTime;
            while (m_emitAccumulator >= 1.f) {
                // The fraction carries over: rate 10 with dt 0.25 adds 2.5, which emits two and
                // keeps 0.5. A full pool still uses up its share, so no backlog bursts out once
                // slots free up.
                m_emitAccumulator -= 1.f;
                if (m_count < m_maxParticles) EmitOne(toSim);
            }
        }
        // Bursts are sorted by time (Play sorts them); each fires once per cycle.
        while (true) {
            for (; m_nextBurst < bursts.size() && bursts[m_nextBurst].time <= m_time; ++m_nextBurst)
                for (int k = 0; k < bursts[m_nextBurst].count && m_count < m_maxParticles; ++k) EmitOne(toSim);
            // One long step can cross several cycles: with duration 1 and m_time 2.5 the loop
            // wraps twice, to 0.5, starting the burst list again each time. A duration of 0 or
            // less has no cycle end and must leave here, as subtracting it would never bring
            // m_time down.
            if (duration <= 0 || m_time < duration) break;
            if (!looping) {
                m_emitting = false;
                break;
            }
            m_time -= duration;
            m_nextBurst = 0;
        }
    }
    if (!m_emitting && m_count == 0) m_playing = false;
}

int ParticleSystem::GetParticles(Particle* out, int size) const {
    int n = std::min(size, m_count);
    for (int i = 0; i < n; ++i) out[i] = m_particles[static_cast<size_t>(i)];
    return n;
}

void ParticleSystem::SetParticles(const Particle* in, int size) {
    if (m_particles.size() != static_cast<size_t>(m_maxParticles)) SetMaxParticles(m_maxParticles);
    int n = Mathf::Clamp(size, 0, m_maxParticles);
    int alive = 0;
    for (int i = 0; i < n; ++i)
        if (in[i].remainingLifetime > 0) m_particles[static_cast<size_t>(alive++)] = in[i];
    m_count = alive;
}

} // namespace platform
