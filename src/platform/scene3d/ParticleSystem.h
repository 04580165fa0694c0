#pragma once
// ParticleSystem: a small, deterministic particle emitter the renderer draws as coloured,
// camera-facing squares. Every step is a pure function of the settings, the random seed and the
// frame times, so a replay looks the same and tests can predict it.
//
// One cycle lasts `duration` seconds (after `startDelay`); particles are emitted at
// `rateOverTime` per second plus the bursts, each living `startLifetime` seconds. A looping
// system starts a new cycle at the end of each; a non-looping one stops emitting and is alive
// until its last particle dies. Stop() ends the emission but lets the particles live out.
// Play/Stop/Clear/IsAlive include the particle systems of child objects by default, like a
// composed effect.
//
// `effect` names the look the renderer gives the particles; the built-in ones ("eat",
// "enemyDie", "confetti", "finishLights") come with ready settings (ParticleSystemDef::Preset).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/scene3d/Color.h"

namespace platform {

struct Particle {
    glm::vec3 position{0.0f};  // in the system's simulation space
    glm::vec3 velocity{0.0f};  // units per second
    Color startColor;
    Color color;  // startColor after colour-over-lifetime
    float startSize = 1.0f;
    float size = 1.0f;             // world units, after size-over-lifetime
    float rotation = 0.0f;         // degrees about the view axis
    float angularVelocity = 0.0f;  // degrees per second
    float age = 0.0f;              // seconds
    float lifetime = 1.0f;         // seconds
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

enum class ParticleShape { Point, Sphere, Cone, Box };
enum class ParticleSimulationSpace { Local, World };

struct ParticleSystemDef {
    std::string effect;  // the renderer's look; "" for plain squares
    // Main
    float duration = 5.0f;  // seconds per cycle
    bool looping = true;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float startDelay = 0.0f;
    float startLifetimeMin = 5.0f, startLifetimeMax = 5.0f;  // seconds
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;        // units per second
    float startSizeMin = 1.0f, startSizeMax = 1.0f;          // world units
    float startRotationMax = 0.0f;                           // degrees, drawn in [0, max]
    float angularVelocityMax = 0.0f;                         // degrees per second, drawn in [-max, max]
    Color startColor = Color::white();
    std::vector<Color> palette;    // when not empty, each particle takes one of these instead
    float gravityModifier = 0.0f;  // times 9.81 units/s^2 downwards
    float drag = 0.0f;             // fraction of velocity lost per second
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    bool useUnscaledTime = false;
    // Emission
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape: particles start in the shape and fly along `axis` (local), spread by the shape
    ParticleShape shape = ParticleShape::Cone;
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    float radius = 1.0f;      // sphere and cone base, local units
    float coneAngle = 25.0f;  // degrees from the axis
    glm::vec3 boxSize{1.0f};
    // Over lifetime
    Color endColor = Color::white();  // multiplies the start colour at the end of life (linear)
    float endSize = 1.0f;             // multiplies the start size at the end of life (linear)
    std::uint32_t randomSeed = 1;

    // Settings of a built-in effect; OutOfRangeError for an unknown name.
    static ParticleSystemDef Preset(const std::string& effect);
};

class ParticleSystem : public Component {
public:
    explicit ParticleSystem(ParticleSystemDef def = {});

    // The settings; changes apply from the next step (the duration of a running cycle included).
    ParticleSystemDef& main() { return _def; }
    const ParticleSystemDef& main() const { return _def; }
    const std::string& effect() const { return _def.effect; }

    // Starts a new cycle (a stopped system) or resumes a paused one; a playing system goes on.
    void Play(bool withChildren = true);
    // Ends the emission; living particles go on unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    // Removes every particle.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);
    // Advances this system (not its children) by `seconds`; the engine calls it every frame.
    void Simulate(float seconds);

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    bool isStopped() const { return _state == State::Stopped; }
    bool isEmitting() const { return _state != State::Stopped && _emitting; }
    // Emitting, or any particle still living (here or, with children, below).
    bool IsAlive(bool withChildren = true) const;
    // Seconds into the current cycle.
    float time() const { return _time; }

    const std::vector<Particle>& particles() const { return _particles; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // A particle's position in world space, whatever the simulation space.
    glm::vec3 WorldPosition(const Particle& particle) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void ForEach(bool withChildren, F&& action);
    void StepOwn(float dt);
    void EmitOne();
    float NextFloat();  // [0, 1)
    float Between(float lo, float hi) { return lo + (hi - lo) * NextFloat(); }

    ParticleSystemDef _def;
    std::vector<Particle> _particles;
    State _state = State::Stopped;
    bool _emitting = false;
    float _delayLeft = 0.0f;
    float _time = 0.0f;
    std::uint32_t _rng = 1;
};

}  // namespace platform
