#include "engine/physics/ContactTracker.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace rc::contacts {

// The keys are two collider ids, which stay small: for a long list a
// counting pass per digit of each id that is in use costs less than comparing elements.
// Each pass clears and sums all 2048 counts, so a list of a few hundred (the contacts of
// dense traffic) is sorted faster by comparing; the places make every element distinct, so
// both ways give the same order.
void SortByKey(std::vector<std::pair<uint64_t, uint32_t>>& list,
               std::vector<std::pair<uint64_t, uint32_t>>& scratch) {
    constexpr int kDigitBits = 11;
    if (list.size() < 1024) {
        std::sort(list.begin(), list.end());
        return;
    }
    uint32_t high = 0, low = 0;
    for (const auto& e : list) {
        high |= static_cast<uint32_t>(e.first >> 32);
        low |= static_cast<uint32_t>(e.first);
    }
    scratch.resize(list.size());
    std::array<uint32_t, size_t{1} << kDigitBits> counts;
    const auto pass = [&](int shift, int bits) {
        const size_t buckets = size_t{1} << bits;
        const uint64_t mask = buckets - 1;
        std::fill_n(counts.begin(), buckets, 0u);
        for (const auto& e : list) ++counts[(e.first >> shift) & mask];
        uint32_t at = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const uint32_t n = counts[b];
            counts[b] = at;
            at += n;
        }
        for (const auto& e : list) scratch[counts[(e.first >> shift) & mask]++] = e;
        list.swap(scratch);
    };
    for (const auto& [base, used] : {std::pair{0, low}, std::pair{32, high}}) {
        const int width = std::bit_width(used);
        for (int shift = 0; shift < width; shift += kDigitBits)
            pass(base + shift, std::min(kDigitBits, width - shift));
    }
}

}  // namespace rc::contacts
