// CPU particles: emitted by rate and bursts, moved by speed and gravity, fading and shrinking over their
// lifetime, drawn by the renderer as camera-facing quads. Storage is reserved up front (maxParticles),
// so a running system never allocates.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShape { Point, Sphere, Cone, Circle };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// A value picked uniformly in [min, max] for each new particle.
struct MinMaxFloat {
    float min = 0, max = 0;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {} // NOLINT: a constant reads naturally as a range
    MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0; // seconds into the cycle
    int count = 1;
};

struct Particle {
    Vector3 position{0}; // in the system's simulation space
    Vector3 velocity{0};
    Color startColor = Color::White();
    Color color = Color::White(); // current, after colour over lifetime
    float startSize = 1;
    float size = 1; // current, after size over lifetime
    float rotation = 0; // degrees about the view axis
    float startLifetime = 1;
    float remainingLifetime = 1; // <= 0: dead, removed at the next step
};

class ParticleSystem : public Component {
public:
    // Main module.
    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;
    MinMaxFloat startLifetime{1};
    MinMaxFloat startSpeed{2};
    MinMaxFloat startSize{0.2f};
    MinMaxFloat startRotation{0};
    Color startColor = Color::White();
    Color startColor2 = Color::White(); // each particle picks a colour between startColor and this
    float gravityModifier = 0;           // times Physics gravity (0, -9.81, 0)
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool useUnscaledTime = false;

    // Emission and shape.
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    ParticleSystemShape shape = ParticleSystemShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25; // cone half-angle, degrees

    // Over lifetime.
    Color endColor = Color::White(); // multiplies the start colour at the end of life
    float endSizeScale = 1;
    float drag = 0; // fraction of the velocity lost per second

    MaterialPtr material; // Particle shader; `_MainTex` optional (a soft disc otherwise)

    int maxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int n);

    void Play();
    void Pause();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear();
    void Emit(int count);
    // Advances by dt seconds at once (restart: from the beginning).
    void Simulate(float dt, bool restart = false);

    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && !m_paused && m_count == 0; }
    bool isEmitting() const { return m_playing && !m_paused && m_emitting; }
    // Still emitting or with live particles. (Hides Object::IsAlive, the scene-lifetime check.)
    bool IsAlive() const;
    float time() const { return m_time; }
    int particleCount() const { return m_count; }

    // Copies up to `size` live particles into `out`; returns how many.
    int GetParticles(Particle* out, int size) const;
    // Replaces the live particles with the first `size` of `in` (clamped to maxParticles).
    void SetParticles(const Particle* in, int size);
    const Particle* particles() const { return m_particles.data(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(float dt);
    void EmitOne(const Matrix4& toSim);
    Matrix4 EmitterToSimulation() const;

    std::vector<Particle> m_particles; // size == maxParticles; the first m_count are alive
    int m_maxParticles = 1000;
    int m_count = 0;
    float m_time = 0;
    float m_emitAccumulator = 0;
    size_t m_nextBurst = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_emitting = false;
};

} // namespace platform
