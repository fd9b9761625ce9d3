#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Clock.hpp"

namespace rc {

class Context;

// A piece of the platform the frame loop drives: input devices fill their state at the
// start of a frame, physics steps with the fixed steps, the renderer draws at the end.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}
    // Runs after the FixedUpdate call-ins of one fixed step.
    virtual void FixedStep(float /*dt*/) {}
    virtual void EndFrame() {}
};

struct TimeState {
    double time = 0;              // scaled seconds since start-up
    double unscaledTime = 0;      // unscaled seconds since start-up
    double realtimeSinceStartup = 0;
    double fixedTime = 0;
    float deltaTime = 0;          // scaled; the fixed step length inside fixed steps
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = -1;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    bool inFrame = false;  // inside Tick

    // The frame a routine's wait begun now belongs to: the one being run, or between two
    // frames the one that has just ended, so such a wait is over from the next Tick on.
    int64_t waitFrame() const { return inFrame ? frameCount : frameCount - 1; }
};

// The frame loop and what it owns: the scene, the clocks, routines, delayed calls and the
// context the static services keep their state in. On each thread the newest engine alive is
// current; the static facades (Time, Scene::current, Random, Input...) read it, so engines on
// two threads run side by side without sharing any of it.
class Engine {
public:
    explicit Engine(std::shared_ptr<ClockSource> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest engine alive on the calling thread.
    static Engine* current();

    Context& context() { return *context_; }
    Scene& scene() { return *scene_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    ClockSource& clock() { return *clock_; }
    RoutineScheduler& routines() { return routines_; }

    // Systems are driven in the order they were added; the engine does not own them.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // One frame: input, fixed steps, Update, routines, delayed calls, LateUpdate,
    // deferred destroys, render.
    void Tick();
    void SetPaused(bool paused);

    // Delayed calls on a component (scaled time); cancelled when the owner is gone.
    void Invoke(Component& owner, std::function<void()> fn, float delay, float repeatRate);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;

private:
    struct Invocation {
        Ref<Component> owner;
        double due;
        float repeatRate;  // 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    void RunInvokes();
    template <class F>
    void ForEachSystem(F&& call);

    // First, so it outlives everything else here: the scene's OnDestroy call-ins and the
    // routines' frames still reach the services as they go.
    std::unique_ptr<Context> context_;
    std::shared_ptr<ClockSource> clock_;
    std::unique_ptr<Scene> scene_;
    TimeState time_;
    double lastClock_ = 0;
    double startClock_ = 0;
    double fixedAccumulator_ = 0;
    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;
    std::vector<Invocation> invokes_;
};

// Clocks of the current engine, as game code reads them.
struct Time {
    static float time();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static double timeAsDouble();
    static int frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float dt);
};

}  // namespace rc
