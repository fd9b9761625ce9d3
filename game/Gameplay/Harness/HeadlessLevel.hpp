#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"
#include "game/Gameplay/Harness/LevelHarness.hpp"

namespace rc {

// One level played on its own engine and virtual clock, frame by frame at 1/60 s: what
// tests, benchmarks and the rival recorder run. The set-up is the program's own (layers,
// collision matrix, seed, registered types); the resource store is the current one.
class HeadlessLevel {
  public:
    explicit HeadlessLevel(std::uint32_t seed = 1);
    ~HeadlessLevel();
    HeadlessLevel(const HeadlessLevel&) = delete;
    HeadlessLevel& operator=(const HeadlessLevel&) = delete;

    // False (logged) when the map cannot be built.
    bool Load(const LevelHarness::Options& options, std::shared_ptr<LevelDriver> driver = nullptr);
    void Frame();
    // Frames until the level hands over its outcome or `maxFrames` have run; the number run.
    int RunToOutcome(int maxFrames);

    LevelHarness* harness() const { return m_Harness.get(); }
    MBattleController* controller() const;
    Engine& engine() { return *m_Engine; }

  private:
    std::shared_ptr<VirtualClock> m_Clock;
    std::unique_ptr<Engine> m_Engine;
    Ref<LevelHarness> m_Harness;
};

}  // namespace rc
