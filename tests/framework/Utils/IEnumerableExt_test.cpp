/*
 * Checks the sequence helpers of IEnumerableExt and the callback wrapper of ActionExt. Map, Bind
 * and AllWhere build lazy sequences that do their work during a walk, while ForEach, IndexOf,
 * GetMin and GetMax go through their input at once. The tests count callback calls to tell the two
 * kinds apart and use Collect to walk a sequence to its end. They also fix how null is treated,
 * which differs from helper to helper: it may be kept, left out, read as empty or rejected by an
 * exception.
 */
#include "framework/Utils/IEnumerableExt.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/Utils/ActionExt.hpp"

namespace rc {
namespace {

using Ext = IEnumerableExt;

// Walks the whole sequence once, so each call on a lazy sequence runs its callbacks again.
template <class T>
std::vector<T> Collect(const Sequence<T>& s) {
    return std::vector<T>(s.begin(), s.end());
}

TEST(IEnumerableExtTest, AsEnumerableHoldsExactlyOneElementEvenWhenNull) {
    EXPECT_EQ(Collect(Ext::AsEnumerable(4)), (std::vector<int>{4}));
    // The null pointer is the element here and not a missing collection, so the sequence has
    // length one.
    const auto nulls = Ext::AsEnumerable(static_cast<int*>(nullptr));
    EXPECT_EQ(Collect(nulls), (std::vector<int*>{nullptr}));
    EXPECT_EQ(Collect(nulls), (std::vector<int*>{nullptr})) << "a second walk starts over";
}

TEST(IEnumerableExtTest, AsArrayAndAsListCopyInOrder) {
    std::vector<int> v{3, 1, 2};
    auto copy = Ext::AsArray(v);
    // Changing the source afterwards shows that the array is a copy and not a view.
    v[0] = 9;
    EXPECT_EQ(copy, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Ext::AsList(std::array<int, 2>{5, 6}), (std::vector<int>{5, 6}));
    EXPECT_EQ(Ext::AsList(Ext::AsEnumerable(1)), (std::vector<int>{1}));
    EXPECT_TRUE(Ext::AsList(static_cast<const std::vector<int>*>(nullptr)).empty());
    EXPECT_TRUE(Ext::AsList(Sequence<int>()).empty());
    // A missing sequence is an error for AsArray, though AsList has just turned the same input
    // into an empty list.
    EXPECT_THROW(Ext::AsArray(Sequence<int>()), std::invalid_argument);
}

TEST(IEnumerableExtTest, MapIsLazyAndEveryWalkIsANewPass) {
    std::vector<int> source{1, 2, 3};
    int calls = 0;
    // A named source is referred to and not copied, so it has to outlive the sequence.
    auto doubled = Ext::Map(source, [&](int x) {
        ++calls;
        return x * 2;
    });
    EXPECT_EQ(calls, 0) << "nothing runs until the sequence is walked";
    EXPECT_EQ(Collect(doubled), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(calls, 3);
    // The second walk reads four elements, which takes the count from 3 to 7. Growing the vector
    // is fine between walks, but during one it could invalidate the iterators.
    source.push_back(4);
    EXPECT_EQ(Collect(doubled), (std::vector<int>{2, 4, 6, 8})) << "walks see the source as it is";
    EXPECT_EQ(calls, 7);
}

TEST(IEnumerableExtTest, MapLeavesOutNullResults) {
    int a = 1, c = 3;
    const std::vector<int> keys{0, 1, 2};
    int* targets[] = {&a, nullptr, &c};
    // Key 1 gives a null pointer, which is dropped, so the result is shorter than the input.
    auto picked = Ext::Map(keys, [&](int k) { return targets[k]; });
    EXPECT_EQ(Collect(picked), (std::vector<int*>{&a, &c}));
    auto evens =
        Ext::Map(keys, [](int k) { return k % 2 == 0 ? std::optional<int>(k) : std::nullopt; });
    // Empty optionals count as null; those with a value stay wrapped, which is why the elements
    // are still optionals.
    EXPECT_EQ(Collect(evens), (std::vector<std::optional<int>>{0, 2}));
}

TEST(IEnumerableExtTest, MapOfAMissingCollectionIsEmpty) {
    auto fromNull =
        Ext::Map(static_cast<const std::vector<int>*>(nullptr), [](int x) { return x; });
    EXPECT_TRUE(Collect(fromNull).empty());
    // A null pointer to a collection and a default Sequence both count as missing, and neither
    // leads to a call of the function.
    auto fromNullSeq = Ext::Map(Sequence<int>(), [](int x) { return x; });
    EXPECT_TRUE(Collect(fromNullSeq).empty());
}

TEST(IEnumerableExtTest, AnRvalueSourceIsKeptAlive) {
    // The temporary vector ends with this statement, so the sequence must own it for the two walks
    // below to be valid.
    auto seq =
        Ext::Map(std::vector<std::string>{"a", "b"}, [](const std::string& s) { return s + "!"; });
    EXPECT_EQ(Collect(seq), (std::vector<std::string>{"a!", "b!"}));
    EXPECT_EQ(Collect(seq), (std::vector<std::string>{"a!", "b!"}));
}

TEST(IEnumerableExtTest, MapsChainLazily) {
    std::vector<int> source{1, 2, 3, 4};
    // The outer Map keeps the temporary AllWhere sequence, but that one still refers to source.
    auto chain = Ext::Map(Ext::AllWhere(source, [](int x) { return x % 2 == 0; }),
                          [](int x) { return x * 10; });
    EXPECT_EQ(Collect(chain), (std::vector<int>{20, 40}));
}

TEST(IEnumerableExtTest, BindFlattensAndSkipsNulls) {
    const std::vector<std::vector<int>> groups{{1, 2}, {}, {3}};
    const std::vector<const std::vector<int>*> pointers{&groups[0], nullptr, &groups[2]};
    auto flat = Ext::Bind(pointers, [](const std::vector<int>* g) { return g; });
    EXPECT_EQ(Collect(flat), (std::vector<int>{1, 2, 3})) << "null elements are skipped";

    auto viaOptional = Ext::Bind(std::vector<int>{1, 2, 3}, [](int x) {
        // Each x yields x copies of itself, and 2 yields no list at all: 1 gives {1} and 3 gives
        // {3, 3, 3}.
        return x == 2 ? std::nullopt : std::optional<std::vector<int>>(std::vector<int>(x, x));
    });
    EXPECT_EQ(Collect(viaOptional), (std::vector<int>{1, 3, 3, 3})) << "a null inner adds nothing";

    int a = 1, b = 2;
    auto innerNulls = Ext::Bind(std::vector<int>{0}, [&](int) {
        return std::vector<int*>{&a, nullptr, &b};
    });
    EXPECT_EQ(Collect(innerNulls), (std::vector<int*>{&a, &b}))
        << "null inner elements are skipped";

    // The function returns the only owner of the inner vector, so Bind must hold on to it while
    // its elements are walked.
    auto shared = Ext::Bind(std::vector<int>{2}, [](int n) {
        return std::make_shared<std::vector<int>>(static_cast<size_t>(n), 7);
    });
    EXPECT_EQ(Collect(shared), (std::vector<int>{7, 7}));

    auto nested = Ext::Bind(std::vector<int>{1, 2}, [](int x) { return Ext::AsEnumerable(x * 3); });
    EXPECT_EQ(Collect(nested), (std::vector<int>{3, 6}));
}

TEST(IEnumerableExtTest, BindChecksItsArgumentsWhenWalked) {
    // Neither call throws here. Bind puts off its argument checks until begin(), so a bad call
    // shows up where the sequence is walked and not where it is built.
    auto noList = Ext::Bind(static_cast<const std::vector<int>*>(nullptr),
                            [](int x) { return std::vector<int>{x}; });
    auto noFunc = Ext::Bind(std::vector<int>{1}, std::function<std::vector<int>(int)>());
    try {
        (void)noList.begin();
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Bind null == list");
    }
    try {
        (void)noFunc.begin();
        FAIL() << "expected std::invalid_argument";
    } catch (const std::invalid_argument& e) {
        // The two messages are compared word for word, so rewording either one breaks this test.
        EXPECT_STREQ(e.what(), "func null == list");
    }
}

TEST(IEnumerableExtTest, BindIsLazy) {
    int calls = 0;
    auto seq = Ext::Bind(std::vector<int>{1, 2}, [&](int x) {
        ++calls;
        return std::vector<int>{x};
    });
    EXPECT_EQ(calls, 0);
    // begin() moves to the first element, which takes one call; the inner list for 2 is not made
    // yet.
    auto it = seq.begin();
    EXPECT_EQ(*it, 1);
    EXPECT_EQ(calls, 1) << "inner sequences are made as the walk reaches them";
}

TEST(IEnumerableExtTest, ForEachRunsAtOnceAndReturnsOneUnitPerElement) {
    std::vector<int> seen;
    const auto units = Ext::ForEach(std::vector<int>{4, 5, 6}, [&](int x) { seen.push_back(x); });
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6}));
    // The units carry no information beyond their number, which equals the number of elements
    // visited.
    EXPECT_EQ(units, std::vector<Unit>(3));

    bool ran = false;
    const auto none =
        Ext::ForEach(static_cast<const std::vector<int>*>(nullptr), [&](int) { ran = true; });
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(ran);
}

TEST(IEnumerableExtTest, ForEachKeepsNullElements) {
    int calls = 0;
    // Unlike Map and Bind, ForEach passes null elements on to the callback.
    const auto units = Ext::ForEach(std::vector<int*>{nullptr, nullptr}, [&](int*) { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(units.size(), 2u);
}

TEST(IEnumerableExtTest, AllWhereFiltersLazilyInOrder) {
    std::vector<int> source{5, 2, 8, 1};
    int calls = 0;
    auto big = Ext::AllWhere(source, [&](int x) {
        ++calls;
        return x > 3;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Collect(big), (std::vector<int>{5, 8}));
    // The missing list is rejected by the call itself, before any walk, whereas Bind waits for
    // begin().
    EXPECT_THROW(
        Ext::AllWhere(static_cast<const std::vector<int>*>(nullptr), [](int) { return true; }),
        std::invalid_argument);
}

TEST(IEnumerableExtTest, IndexOfFindsTheFirstMatch) {
    const std::vector<int> v{4, 7, 7, 9};
    // 7 stands at positions 1 and 2, and the lower one is returned; without a match the result is
    // -1.
    EXPECT_EQ(Ext::IndexOf(v, [](int x) { return x == 7; }), 1);
    EXPECT_EQ(Ext::IndexOf(v, [](int x) { return x == 4; }), 0);
    EXPECT_EQ(Ext::IndexOf(v, [](int x) { return x == 3; }), -1);
    EXPECT_EQ(Ext::IndexOf(std::vector<int>{}, [](int) { return true; }), -1);
}

struct Item {
    int id;
    float value;
};

// One input for GetMin and GetMax, with the positions of the elements expected to win. Ids equal
// positions, so a tie between equal values can still be told apart.
struct ExtremeCase {
    const char* name;
    std::vector<float> values;
    int minId;  // -1: the default (null) element
    int maxId;
};

class GetMinMaxTest : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(GetMinMaxTest, PicksTheEarliestExtremeOrTheDefault) {
    std::vector<Item> items;
    for (size_t i = 0; i < GetParam().values.size(); ++i)
        items.push_back({static_cast<int>(i), GetParam().values[i]});
    // Working on pointers makes "nothing found" visible as null, which an Item returned by value
    // could not show.
    std::vector<const Item*> refs;
    for (const auto& it : items) refs.push_back(&it);
    auto value = [](const Item* it) { return it->value; };
    const Item* min = Ext::GetMin(refs, value);
    const Item* max = Ext::GetMax(refs, value);
    EXPECT_EQ(min ? min->id : -1, GetParam().minId);
    EXPECT_EQ(max ? max->id : -1, GetParam().maxId);
}

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kLow = std::numeric_limits<float>::lowest();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The results fit a search that starts from the largest float for the minimum, or the lowest for
// the maximum, and replaces it only on a strict comparison. In {3, 5, 5} the second 5 does not
// beat the first, so the maximum is at 1. In {kLow, kLow} nothing exceeds the starting value, so
// there is no maximum. Comparisons with NaN are false, so NaN never wins, while infinities lie
// beyond both starting values and do.
INSTANTIATE_TEST_SUITE_P(Cases, GetMinMaxTest,
                         ::testing::Values(ExtremeCase{"Empty", {}, -1, -1},
                                           ExtremeCase{"TieGoesFirst", {3, 5, 5}, 0, 1},
                                           ExtremeCase{"MinTie", {2, 1, 1, 4}, 1, 3},
                                           ExtremeCase{"AllLowest", {kLow, kLow}, 0, -1},
                                           ExtremeCase{"AllLargest", {kMax, kMax}, -1, 0},
                                           ExtremeCase{"AllNaN", {kNaN, kNaN}, -1, -1},
                                           ExtremeCase{"NaNSkipped", {kNaN, 2, kNaN, -1}, 3, 1},
                                           ExtremeCase{"Infinities", {-INFINITY, INFINITY}, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IEnumerableExtTest, GetMinOfValuesGivesTheDefaultValue) {
    // For plain ints the default is 0, so a caller cannot tell an empty input from a minimum that
    // really is 0.
    EXPECT_EQ(Ext::GetMin(std::vector<int>{}, [](int x) { return static_cast<float>(x); }), 0);
    EXPECT_EQ(Ext::GetMax(std::vector<int>{3, 8, 1}, [](int x) { return static_cast<float>(x); }),
              8);
}

TEST(ActionExtTest, ToFuncRunsTheCallbackAndReturnsUnit) {
    int count = 0;
    std::string joined;
    auto f0 = ActionExt::ToFunc(std::function<void()>([&] { ++count; }));
    auto f1 = ActionExt::ToFunc(std::function<void(int)>([&](int n) { count += n; }));
    auto f2 = ActionExt::ToFunc(std::function<void(std::string, int)>(
        [&](std::string s, int n) { joined = s + std::to_string(n); }));
    EXPECT_EQ(f0(), Unit{});
    EXPECT_EQ(f1(10), Unit{});
    EXPECT_EQ(f2("x", 2), Unit{});
    // f0 added 1 and f1 added 10, so each wrapper ran its callback exactly once.
    EXPECT_EQ(count, 11);
    EXPECT_EQ(joined, "x2");
    // Wrapping an empty callback does not hide it: the standard exception for calling an empty
    // std::function comes through.
    EXPECT_THROW(ActionExt::ToFunc(std::function<void()>())(), std::bad_function_call);
}

}  // namespace
}  // namespace rc
