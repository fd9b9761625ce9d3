#include "game/Gameplay/Harness/HeadlessLevel.hpp"

#include "engine/core/Node.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "game/GameTypes.hpp"

namespace rc {

HeadlessLevel::HeadlessLevel(std::uint32_t seed)
    : m_Clock(std::make_shared<VirtualClock>()), m_Engine(std::make_unique<Engine>(m_Clock)) {
    // Boarding a vehicle raises gravity for the rest of a run: each level is a run of its own,
    // and the host's set-up starts one.
    HostOptions options;
    options.seed = seed;
    PrepareRun(options);
    RegisterGameTypes();
    Time::setFixedDeltaTime(1.0f / 60.0f);
}

HeadlessLevel::~HeadlessLevel() = default;

bool HeadlessLevel::Load(const LevelHarness::Options& options,
                         std::shared_ptr<LevelDriver> driver) {
    auto* harness = Node::Create("LevelHarness")->AddComponent<LevelHarness>();
    m_Harness = harness;
    harness->SetDriver(std::move(driver));
    return harness->Load(options);
}

MBattleController* HeadlessLevel::controller() const {
    LevelHarness* h = m_Harness.get();
    return h ? h->controller() : nullptr;
}

void HeadlessLevel::Frame() {
    m_Clock->Advance(1.0 / 60.0);
    m_Engine->Tick();
}

int HeadlessLevel::RunToOutcome(int maxFrames) {
    int frames = 0;
    while (frames < maxFrames) {
        LevelHarness* h = m_Harness.get();
        if (!h || h->result()) break;
        Frame();
        ++frames;
    }
    return frames;
}

}  // namespace rc
