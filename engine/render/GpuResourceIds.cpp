#include "engine/render/GpuResourceIds.hpp"

#include <utility>

namespace rc {

namespace {

struct Ids {
    uint64_t next = 1;
    int listeners = 0;
    std::vector<uint64_t> released;
};

// Never destroyed: resources held by other statics still report in at exit.
Ids& ids() {
    static Ids* s = new Ids;
    return *s;
}

}  // namespace

uint64_t GpuResourceIds::Next() {
    return ids().next++;
}

void GpuResourceIds::Released(uint64_t id) {
    if (ids().listeners > 0) ids().released.push_back(id);
}

void GpuResourceIds::AddListener() {
    ++ids().listeners;
}

void GpuResourceIds::RemoveListener() {
    if (--ids().listeners <= 0) {
        ids().listeners = 0;
        ids().released.clear();
    }
}

std::vector<uint64_t> GpuResourceIds::TakeReleased() {
    return std::exchange(ids().released, {});
}

}  // namespace rc
