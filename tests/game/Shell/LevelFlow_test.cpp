/*
 * Drives the game's level flow headlessly: which level comes next, which map it gets, what is
 * written to the preferences, and how the view stacks change on entry. Most tests boot the real
 * game through the fixture, act on it and step frames by hand, since level switches and node
 * destruction finish only as frames pass. Progress lives in two places, the current level in the
 * preferences and the level in the user profile, and tests set both before acting. A bare game
 * component stands in where the framework's base behaviour must be seen without this game's
 * overrides.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Utils/DevelopmentLog.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

// Started and settled on the first level, with the profile at `profileLevel`.
class LevelFlowTest : public test::ShellTest {
  protected:
    // Returns null when the boot fails, so callers assert on the result before using it. The
    // profile is touched only when it differs from the wanted level.
    MGame* Started(int profileLevel = 1) {
        MGame* game = Boot();
        if (!game) return nullptr;
        Frames(180);  // past the splash logo
        if (profileLevel != game->curLevel()) game->user()->UpdateLevel(profileLevel);
        return game;
    }
    // Lets a level switch on the root stack finish.
    void Settle() { Frames(90); }
};

// With the key deleted, loading falls back to the profile's 5 and stores it. Once 2 is stored,
// that wins although the profile still says 5.
TEST_F(LevelFlowTest, TheCurrentLevelIsSetFromTheProfileOnlyWhenUnset) {
    MGame* game = Started(5);
    ASSERT_NE(game, nullptr);
    PlayerPrefs::DeleteKey(Game::CurLevelKey);
    auto* display = game->LoadCurLevelGame();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(Game::s_CurLevel(), 5);
    EXPECT_EQ(display->battleData()->level, 5);
    Settle();
    Game::setS_CurLevel(2);
    EXPECT_EQ(game->LoadCurLevelGame()->battleData()->level, 2);
    EXPECT_EQ(Game::s_CurLevel(), 2) << "loading does not change the current level";
}

// The expected values are those after one advance, for the stored current level and for the
// profile.
struct NextLevelCase {
    const char* name;
    int profileLevel;
    int curLevel;  // -1: unset
    int expectedCur;
    int expectedProfile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const NextLevelCase& c, std::ostream* os) {
    *os << c.name;
}

class NextLevelTable : public LevelFlowTest, public ::testing::WithParamInterface<NextLevelCase> {};

// An unset current level counts as the profile's, so 5 advances to 6. The profile only rises: from
// profile 5 and current 3 the result is 4 with the profile still 5, while profile 2 and current 7
// give 8 for both.
TEST_P(NextLevelTable, AdvancesTheCurrentLevelAndRaisesTheProfileWhenPassed) {
    const auto& c = GetParam();
    MGame* game = Started(c.profileLevel);
    ASSERT_NE(game, nullptr);
    if (c.curLevel == -1)
        PlayerPrefs::DeleteKey(Game::CurLevelKey);
    else
        Game::setS_CurLevel(c.curLevel);
    game->NextLevel();
    EXPECT_EQ(Game::s_CurLevel(), c.expectedCur);
    EXPECT_EQ(game->curLevel(), c.expectedProfile);
    PlayerPrefs::Reload();
    EXPECT_EQ(Game::s_CurLevel(), c.expectedCur) << "stored for the next run";
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, NextLevelTable,
                         ::testing::Values(NextLevelCase{"EarlierLevelChosen", 5, 3, 4, 5},
                                           NextLevelCase{"AtTheProfileLevel", 5, 5, 6, 6},
                                           NextLevelCase{"Unset", 5, -1, 6, 6},
                                           NextLevelCase{"AheadOfTheProfile", 2, 7, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFlowTest, LoadNextLevelGameAdvancesAndEntersTheNewLevel) {
    MGame* game = Started(3);
    ASSERT_NE(game, nullptr);
    Game::setS_CurLevel(3);
    // No frames are stepped afterwards: the new level must already be the active scene when the
    // call returns.
    game->LoadNextLevelGame(false);
    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->battleData()->level, 4);
    EXPECT_EQ(game->curLevel(), 4);
}

// Map 0 means no map was chosen, so the map follows the raised level: level -3 becomes level 1 on
// map 1.
TEST_F(LevelFlowTest, LevelsBelowOneAreRaisedToOne) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    for (int level : {0, -3, 1}) {
        auto* display = game->LoadGame(level, true, 0);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->battleData()->level, 1) << level;
        EXPECT_EQ(display->battleData()->mapId, 1) << level;
        Settle();
    }
}

struct MapCase {
    int level;
    int mapId;
    int expectedMap;
};

TEST_F(LevelFlowTest, MapsFollowTheLevelUpToTheLoopAndAGivenMapIsKept) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    // The table below depends on this limit: level 20 is the last to use its own number as the
    // map, and 21 is the first looped one.
    ASSERT_EQ(game->battleDataConfig()->loopMaxLevel, 20);
    for (const MapCase& c : {MapCase{1, 0, 1}, MapCase{20, 0, 20}, MapCase{21, 4, 4},
                             MapCase{3, 7, 7}, MapCase{25, 10, 10}})
        EXPECT_EQ(game->GetBattleData(c.level, c.mapId)->mapId, c.expectedMap)
            << "level " << c.level << " map " << c.mapId;
}

// Two generators with the same seed run in step, so the test knows each draw. This holds only
// while a call takes exactly one number from the shared generator; an extra draw would shift every
// later comparison.
TEST_F(LevelFlowTest, LoopedLevelsDrawAMapAfreshOnEveryCall) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    Random::InitState(2024);
    RandomGenerator expected(2024);
    std::set<int> seen;
    for (int i = 0; i < 80; ++i) {
        const int mapId = game->GetBattleData(21, 0)->mapId;
        // The upper bound is exclusive, so the range 1 to 21 yields maps 1 to 20.
        EXPECT_EQ(mapId, expected.Range(1, 21)) << "draw " << i;
        EXPECT_GE(mapId, 1);
        EXPECT_LE(mapId, 20);
        seen.insert(mapId);
    }
    EXPECT_GT(seen.size(), 1u) << "a retry may draw another map";
    EXPECT_EQ(seen.count(20), 1u) << "the last map is drawn too";
}

TEST_F(LevelFlowTest, TheFirstEntryIntoALevelIsMarkedAtOnce) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    // Overwrites whatever the boot stored, so that level 7 is the first unplayed one.
    PlayerPrefs::SetInt(MGame::HasPlayedLevelKey, 6);
    struct Entry {
        int level;
        bool first;
        int stored;
    };
    // The key keeps the highest level entered, not a list. Level 7 beats the stored 6 and is first
    // once; 5 neither counts as first nor lowers the 7; after 9, level 8 counts as played though
    // it was skipped.
    for (const Entry& e : {Entry{7, true, 7}, Entry{7, false, 7}, Entry{5, false, 7},
                           Entry{9, true, 9}, Entry{8, false, 9}}) {
        auto record = std::dynamic_pointer_cast<GameBattleData>(game->GetBattleData(e.level, 0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->firstTimeLevelGame, e.first) << "level " << e.level;
        EXPECT_EQ(PlayerPrefs::GetInt(MGame::HasPlayedLevelKey), e.stored) << "level " << e.level;
    }
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt(MGame::HasPlayedLevelKey), 9) << "stored for the next run";
}

TEST_F(LevelFlowTest, LoopMapIdsWrapAndLogTheMapping) {
    struct Case {
        int mapId, loop, expected;
    };
    // Maps count from 1, so a multiple of the loop gives the loop's last map, not 0: 20 over 10 is
    // 10, while 23 over 10 is 3. Ids up to the loop length, including 0 and -3, pass through
    // unchanged.
    for (const Case& c : {Case{7, 10, 7}, Case{10, 10, 10}, Case{23, 10, 3}, Case{0, 10, 0},
                          Case{20, 10, 10}, Case{-3, 10, -3}, Case{5, 4, 1}})
        EXPECT_EQ(Game::MapId2LoopMapId(c.mapId, c.loop), c.expected)
            << c.mapId << " over " << c.loop;
    test::DevelopmentLog dev(true);
    LogCapture log;
    Game::MapId2LoopMapId(23, 10);
    EXPECT_TRUE(log.Contains("mapId:23 -> 3   loopMaxLevel:10"));
}

// An integer remainder by zero is undefined in C++, so a zero loop must return the map before
// dividing, with one error logged.
TEST_F(LevelFlowTest, ALoopOfNoMapsKeepsTheMapInsteadOfDividingByZero) {
    LogCapture log;
    EXPECT_EQ(Game::MapId2LoopMapId(5, 0), 5);
    EXPECT_EQ(log.errors().size(), 1u);
}

// The framework's own record builder, without this game's first-time flag and role.
class PlainGame : public Game {
    RC_COMPONENT(PlainGame, Game)
  public:
    BattleDataConfig* battleDataConfig() const override { return config.get(); }
    BattleSceneViewController* EnterBattleScene(std::shared_ptr<BattleData> battleData,
                                                bool) override {
        // Keeps the finished record for inspection and enters no scene, so a load can be tested
        // without any display.
        entered = std::move(battleData);
        return nullptr;
    }
    // Stays empty until a test assigns it; the map tests set it before loading.
    Ref<BattleDataConfig> config;
    std::shared_ptr<BattleData> entered;
};

// Unlike the booted game's random draw, the base mapping is fixed: with a loop of 10, level 23
// gives map 3 and level 40 gives map 10. A given map, here 6, is still kept.
TEST_F(LevelFlowTest, TheBaseRecordLoopsTheMapByRemainder) {
    LogCapture log;
    Node* n = Node::Create("Plain");
    auto* plain = n->AddComponent<PlainGame>();
    plain->config = n->AddComponent<BattleDataConfig>();
    plain->config->loopMaxLevel = 10;
    plain->LoadGame(23, false, 0);
    ASSERT_NE(plain->entered, nullptr);
    // The failed cast proves the record is the plain base type, not this game's extended one.
    EXPECT_EQ(std::dynamic_pointer_cast<GameBattleData>(plain->entered), nullptr);
    EXPECT_EQ(plain->entered->level, 23);
    EXPECT_EQ(plain->entered->mapId, 3);
    EXPECT_EQ(plain->entered->players.size(), 1u);
    EXPECT_FALSE(PlayerPrefs::HasKey(MGame::HasPlayedLevelKey));
    EXPECT_EQ(plain->GetBattleData(40, 0)->mapId, 10);
    EXPECT_EQ(plain->GetBattleData(40, 6)->mapId, 6);
}

TEST_F(LevelFlowTest, EnteringWithTheDefaultAnimationReplacesTheCover) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    Settle();
    // After a level load the root stack uses whatever cover it has; without the default
    // animation that cover stays.
    Ref<ViewControllerLoadAnimation> before = game->rootNav()->UIChangeAnimation;
    ASSERT_TRUE(before);
    game->LoadGame(2, false, 0);
    EXPECT_EQ(game->rootNav()->UIChangeAnimation, before);
    Settle();
    game->LoadGame(3, true, 0);
    Ref<ViewControllerLoadAnimation> after = game->rootNav()->UIChangeAnimation;
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->node().name(), "NormalSceneLoadingAnim");
    EXPECT_EQ(after->node().parent(), nullptr);
    // Destruction takes effect as the frame runs, after which the reference to the old cover tests
    // false.
    Frames(1);
    EXPECT_FALSE(before) << "the old cover is destroyed";
    Settle();
    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->battleData()->level, 3);
    EXPECT_EQ(game->rootNav()->FindDisplay<MBattleSceneViewController>(), level)
        << "the level display is reused for every level";
}

TEST_F(LevelFlowTest, TheActiveStackIsTheOneInsideTheActiveDisplay) {
    MGame* game = Started();
    ASSERT_NE(game, nullptr);
    // The level display builds its own stack for the level's interface.
    auto* level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
    ASSERT_NE(level, nullptr);
    ViewControllerNav* inner = level->battleSceneNav();
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, game->rootNav());
    EXPECT_EQ(game->GetActiveSceneNav(), inner);
}

// The exact lists also pin how often the error is logged: once for asking for the scene, twice
// while the stack is looked up.
TEST_F(LevelFlowTest, WithoutAnActiveDisplayTheRootStackIsTheActiveStack) {
    Node* n = Node::Create("Plain");
    auto* plain = n->AddComponent<PlainGame>();
    LogCapture log;
    EXPECT_EQ(plain->GetActiveScene(), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"activeScene == null!"});
    log.Clear();
    EXPECT_EQ(plain->GetActiveSceneNav(), plain->rootNav());
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{"activeScene == null!", "activeScene == null!"}));
}

TEST_F(LevelFlowTest, TheGuideStepIsAStoredPreference) {
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->curGuideStep(), 0);
    game->setCurGuideStep(3);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt(Game::GuideStepKey), 3);
    EXPECT_EQ(game->curGuideStep(), 3);
}

// The parent is kept between calls, and clearing removes its children but not the node itself.
TEST_F(LevelFlowTest, ModelParentIsMadeOnDemandAndCleared) {
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    Node* parent = game->modelSceneParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->name(), "ModelSceneParent");
    EXPECT_EQ(game->modelSceneParent(), parent);
    Node::Create("a", parent);
    Node::Create("b", parent);
    game->ClearModelScene();
    Frames(1);
    EXPECT_EQ(parent->childCount(), 0u);
    // Destroys the node at once, so the old pointer must not be used again. The replacement is
    // checked by name, since a new node may reuse the same address.
    DestroyImmediate(parent);
    Node* again = game->modelSceneParent();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), "ModelSceneParent");
}

TEST_F(LevelFlowTest, HoldingSCapturesAScreenshotEveryFrame) {
    Files::SetDataPath(dir.path() / "Assets");
    MGame* game = Boot();
    ASSERT_NE(game, nullptr);
    Frames(1);
    test::DevelopmentLog dev(true);
    LogCapture log;
    // Counts records that begin with the capture message; searching backwards from position 0 can
    // match only at the start.
    auto captures = [&] {
        int n = 0;
        for (const auto& r : log.records())
            if (r.message.rfind("截屏完成：", 0) == 0) ++n;
        return n;
    };
    // The key stays down until a release is fed, so two frames give two captures, and the two
    // frames after the release add none.
    Input::FeedKey(KeyCode::S, true);
    Frames(2);
    EXPECT_EQ(captures(), 2);
    Input::FeedKey(KeyCode::S, false);
    Frames(2);
    EXPECT_EQ(captures(), 2);
    Files::SetDataPath("");
}

}  // namespace
}  // namespace rc
