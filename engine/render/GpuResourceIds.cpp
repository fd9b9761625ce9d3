#include "engine/render/GpuResourceIds.hpp"

#include <mutex>
#include <utility>

namespace rc {

namespace {

// The program's, not an engine's: an id stays unique whichever engine made the resource, and
// resources are made and released on every engine's thread.
struct Ids {
    std::mutex mutex;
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
    Ids& s = ids();
    std::lock_guard lock(s.mutex);
    return s.next++;
}

void GpuResourceIds::Released(uint64_t id) {
    Ids& s = ids();
    std::lock_guard lock(s.mutex);
    if (s.listeners > 0) s.released.push_back(id);
}

void GpuResourceIds::AddListener() {
    Ids& s = ids();
    std::lock_guard lock(s.mutex);
    ++s.listeners;
}

void GpuResourceIds::RemoveListener() {
    Ids& s = ids();
    std::lock_guard lock(s.mutex);
    if (--s.listeners <= 0) {
        s.listeners = 0;
        s.released.clear();
    }
}

std::vector<uint64_t> GpuResourceIds::TakeReleased() {
    Ids& s = ids();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.released, {});
}

}  // namespace rc
