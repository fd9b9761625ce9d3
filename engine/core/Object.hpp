#pragma once

#include <memory>
#include <type_traits>

namespace rc {

class TypeInfo;

namespace detail {
// Shared by an object and every weak handle to it; cleared when the object dies.
struct Lifeline {
    bool alive = true;
};
}  // namespace detail

// Base of everything that lives in the scene graph (nodes and components). It is never
// copied: copies are made through Instantiate, which knows how to remap references.
class Object {
  public:
    Object() : life_(std::make_shared<detail::Lifeline>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once Destroy has been asked for; the object still exists until the frame ends.
    bool destroyPending() const { return destroyPending_; }

    const std::shared_ptr<detail::Lifeline>& lifeline() const { return life_; }

  protected:
    bool destroyPending_ = false;

  private:
    std::shared_ptr<detail::Lifeline> life_;
};

// A weak handle: reads as empty once its target has been destroyed, so nothing that
// outlives an object can reach freed memory through it.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // A template so that a handle to a type that is only declared can be a member: the
    // type must be complete only where a handle is made from a pointer.
    template <class U>
    requires(std::is_convertible_v<U*, T*>&& std::is_base_of_v<Object, U>) Ref(U* p)
        : ptr_(p), life_(p ? p->lifeline() : nullptr) {}
    // For interfaces implemented by an object: the object carries the lifeline.
    Ref(const Object* owner, T* p) : ptr_(p), life_(owner && p ? owner->lifeline() : nullptr) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& o)
        : ptr_(o.get()), life_(o.get() ? o.lifeline() : nullptr) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Compares targets; two handles to destroyed objects compare equal to null.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<detail::Lifeline>& lifeline() const { return life_; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Lifeline> life_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace rc
