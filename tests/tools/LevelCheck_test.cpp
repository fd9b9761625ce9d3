#include "tools/level_check/LevelCheck.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/assets/SharedAssets.hpp"
#include "engine/platform/Log.hpp"
#include "tools/maps/MapGen.hpp"

namespace rc::levelcheck {
namespace {

namespace fs = std::filesystem;

// The shipped store with map 1 replaced by one made from a changed description: everything
// else is the real thing, hard-linked in (the store refuses links that lead out of it).
class BrokenMapStore {
  public:
    explicit BrokenMapStore(const std::function<void(nlohmann::json&)>& change) {
        const fs::path real = Resources::root();
        m_Dir = fs::temp_directory_path() / ("level_check_test-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        Link(real, m_Dir, fs::path("Scene") / "Battle" / "场景");
        const fs::path maps = m_Dir / "Scene" / "Battle" / "场景";
        Place(real / "Scene" / "Battle" / "场景" / "Props", maps / "Props");
        std::ifstream in(fs::path(ROADCHASE_SOURCE_DIR) / "tools" / "maps" / "01.json");
        nlohmann::json d = nlohmann::json::parse(in);
        change(d);
        std::ofstream(maps / "01.prefab") << maps::WritePrefab(maps::GenerateMap(d));
        Resources::SetRoot(m_Dir);
        Resources::ClearCache();
    }
    ~BrokenMapStore() {
        Resources::SetRoot({});
        Resources::ClearCache();
        fs::remove_all(m_Dir);
    }

  private:
    // A file hard-linked (copied where it cannot be), a folder made anew with its contents.
    static void Place(const fs::path& from, const fs::path& to) {
        if (fs::is_directory(from)) {
            fs::create_directories(to);
            for (const auto& e : fs::directory_iterator(from))
                Place(e.path(), to / e.path().filename());
            return;
        }
        std::error_code ec;
        fs::create_hard_link(from, to, ec);
        if (ec) fs::copy_file(from, to);
    }
    // Mirrors `from` into `to`, except along `keep`, whose last folder is left empty.
    static void Link(const fs::path& from, const fs::path& to, const fs::path& keep) {
        fs::create_directories(to);
        if (keep.empty()) return;
        const fs::path head = *keep.begin();
        fs::path rest;
        for (auto it = std::next(keep.begin()); it != keep.end(); ++it) rest /= *it;
        for (const auto& e : fs::directory_iterator(from)) {
            if (e.path().filename() == head)
                Link(e.path(), to / head, rest);
            else
                Place(e.path(), to / e.path().filename());
        }
    }
    fs::path m_Dir;
};

bool Says(const MapReport& r, const std::string& words) {
    for (const std::string& f : r.failures)
        if (f.find(words) != std::string::npos) return true;
    return false;
}

std::string All(const MapReport& r) {
    std::string s;
    for (const std::string& f : r.failures) s += f + "; ";
    return s;
}

class LevelCheckTest : public ::testing::Test {
  protected:
    LevelCheckTest() { Log::SetConsoleEnabled(false); }
    ~LevelCheckTest() override { Log::SetConsoleEnabled(true); }
    Options options_{1};
};

TEST_F(LevelCheckTest, TheShippedFirstMapPassesOnOneSeed) {
    const MapReport r = CheckMap(1, 20, options_);
    EXPECT_TRUE(r.failures.empty()) << All(r);
    EXPECT_EQ(r.chaseWins, 1);
    EXPECT_EQ(r.idleLosses, 1);
    EXPECT_EQ(r.aheadLosses, 1);
    EXPECT_GE(r.recordings, 2);
    EXPECT_GT(r.margin, 0);
}

TEST_F(LevelCheckTest, StructuralFaultsAreReportedWithTheirReasons) {
    struct Case {
        const char* fault;
        std::function<void(nlohmann::json&)> change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a road ending in sight", [](auto& d) { d["roadEnd"] = 150; }, "end marker"},
        {"a road starting in sight", [](auto& d) { d["roadBegin"] = -12; }, "begin marker"},
        {"no way off a lane", [](auto& d) { d["gantries"] = nlohmann::json::array(); },
         "no jump-out marker"},
        {"vehicles on one another",
         [](auto& d) { d["lanes"][0].push_back(nlohmann::json::parse(R"(["car", -14, 4])")); },
         "overlaps"},
        {"the player starting in a hold zone",
         [](auto& d) { d["props"] = nlohmann::json::parse(R"([{"hold": [0, 0]}])"); }, "hold zone"},
        {"the wrong map id", [](auto& d) { d["id"] = 3; }, "map id is 3"},
    };
    for (const Case& c : cases) {
        BrokenMapStore store(c.change);
        const MapReport r = CheckMap(1, 20, options_);
        EXPECT_TRUE(Says(r, c.says)) << c.fault << ": " << All(r);
    }
}

// The validator shares what its plays parse: every figure is the one plays on engines that
// parse their own give. The last map has the most kinds of props.
TEST_F(LevelCheckTest, SharingParsedAssetsChangesNoFigure) {
    const MapReport own = CheckMap(20, 20, options_);
    ShareParsedAssets();
    const MapReport shared = CheckMap(20, 20, options_);
    const MapReport again = CheckMap(20, 20, options_);
    EXPECT_GT(Resources::sharedAssetCount(), 0u);
    Resources::SetSharing(false);
    Resources::ClearSharedAssets();
    for (const MapReport* r : {&shared, &again}) {
        EXPECT_EQ(r->failures, own.failures);
        EXPECT_EQ(r->chaseWins, own.chaseWins);
        EXPECT_EQ(r->casualWins, own.casualWins);
        EXPECT_EQ(r->idleLosses, own.idleLosses);
        EXPECT_EQ(r->aheadLosses, own.aheadLosses);
        EXPECT_EQ(r->margin, own.margin);
        EXPECT_EQ(r->length, own.length);
        EXPECT_EQ(r->recordings, own.recordings);
    }
    EXPECT_TRUE(own.failures.empty()) << All(own);
}

TEST(LevelCheckCurve, TheCasualFloorFallsFromSixToTwoAndASlopeHasItsSign) {
    EXPECT_EQ(Options::CasualFloor(1, 20), 6);
    EXPECT_EQ(Options::CasualFloor(20, 20), 2);
    EXPECT_LT(Slope({9, 8, 8, 6, 5}), 0);
    EXPECT_GT(Slope({1, 2}), 0);
    EXPECT_EQ(Slope({4}), 0);
}

TEST(LevelCheckCurve, QuartersMustFallSteadily) {
    // Five maps: the first quarter takes two of them.
    EXPECT_EQ(QuarterMeans({10, 8, 7, 6, 5}), (std::vector<double>{9, 7, 6, 5}));
    EXPECT_TRUE(QuarterMeans({1, 2, 3}).empty());
    struct Case {
        std::vector<double> curve;
        bool falls;
    };
    const std::vector<Case> cases = {
        {{10, 10, 9, 9, 8, 8, 6, 5}, true},   // falling all the way
        {{9, 9, 9, 9}, false},                // flat
        {{10, 9, 5, 4, 9, 9, 3, 2}, false},   // easy again in the third quarter
        {{10, 10, 8, 8, 8, 8, 8, 8}, true},   // a level stretch, lower at the end
        {{10, 9, 9, 8, 8, 8, 7, 10}, false},  // the last map alone can raise the last quarter
    };
    for (const Case& c : cases) EXPECT_EQ(FallsByQuarters(c.curve), c.falls);
}

}  // namespace
}  // namespace rc::levelcheck
