/*
 * Checks the pair bookkeeping behind contact reports without a physics world: packing two collider
 * ids into one key, comparing one step's pairs with the last step's, and sorting by key. Pairs are
 * built by hand, run through the comparison, and turned into readable strings, so a failure shows
 * which pair got which call. The sort is checked separately, against the standard library's stable
 * sort on generated lists.
 */
#include "engine/physics/ContactTracker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace rc {
namespace {

struct Pair {
    uint64_t key;
    PairKind kind;
};

// "1-2T" is the pair of colliders 1 and 2 touching as triggers; "C" for a collision.
Pair P(uint32_t a, uint32_t b, char kind) {
    // Any letter other than 'T' makes a collision.
    return {contacts::PairKey(a, b), kind == 'T' ? PairKind::Trigger : PairKind::Collision};
}

std::string Name(const Pair& p) {
    // The high half of the key holds the lower id and the low half the higher, so the pair made
    // from 9 and 3 prints as "3-9".
    return std::to_string(p.key >> 32) + "-" + std::to_string(p.key & 0xFFFFFFFFu) +
           (p.kind == PairKind::Trigger ? "T" : "C");
}

// The story of a step: exits first, as the world tells them, then enters and stays.
std::vector<std::string> Story(const std::vector<Pair>& last, const std::vector<Pair>& now) {
    // Exits and touches are gathered apart and joined at the end, so the story shows the order
    // within each list but not how the two kinds of call were interleaved.
    std::vector<std::string> exits, touches;
    contacts::Diff(
        last, now, [&](const Pair& p) { exits.push_back("exit " + Name(p)); },
        [&](ContactPhase phase, uint32_t place) {
            // The place is an index into this step's list, not the last one's.
            touches.push_back((phase == ContactPhase::Enter ? "enter " : "stay ") +
                              Name(now[place]));
        });
    exits.insert(exits.end(), touches.begin(), touches.end());
    return exits;
}

TEST(ContactTrackerTest, ThisStepsPairsAgainstTheLastTellEnterStayAndExit) {
    struct Case {
        const char* what;
        std::vector<Pair> last, now;
        std::vector<std::string> story;
    };
    // Both lists of a case are written in ascending key order; keep that when adding one.
    const std::vector<Case> cases = {
        {"nothing touches", {}, {}, {}},
        {"a new pair enters", {}, {P(1, 2, 'T')}, {"enter 1-2T"}},
        {"a kept pair stays", {P(1, 2, 'C')}, {P(1, 2, 'C')}, {"stay 1-2C"}},
        {"a pair gone exits", {P(1, 2, 'C')}, {}, {"exit 1-2C"}},
        {"a pair that changed kind exits as the old and enters as the new",
         {P(1, 2, 'T')},
         {P(1, 2, 'C')},
         {"exit 1-2T", "enter 1-2C"}},
        {"many at once, exits first, each list in key order",
         {P(1, 2, 'T'), P(1, 3, 'C'), P(2, 5, 'T'), P(7, 9, 'T')},
         {P(1, 3, 'C'), P(2, 4, 'T'), P(2, 5, 'C'), P(8, 9, 'T')},
         {"exit 1-2T", "exit 2-5T", "exit 7-9T", "stay 1-3C", "enter 2-4T", "enter 2-5C",
          "enter 8-9T"}},
        {"ids above 32 bits of one half keep their order",
         {P(1, 0xFFFFFFF0u, 'T')},
         {P(1, 0xFFFFFFF0u, 'T'), P(2, 3, 'T')},
         {"stay 1-4294967280T", "enter 2-3T"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Story(c.last, c.now), c.story) << c.what;
}

TEST(ContactTrackerTest, APairsKeyIsTheSameWhicheverColliderComesFirst) {
    EXPECT_EQ(contacts::PairKey(3, 9), contacts::PairKey(9, 3));
    EXPECT_EQ(contacts::PairKey(3, 9), (uint64_t{3} << 32) | 9);
    EXPECT_LT(contacts::PairKey(3, 9), contacts::PairKey(4, 5)) << "the lower id orders first";
}

// Short lists are compared, long ones counted digit by digit: both must be a stable sort,
// so the points of a pair keep the order Bullet gave them.
TEST(ContactTrackerTest, SortByKeyIsStableForShortAndLongLists) {
    // A fixed seed gives the same lists on each run.
    std::mt19937 random(7);
    for (const size_t size : {5u, 700u, 1023u, 1024u, 3000u}) {
        // The largest ids can pass 65535, so keys differ in how many of their digits are in use.
        for (const uint32_t maxId : {40u, 5000u, 70000u}) {
            // A few pairs, so most keys repeat.
            std::uniform_int_distribution<uint32_t> id(1, maxId);
            std::vector<uint64_t> pool;
            for (int i = 0; i < 10; ++i) pool.push_back(contacts::PairKey(id(random), id(random)));
            std::vector<std::pair<uint64_t, uint32_t>> list, scratch;
            // The second value is the entry's starting position, so two entries with equal keys
            // that trade places make the comparison below fail.
            for (uint32_t i = 0; i < size; ++i) list.push_back({pool[random() % pool.size()], i});
            auto expected = list;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            contacts::SortByKey(list, scratch);
            EXPECT_EQ(list, expected) << size << " entries, ids up to " << maxId;
        }
    }
}

}  // namespace
}  // namespace rc
