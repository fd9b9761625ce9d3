#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace rc {

// A lazy sequence: it does its work while it is walked, and every walk (every begin())
// starts a new pass over its source. A default-constructed sequence is the null sequence,
// the counterpart of a missing collection; walking it throws std::invalid_argument.
template <class T>
class Sequence {
  public:
    using value_type = T;
    // Produces the next element of one walk, or nullopt once the walk is over.
    using Cursor = std::function<std::optional<T>()>;
    // Begins a new walk.
    using Start = std::function<Cursor()>;

    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        const T& operator*() const { return *current_; }
        const T* operator->() const { return &*current_; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        // Iterators of one walk share their cursor; the end has none.
        bool operator==(const iterator& o) const { return cursor_ == o.cursor_; }

      private:
        friend class Sequence;
        explicit iterator(Cursor cursor) : cursor_(std::make_shared<Cursor>(std::move(cursor))) {
            Advance();
        }
        void Advance() {
            current_ = (*cursor_)();
            if (!current_) cursor_.reset();
        }
        std::shared_ptr<Cursor> cursor_;
        std::optional<T> current_;
    };

    Sequence() = default;
    explicit Sequence(Start start) : start_(std::move(start)) {}

    bool isNull() const { return !start_; }

    // A fresh cursor over the whole sequence.
    Cursor Walk() const {
        if (!start_) throw std::invalid_argument("null sequence");
        return start_();
    }
    iterator begin() const { return iterator(Walk()); }
    iterator end() const { return iterator(); }

  private:
    Start start_;
};

namespace detail {

template <class S>
struct IsSequence : std::false_type {};
template <class T>
struct IsSequence<Sequence<T>> : std::true_type {};

// The element type of a source: a Sequence, a range, or a pointer to a range.
template <class S, class = void>
struct SourceElement {
    using type = std::iter_value_t<decltype(std::begin(std::declval<const S&>()))>;
};
template <class T>
struct SourceElement<Sequence<T>> {
    using type = T;
};
template <class S>
struct SourceElement<S*, void> {
    using type = typename SourceElement<std::remove_cv_t<S>>::type;
};

// Walks a range held by `holder`, a pointer or shared pointer to it.
template <class E, class Holder>
Sequence<E> RangeSequence(Holder holder) {
    return Sequence<E>([holder]() -> typename Sequence<E>::Cursor {
        auto it = std::begin(*holder);
        auto end = std::end(*holder);
        return [holder, it, end]() mutable -> std::optional<E> {
            (void)holder;  // held, not read: it keeps an owned range alive for the walk
            if (it == end) return std::nullopt;
            std::optional<E> out(*it);
            ++it;
            return out;
        };
    });
}

}  // namespace detail

template <class S>
using SourceElementT = typename detail::SourceElement<std::remove_cvref_t<S>>::type;

// Any source as a sequence. A sequence is shared as it is; a range passed as an lvalue is
// referred to, not copied, so walks see its current contents and it must outlive them; a
// range passed as an rvalue is moved into the sequence; a null pointer to a range gives the
// null sequence.
template <class S>
Sequence<SourceElementT<S>> AsSequence(S&& source) {
    using V = std::remove_cvref_t<S>;
    using E = SourceElementT<S>;
    if constexpr (detail::IsSequence<V>::value) {
        return source;
    } else if constexpr (std::is_pointer_v<V>) {
        if (!source) return Sequence<E>();
        return detail::RangeSequence<E>(source);
    } else if constexpr (std::is_lvalue_reference_v<S>) {
        return detail::RangeSequence<E>(&source);
    } else {
        return detail::RangeSequence<E>(std::make_shared<const V>(std::move(source)));
    }
}

}  // namespace rc
