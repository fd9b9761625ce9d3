// Whole levels of map 1, played headless from start to outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/Node.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"

namespace rc::level_test {
namespace {

constexpr int kMaxFrames = 60 * 90;

struct Trace {
    int decidedFrame = -1;  // first harness frame after which the outcome was certain
    int catchFrame = -1;
    float catchTime = -1;
    int winFrame = -1;
    float winTime = -1;
    bool rode = false, climbedToTop = false;
    int dieFrame = -1;
};

int ActionId(const RoleEntity* role) {
    const ActionState* a = role ? role->curAction() : nullptr;
    return a ? a->stateId() : 0;
}

Trace Play(HeadlessLevel& level) {
    Trace t;
    MBattleController* c = level.controller();
    for (int f = 0; f < kMaxFrames && !level.harness()->result(); ++f) {
        level.Frame();
        Player* me = c->me();
        const int id = ActionId(me);
        if (me->curVehicle()) {
            t.rode = true;
            if (me->node().position().y >= me->curVehicle()->topPosY() - 0.1f)
                t.climbedToTop = true;
        }
        if (t.catchFrame < 0 && id == ActionStateType::attack) {
            t.catchFrame = level.harness()->frame();
            t.catchTime = c->time();
        }
        if (t.winFrame < 0 && id == MActionStateType::win) {
            t.winFrame = level.harness()->frame();
            t.winTime = c->time();
        }
        if (t.dieFrame < 0 && id == ActionStateType::die) t.dieFrame = level.harness()->frame();
        if (t.decidedFrame < 0 && (me->dead() || me->win()))
            t.decidedFrame = level.harness()->frame();
    }
    return t;
}

TEST(Level01, AnIdlePlayerLosesWhenTheRivalReachesTheGoal) {
    HeadlessLevel level(7);
    ASSERT_TRUE(level.Load({}));
    const Trace t = Play(level);
    LevelHarness& h = *level.harness();
    ASSERT_TRUE(h.result());
    EXPECT_FALSE(h.result()->win);
    EXPECT_EQ(h.result()->score, 10);
    EXPECT_EQ(h.result()->star, 3);
    EXPECT_EQ(h.result()->level, 1);
    EXPECT_EQ(h.result()->mapId, 1);
    ASSERT_GE(t.decidedFrame, 0);
    EXPECT_LE(h.endFrame() - t.decidedFrame, 10);
    EXPECT_GE(t.dieFrame, 0);
    EXPECT_EQ(ActionId(level.controller()->enemy()), MActionStateType::win);

    // The loser walks on to where the rival escapes and stops within six units of it.
    Player* me = level.controller()->me();
    Node* escape = level.controller()->resultChecker()->enemyEscapePos.get();
    ASSERT_TRUE(escape);
    for (int i = 0; i < 600; ++i) level.Frame();
    EXPECT_LE(me->GetDistance(escape->position()), 6.05f);
    EXPECT_EQ(me->ctrlMoveVec(), Vec3::zero());
}

TEST(Level01, TheSameSeedPlaysTheSameLevel) {
    auto run = [](std::uint32_t seed) {
        HeadlessLevel level(seed);
        EXPECT_TRUE(level.Load({}, std::make_shared<ChaseBot>()));
        Play(level);
        const Vec3 me = level.controller()->me()->node().position();
        return std::tuple(level.harness()->endFrame(), level.harness()->result()->win, me.x, me.z);
    };
    EXPECT_EQ(run(11), run(11));
}

TEST(Level01, TheChaseBotRidesJumpsOutAndCatchesTheRival) {
    HeadlessLevel level(7);
    auto bot = std::make_shared<ChaseBot>();
    ASSERT_TRUE(level.Load({}, bot));
    const Trace t = Play(level);
    LevelHarness& h = *level.harness();
    ASSERT_TRUE(h.result());
    EXPECT_TRUE(h.result()->win);
    EXPECT_TRUE(t.rode);
    EXPECT_TRUE(t.climbedToTop);
    const auto& phases = bot->history();
    EXPECT_NE(std::find(phases.begin(), phases.end(), ChaseBot::Phase::Jump), phases.end());
    ASSERT_GE(t.catchFrame, 0);
    EXPECT_GT(t.catchTime, 2.0f);
    EXPECT_NEAR(t.winTime - t.catchTime, 0.6f, 1.5f / 60);
    EXPECT_EQ(ActionId(level.controller()->enemy()), ActionStateType::die);
}

// Characters run equally fast and the rival starts ahead, so the map is won only by riding:
// holding the joypad straight ahead loses against every recording of the rival.
TEST(Level01, RunningStraightAheadNeverCatchesTheRival) {
    std::set<int> recordings;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        HeadlessLevel level(seed);
        ASSERT_TRUE(level.Load({}, std::make_shared<LevelScript>(std::vector<LevelScript::Entry>{
                                       {0, JoypadOp::Move({0, 1})}})));
        Play(level);
        ASSERT_TRUE(level.harness()->result()) << "seed " << seed;
        EXPECT_FALSE(level.harness()->result()->win) << "seed " << seed;
        ASSERT_TRUE(level.controller()->enemy()->curAIData);
        recordings.insert(level.controller()->enemy()->curAIData->id);
    }
    EXPECT_EQ(recordings.size(), 2u) << "the seeds should meet both recordings of map 1";
}

// Every shipped recording waits for the level to start: a rival that ran off while the
// player had not yet touched the joypad would win levels nobody played.
TEST(Level01, TheRivalWaitsForTheLevelToStart) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        HeadlessLevel level(seed);
        LevelHarness::Options options;
        options.autoStartFrame.reset();
        ASSERT_TRUE(level.Load(options));
        Enemy* rival = level.controller()->enemy();
        const Vec3 start = rival->node().position();
        for (int f = 0; f < 120; ++f) level.Frame();
        EXPECT_LT(Vec3::Distance(rival->node().position(), start), 0.05f) << "seed " << seed;
    }
}

// The map is walled in: whichever way the joypad holds, through the traffic or not, the
// player stays on the ground and within its edges.
TEST(Level01, NoWayLeadsOffTheMap) {
    const Vec2 ways[] = {{-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -0.3f}};
    for (const Vec2 way : ways) {
        HeadlessLevel level(3);
        ASSERT_TRUE(level.Load({}, std::make_shared<LevelScript>(std::vector<LevelScript::Entry>{
                                       {0, JoypadOp::Move(way)}})));
        Player* me = level.controller()->me();
        float lowest = 0, widest = 0, furthestBack = 0;
        for (int f = 0; f < 60 * 20 && !level.harness()->result(); ++f) {
            level.Frame();
            const Vec3 p = me->node().position();
            lowest = std::min(lowest, p.y);
            widest = std::max(widest, std::abs(p.x));
            furthestBack = std::min(furthestBack, p.z);
        }
        EXPECT_GT(lowest, -0.5f) << way.x << "," << way.y;
        EXPECT_LT(widest, 15.0f) << way.x << "," << way.y;
        EXPECT_GT(furthestBack, -30.0f) << way.x << "," << way.y;
    }
}

}  // namespace
}  // namespace rc::level_test
