#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace rc {

// A resumable routine that hands out one value each time it is advanced: write a function
// returning Generator<T> and `co_yield` values from it. Nothing runs until the first Next().
// Move-only; the routine is destroyed with its generator, wherever it is suspended.
//
// Next() may be called again from code that runs after a yield returned control (the routine
// is suspended then); calling it from inside the routine itself is refused, as a coroutine
// cannot resume itself.
template <class T>
class Generator {
  public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        bool running = false;

        Generator get_return_object() {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        template <class U>
        std::suspend_always yield_value(U&& v) {
            value.emplace(std::forward<U>(v));
            return {};
        }
        void return_void() noexcept { value.reset(); }
        void unhandled_exception() noexcept {
            value.reset();
            error = std::current_exception();
        }
    };

    Generator() = default;
    Generator(Generator&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { Reset(); }

    // Runs the routine to its next yield: true with a value in Current(), false once it has
    // ended (or for an empty generator). An exception escaping the routine ends it and is
    // thrown from here.
    bool Next() {
        if (!m_Handle || m_Handle.done() || m_Handle.promise().running) return false;
        promise_type& p = m_Handle.promise();
        p.running = true;
        m_Handle.resume();
        p.running = false;
        if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
        return !m_Handle.done();
    }
    bool done() const { return !m_Handle || m_Handle.done(); }
    // The value of the last yield; only valid after Next() answered true.
    const T& Current() const { return *m_Handle.promise().value; }

  private:
    explicit Generator(std::coroutine_handle<promise_type> h) : m_Handle(h) {}
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }

    std::coroutine_handle<promise_type> m_Handle;
};

}  // namespace rc
