/*
 * Moves and emits particles from a settings struct, with one state machine (stopped, playing,
 * paused) per system. Play resets the clock, start delay and random state, and each Update hands
 * the frame time through Simulate to StepOwn, which ages the living particles first and then emits
 * new ones, so a particle is not moved in the step that creates it. Every emission ends in
 * EmitOne, which draws its values from the shared _rng; adding, removing or reordering a draw
 * therefore changes all that follow. _emitting is separate from _state because a finished one-shot
 * stays Playing until its last particle dies.
 */
#include "platform/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace platform {

ParticleSystemDef ParticleSystemDef::Preset(const std::string& effect) {
    ParticleSystemDef d;
    d.effect = effect;
    // With a rate of 0 and one burst at time 0, all 14 particles leave when the effect starts; the
    // duration then only sets how long the system counts as emitting.
    if (effect == "eat") {
        d.duration = 0.5f;
        d.looping = false;
        d.startLifetimeMin = 0.35f, d.startLifetimeMax = 0.6f;
        d.startSpeedMin = 2.0f, d.startSpeedMax = 4.0f;
        d.startSizeMin = 0.15f, d.startSizeMax = 0.3f;
        d.palette = {Color::FromHex("#7ED957"), Color::FromHex("#FFE066"), Color::FromHex("#FFFFFF")};
        d.gravityModifier = 0.5f;
        d.rateOverTime = 0.0f;
        d.bursts = {{0.0f, 14}};
        d.shape = ParticleShape::Sphere;
        d.radius = 0.3f;
        d.endSize = 0.2f;
        d.randomSeed = 11;
    } else if (effect == "enemyDie") {
        d.duration = 1.0f;
        d.looping = false;
        d.startLifetimeMin = 0.5f, d.startLifetimeMax = 0.9f;
        d.startSpeedMin = 3.0f, d.startSpeedMax = 6.0f;
        d.startSizeMin = 0.2f, d.startSizeMax = 0.45f;
        d.palette = {Color::FromHex("#E63946"), Color::FromHex("#8D0801"), Color::FromHex("#F4A261")};
        d.gravityModifier = 1.0f;
        d.rateOverTime = 0.0f;
        d.bursts = {{0.0f, 24}};
        d.shape = ParticleShape::Sphere;
        d.radius = 0.5f;
        // The end colour multiplies each palette colour, so white with zero alpha keeps the hue
        // and only fades the particle out.
        d.endColor = Color(1, 1, 1, 0);
        d.randomSeed = 23;
    } else if (effect == "confetti") {
        d.duration = 2.0f;
        d.looping = false;
        d.startLifetimeMin = 1.5f, d.startLifetimeMax = 2.5f;
        d.startSpeedMin = 6.0f, d.startSpeedMax = 10.0f;
        d.startSizeMin = 0.15f, d.startSizeMax = 0.3f;
        d.startRotationMax = 360.0f;
        d.angularVelocityMax = 360.0f;
        d.palette = {Color::FromHex("#FF595E"), Color::FromHex("#FFCA3A"), Color::FromHex("#8AC926"),
                     Color::FromHex("#1982C4"), Color::FromHex("#6A4C93")};
        d.gravityModifier = 0.6f;
        d.drag = 0.8f;
        d.rateOverTime = 0.0f;
        d.bursts = {{0.0f, 80}};
        d.shape = ParticleShape::Cone;
        d.axis = {0, 1, 0};
        d.coneAngle = 30.0f;
        d.radius = 0.5f;
        d.randomSeed = 37;
    } else if (effect == "finishLights") {
        d.duration = 1.0f;
        d.looping = true;
        d.startLifetimeMin = 1.0f, d.startLifetimeMax = 1.5f;
        d.startSpeedMin = 1.0f, d.startSpeedMax = 2.0f;
        d.startSizeMin = 0.2f, d.startSizeMax = 0.4f;
        d.startColor = Color::FromHex("#FFD166");
        // A negative modifier turns gravity upwards: -9.81 * -0.05 is about +0.49 units/s^2, so
        // the lights drift up.
        d.gravityModifier = -0.05f;
        // With 20 particles per second living 1 to 1.5 seconds, some 20 to 30 are alive once the
        // loop has settled.
        d.rateOverTime = 20.0f;
        d.shape = ParticleShape::Cone;
        d.axis = {0, 1, 0};
        d.coneAngle = 10.0f;
        d.radius = 0.6f;
        d.endColor = Color(1, 1, 1, 0);
        d.randomSeed = 41;
    } else {
        throw OutOfRangeError("No particle effect preset named \"" + effect + "\"");
    }
    return d;
}

ParticleSystem::ParticleSystem(ParticleSystemDef def) : _def(std::move(def)) { UsePhases(kPhaseUpdate); }

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& action) {
    if (!withChildren || !gameObject()) {
        action(*this);
        return;
    }
    std::vector<ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren<ParticleSystem>(systems, true);
    for (ParticleSystem* s : systems) action(*s);
}

// Each system decides by its own state, so one call can resume a paused child and restart a
// stopped one. A restart keeps particles left over from an earlier Stop, and they still count
// towards maxParticles.
void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s._state == State::Paused) {
            s._state = State::Playing;
            return;
        }
        if (s._state == State::Playing) return;
        s._state = State::Playing;
        s._emitting = true;
        s._time = 0.0f;
        s._delayLeft = std::max(0.0f, s._def.startDelay);
        // Reseeding on every fresh start makes each run repeat the same draws. Zero is replaced by
        // 1 because xorshift never leaves a zero state.
        s._rng = s._def.randomSeed ? s._def.randomSeed : 1u;
        // Bursts at time 0 go out at once, so a freshly played effect is visible this frame.
        if (s._delayLeft <= 0.0f)
            for (const auto& b : s._def.bursts)
                if (b.time <= 0.0f)
                    for (int i = 0; i < b.count; ++i) s.EmitOne();
    });
}

// Simulate holds back only paused systems, so stopping a paused one without `clear` sets its
// particles moving again.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& s) {
        s._emitting = false;
        if (clear) s._particles.clear();
        // isPlaying is false from here on; living particles still move until they die (IsAlive).
        s._state = State::Stopped;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s._state == State::Playing) s._state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// A paused system that was still emitting counts as alive even with no particles.
bool ParticleSystem::IsAlive(bool withChildren) const {
    auto own = [](const ParticleSystem& s) { return s.isEmitting() || !s._particles.empty(); };
    if (!withChildren || !gameObject()) return own(*this);
    std::vector<ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren<ParticleSystem>(systems, true);
    return std::any_of(systems.begin(), systems.end(), [&](ParticleSystem* s) { return own(*s); });
}

// World-space particles were transformed at birth and stay behind when the object moves; local
// ones are transformed here on each read, so they follow it.
glm::vec3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (_def.simulationSpace == ParticleSimulationSpace::World || !gameObject()) return particle.position;
    return transform()->TransformPoint(particle.position);
}

void ParticleSystem::OnEnable() {
    // Children are left out, so this starts only the system whose own playOnAwake is set.
    if (_def.playOnAwake) Play(false);
}

// Going back to Stopped matters as much as clearing: the next Play would otherwise find the system
// still Playing and return without starting a new cycle.
void ParticleSystem::OnDisable() { Stop(false, true); }

void ParticleSystem::Update() {
    const Time& t = Engine::Current().time();
    Simulate(_def.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Simulate(float seconds) {
    if (_state == State::Paused || seconds <= 0.0f) return;
    StepOwn(seconds);
}

void ParticleSystem::StepOwn(float dt) {
    // 1. Living particles age, fall and move; the dead leave.
    const glm::vec3 gravity(0.0f, -9.81f * _def.gravityModifier, 0.0f);
    // Held at 0 because a long step with strong drag, such as drag 3 over 0.5 s, would give -0.5
    // and throw the particle backwards.
    const float keep = std::max(0.0f, 1.0f - _def.drag * dt);
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so the new speed already counts in this step's move.
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.color = p.startColor * Color::Lerp(Color::white(), _def.endColor, f);
        // Halfway through life with endSize 0.2 the factor is 1 + (0.2 - 1) * 0.5 = 0.6.
        p.size = p.startSize * (1.0f + (_def.endSize - 1.0f) * f);
    }
    _particles.erase(
        std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        _particles.end());

    // 2. Emission over this step, cycle by cycle.
    if (_state == State::Playing && _emitting) {
        float left = dt;
        // Only what the delay leaves of the step goes to emission: a delay of 0.01 in a step of
        // 0.016 leaves 0.006. The time-0 bursts that Play held back go out here, since the loop
        // below only takes bursts later than `from`.
        if (_delayLeft > 0.0f) {
            float used = std::min(_delayLeft, left);
            _delayLeft -= used;
            left -= used;
            if (_delayLeft <= 0.0f && left >= 0.0f)
                for (const auto& b : _def.bursts)
                    if (b.time <= 0.0f) Emit(b.count);
        }
        // The lower bound gives a zero or negative duration a cycle that still uses up time;
        // without it a looping system would never leave the loop.
        const float duration = std::max(_def.duration, 1e-3f);
        // One pass covers at most the rest of a cycle, so a step of 2.5 s over a looping 1 s cycle
        // takes passes of 1, 1 and 0.5.
        while (left > 0.0f && _emitting) {
            // The step is taken from `left` itself, so the loop always ends in float arithmetic.
            float from = _time;
            // If the duration was shortened below _time, this is 0: the pass takes no time, Emit
            // gets a count of zero or less and does nothing, and the cycle ends.
            float untilEnd = std::max(0.0f, duration - from);
            float step = std::min(untilEnd, left);
            left -= step;
            // Landing exactly on `duration` makes the end-of-cycle test below hold whatever the
            // rounding of from + step.
            float to = step == untilEnd ? duration : from + step;
            // Counted from the cycle's start, so float error in the frame times never loses one.
            auto emittedBy = [&](float t) { return static_cast<int>(std::floor(_def.rateOverTime * t + 1e-4f)); };
            // The difference of two running totals carries fractions over: at 20 per second and 60
            // frames per second the totals go 0, 0, 1, so the third frame emits one.
            Emit(emittedBy(to) - emittedBy(from));
            for (const auto& b : _def.bursts)
                if (b.time > from && b.time <= to) Emit(b.count);
            _time = to;
            if (_time >= duration) {
                if (_def.looping) {
                    _time = 0.0f;
                    for (const auto& b : _def.bursts)
                        if (b.time <= 0.0f) Emit(b.count);
                } else {
                    _emitting = false;
                }
            }
        }
    }

    // 3. A finished system stops once its last particle is gone.
    if (_state == State::Playing && !_emitting && _particles.empty()) _state = State::Stopped;
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped and the old ones kept; no random numbers are drawn
    // for a dropped one.
    if (static_cast<int>(_particles.size()) >= _def.maxParticles) return;
    Particle p;
    // A direction spread around the local axis, and a start point in the shape.
    glm::vec3 axis = glm::length(_def.axis) > 0.0f ? glm::normalize(_def.axis) : glm::vec3(0, 0, 1);
    // The cross product needs a helper that is not parallel to the axis. For an axis of (0,1,0)
    // the X axis is used, giving u = (0,0,-1) and v = (-1,0,0).
    glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    glm::vec3 v = glm::cross(axis, u);
    float turn = NextFloat() * glm::two_pi<float>();
    glm::vec3 local(0.0f);
    glm::vec3 dir = axis;
    switch (_def.shape) {
        case ParticleShape::Point: break;
        case ParticleShape::Sphere: {
            float z = Between(-1.0f, 1.0f);
            float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = axis * z + (u * std::cos(turn) + v * std::sin(turn)) * r;
            // The cube root spreads the start points evenly through the ball; a plain random
            // factor would crowd them at the centre.
            local = dir * (_def.radius * std::cbrt(NextFloat()));
            break;
        }
        case ParticleShape::Cone: {
            // The square root keeps directions from bunching around the axis: a draw of 0.25 with
            // a 30 degree cone gives 15 degrees.
            float spread = glm::radians(_def.coneAngle) * std::sqrt(NextFloat());
            glm::vec3 side = u * std::cos(turn) + v * std::sin(turn);
            dir = axis * std::cos(spread) + side * std::sin(spread);
            // The same `side` serves direction and start point, so particles fan outwards from the
            // base disc instead of crossing over its centre.
            local = side * (_def.radius * std::sqrt(NextFloat()));
            break;
        }
        case ParticleShape::Box:
            local = glm::vec3(Between(-0.5f, 0.5f), Between(-0.5f, 0.5f), Between(-0.5f, 0.5f)) * _def.boxSize;
            break;
    }
    glm::vec3 velocity = dir * Between(_def.startSpeedMin, _def.startSpeedMax);
    if (_def.simulationSpace == ParticleSimulationSpace::World && gameObject()) {
        p.position = transform()->TransformPoint(local);
        p.velocity = transform()->TransformDirection(velocity);
    } else {
        p.position = local;
        p.velocity = velocity;
    }
    // A lifetime above zero keeps the division p.age / p.lifetime in StepOwn defined.
    p.lifetime = std::max(1e-3f, Between(_def.startLifetimeMin, _def.startLifetimeMax));
    p.startSize = p.size = Between(_def.startSizeMin, _def.startSizeMax);
    p.rotation = Between(0.0f, _def.startRotationMax);
    p.angularVelocity = Between(-_def.angularVelocityMax, _def.angularVelocityMax);
    if (_def.palette.empty()) {
        p.startColor = _def.startColor;
    } else {
        // A draw of 0.5 from five colours gives 2.5, cut to index 2; the bound below keeps the
        // index inside the palette.
        auto index = static_cast<std::size_t>(NextFloat() * static_cast<float>(_def.palette.size()));
        p.startColor = _def.palette[std::min(index, _def.palette.size() - 1)];
    }
    p.color = p.startColor;
    _particles.push_back(p);
}

float ParticleSystem::NextFloat() {
    // xorshift32: cheap, and the same sequence on every platform.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so dividing by 2^24 = 16777216 can never round up to 1.
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

}  // namespace platform
