#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rc {

// What a pair of colliders reports: trigger or collision call-ins, or nothing.
enum class PairKind : uint8_t { None, Trigger, Collision };
enum class ContactPhase : uint8_t { Enter, Stay, Exit };

// The bookkeeping that turns the pairs touching after each step into enter, stay and exit:
// pure functions over keys, so the rules are tested without Bullet. A pair's key is its two
// colliders' registration ids, the lower one in the high half; keys order the pairs the
// same way on every run.
namespace contacts {

inline uint64_t PairKey(uint32_t idA, uint32_t idB) {
    return idA < idB ? (uint64_t{idA} << 32) | idB : (uint64_t{idB} << 32) | idA;
}

// A stable sort of (key, place) entries by key. `scratch` is reused from call to call.
void SortByKey(std::vector<std::pair<uint64_t, uint32_t>>& list,
               std::vector<std::pair<uint64_t, uint32_t>>& scratch);

// Compares this step's pairs with the last step's, both sorted by key (members `key` and
// `kind`). A pair only in `last` exits: exit(pair of last). A pair only in `now` enters and a
// pair in both stays: touch(phase, place in now). A pair that changed kind (a collider
// switched between trigger and solid) exits as the old kind and enters as the new. Each
// callback is called in key order.
template <class Pair, class Exit, class Touch>
void Diff(const std::vector<Pair>& last, const std::vector<Pair>& now, Exit&& exit, Touch&& touch) {
    std::size_t i = 0, j = 0;
    while (i < last.size() || j < now.size()) {
        if (j == now.size() || (i < last.size() && last[i].key < now[j].key)) {
            exit(last[i++]);
        } else if (i == last.size() || now[j].key < last[i].key) {
            touch(ContactPhase::Enter, static_cast<uint32_t>(j++));
        } else {
            if (last[i].kind == now[j].kind) {
                touch(ContactPhase::Stay, static_cast<uint32_t>(j));
            } else {
                exit(last[i]);
                touch(ContactPhase::Enter, static_cast<uint32_t>(j));
            }
            ++i;
            ++j;
        }
    }
}

}  // namespace contacts
}  // namespace rc
