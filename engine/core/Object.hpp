#pragma once

#include "engine/core/Lifetime.hpp"

namespace rc {

class TypeInfo;

// Base of everything that lives in the scene graph (nodes and components). It is never
// copied: copies are made through Instantiate, which knows how to remap references.
class Object : public Lifetime {
  public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once Destroy has been asked for; the object still exists until the frame ends.
    bool destroyPending() const { return destroyPending_; }

  protected:
    bool destroyPending_ = false;
};

}  // namespace rc
