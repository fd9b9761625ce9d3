#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace rc {

// A private X server (Xvfb) for drawing without a desktop: the visual tests and the
// render benchmark start one so that they run the same on a build machine as on a
// developer's. DISPLAY points at it while it lives and goes back afterwards.
class VirtualDisplay {
  public:
    // Null, with the reason in `error`, when Xvfb is not installed or does not come up.
    static std::unique_ptr<VirtualDisplay> Start(int width, int height, std::string* error);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N".
    const std::string& name() const { return name_; }

  private:
    VirtualDisplay() = default;

    pid_t pid_ = -1;
    std::string name_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace rc
