#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace rc {

namespace detail {
// Shared by an object and every weak handle to it; cleared when the object dies.
struct Lifeline {
    bool alive = true;
};
}  // namespace detail

// What a weak handle watches. Scene objects have one through `Object`; anything else that
// is handed out as a listener (a service, a provider, a test double) derives from it too,
// so that whoever calls it back can hold it as a `Ref` and see when it is gone.
//
// Derive from it on the class that implements the interface, not on the interface: a
// class that is both a scene object and a `Lifetime` by a second path has two lifelines.
class Lifetime {
  public:
    Lifetime() : life_(std::make_shared<detail::Lifeline>()) {}
    ~Lifetime() { life_->alive = false; }
    // A copy or a move is another object at another address: handles to the original must
    // not follow it, so it starts a lifeline of its own; assignment keeps the target's.
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    const std::shared_ptr<detail::Lifeline>& lifeline() const { return life_; }

  private:
    std::shared_ptr<detail::Lifeline> life_;
};

// A weak handle: reads as empty once its target has been destroyed, so nothing that
// outlives an object can reach freed memory through it. Listeners are held this way,
// as `Ref<Interface>`, and read through `get()` right before each call.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // A template so that a handle to a type that is only declared can be a member: the
    // type must be complete only where a handle is made from a pointer.
    template <class U>
    requires(std::is_convertible_v<U*, T*>&& std::is_base_of_v<Lifetime, U>) Ref(U* p)
        : ptr_(p), life_(p ? p->lifeline() : nullptr) {}
    // For an interface whose implementation is known only as its owner: the owner carries
    // the lifeline.
    Ref(const Lifetime* owner, T* p) : ptr_(p), life_(owner && p ? owner->lifeline() : nullptr) {}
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
