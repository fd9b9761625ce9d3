#include "engine/core/Engine.hpp"

#include <algorithm>
#include <exception>

#include "engine/EngineTypes.hpp"
#include "engine/core/Guard.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Context.hpp"

namespace rc {

namespace {
thread_local Engine* t_engine = nullptr;
// This thread's engines alive, in creation order; the newest is current, whatever order they
// go in. The list is made with the thread's first engine and freed with its last, behind a
// plain pointer: a thread's thread_local objects are destroyed before its static ones, and an
// engine kept in a static (as the fuzz targets do) still needs the list when it goes at exit.
thread_local std::vector<Engine*>* t_live = nullptr;

std::vector<Engine*>& LiveEngines() {
    if (!t_live) t_live = new std::vector<Engine*>;
    return *t_live;
}

void ForgetEngine(Engine* engine) {
    if (!t_live) return;
    std::erase(*t_live, engine);
    if (t_live->empty()) {
        delete t_live;
        t_live = nullptr;
    }
}

// Makes the newest engine left on this thread current, with its context and scene.
void InstallNewest() {
    t_engine = t_live && !t_live->empty() ? t_live->back() : nullptr;
    Context::Install(t_engine ? &t_engine->context() : nullptr);
    Scene::setCurrent(t_engine ? &t_engine->scene() : nullptr);
}

TimeState& T() {
    thread_local TimeState fallback;  // read before any engine exists: the zero clocks
    return t_engine ? t_engine->time() : fallback;
}
}  // namespace

Engine::Engine(std::shared_ptr<ClockSource> clock)
    : context_(std::make_unique<Context>()),
      clock_(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    context_->InheritFrom(Context::current());
    // Current before the scene exists, so whatever it does at its start lands in this engine.
    Context::Install(context_.get());
    scene_ = std::make_unique<Scene>();
    // A scene may name any of the engine's own components, used by code or not yet.
    RegisterEngineTypes();
    scene_->setPhysics(std::make_unique<PhysicsWorld>());
    AddSystem(scene_->physics());
    LiveEngines().push_back(this);
    InstallNewest();
    lastClock_ = clock_->Now();
    startClock_ = lastClock_;
}

Engine::~Engine() {
    // This engine is current while it goes, whichever was newest, so the OnDestroy call-ins
    // and the services' states reach their own context. The scene goes first, while routines,
    // delayed calls and the clocks still exist for those call-ins, and its physics world with
    // it; then the services' states (cached templates hold components of their own).
    t_engine = this;
    Context::Install(context_.get());
    Scene::setCurrent(scene_.get());
    RemoveSystem(scene_->physics());
    scene_.reset();
    invokes_.clear();
    context_->Clear();
    ForgetEngine(this);
    InstallNewest();
}

Engine* Engine::current() {
    return t_engine;
}

void Engine::AddSystem(EngineSystem* system) {
    if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

template <class F>
void Engine::ForEachSystem(F&& call) {
    // A system may add or remove systems while it runs; one removed meanwhile is skipped.
    const std::vector<EngineSystem*> snapshot(systems_);
    for (auto* s : snapshot)
        if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) call(*s);
}

void Engine::Tick() {
    const double now = clock_->Now();
    const double realDelta = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    time_.realtimeSinceStartup = now - startClock_;
    time_.unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, time_.maximumDeltaTime));
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;

    time_.inFrame = true;
    ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });
    scene_->RunStarts();

    fixedAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // A fixed step is taken when a whole step has accumulated; the small tolerance keeps
    // a 1/60 s frame on a 1/60 s step from slipping a step to rounding.
    const double tolerance = 1e-7;
    while (time_.fixedDeltaTime > 0 && fixedAccumulator_ + tolerance >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        scene_->RunFixedUpdates();
        ForEachSystem([this](EngineSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
        time_.inFixedStep = false;
        scene_->RunStarts();
    }
    time_.deltaTime = frameDelta;

    scene_->RunUpdates();
    routines_.Step(time_.frameCount, time_.time, time_.realtimeSinceStartup);
    RunInvokes();
    scene_->RunStarts();
    scene_->RunLateUpdates();
    scene_->RunDeferredDestroys();
    ForEachSystem([](EngineSystem& s) { s.EndFrame(); });
    time_.inFrame = false;
    ++time_.frameCount;
}

void Engine::SetPaused(bool paused) { scene_->NotifyApplicationPause(paused); }

void Engine::Invoke(Component& owner, std::function<void()> fn, float delay, float repeatRate) {
    invokes_.push_back({&owner, time_.time + std::max(0.0f, delay), repeatRate, std::move(fn)});
}

void Engine::CancelInvokes(const Component& owner) {
    for (auto& inv : invokes_)
        if (inv.owner == &owner) inv.cancelled = true;
}

bool Engine::HasInvokes(const Component& owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
        return inv.owner == &owner && !inv.cancelled;
    });
}

void Engine::RunInvokes() {
    // Due calls run in the order they were asked for; calls added meanwhile wait.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].due > time_.time) continue;
        auto fn = invokes_[i].fn;  // the list may grow while it runs
        if (invokes_[i].repeatRate > 0)
            invokes_[i].due += invokes_[i].repeatRate;
        else
            invokes_[i].cancelled = true;
        if (fn) Guarded("delayed call", fn);
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::setTimeScale(float scale) { T().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::setFixedDeltaTime(float dt) {
    if (dt > 0) T().fixedDeltaTime = dt;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeSinceStartupAsDouble() { return T().realtimeSinceStartup; }
int Time::frameCount() { return static_cast<int>(T().frameCount); }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { T().targetFrameRate = fps; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::setMaximumDeltaTime(float dt) {
    if (dt > 0) T().maximumDeltaTime = dt;
}

}  // namespace rc
