#pragma once

#include <cstdint>
#include <vector>

namespace rc {

// Identities of the CPU-side resources a GPU device mirrors (textures, meshes). An id is
// never handed out twice, so a device cache keyed on it cannot mistake a new resource for
// a freed one that lived at the same address; destroyed resources report their id so
// the device can free its copy. Main thread only, like the scene graph.
class GpuResourceIds {
  public:
    static uint64_t Next();
    // Called as a resource dies; remembered only while some device listens.
    static void Released(uint64_t id);
    // Devices listen while they hold GPU copies; the count nests.
    static void AddListener();
    static void RemoveListener();
    // The ids released since the last call.
    static std::vector<uint64_t> TakeReleased();
};

}  // namespace rc
