#pragma once
// Game time, real time and frame counters of the running engine.
namespace platform {

struct Time {
    float deltaTime = 0;                  // seconds of game time this frame (scaled); the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0;          // seconds of real time this frame
    float fixedDeltaTime = 0.02f;         // seconds of game time per fixed step
    float time = 0;                       // game seconds since start (fixed time inside FixedUpdate)
    float unscaledTime = 0;               // real seconds since start
    double realtimeSinceStartup = 0;      // real seconds since start, also between frames
    float timeScale = 1;                  // game time per real time; 0 stops game time
    float maximumDeltaTime = 0.3333333f;  // longest game frame counted, seconds
    float smoothDeltaTime = 0;            // a smoothed deltaTime
    long long frameCount = 0;
    bool inFixedTimeStep = false;
};

}  // namespace platform
