#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Utils/ActionExt.hpp"
#include "framework/Utils/Sequence.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

// Small functional helpers over sequences. A source is a Sequence, any range (std::vector,
// std::array, a C array; see AsSequence for how it is held) or a pointer to a range, where a
// null pointer or a null Sequence stands for a missing collection. Only AsList, Map, Bind
// and ForEach accept a missing collection; the others throw std::invalid_argument for it.
// "Null" elements and results are those IsNull reports: null pointers and handles, empty
// optionals and callbacks.
class IEnumerableExt {
  public:
    // Exactly one element, `value`, even when it is null.
    template <class T>
    static Sequence<T> AsEnumerable(T value) {
        return Sequence<T>([value]() -> typename Sequence<T>::Cursor {
            return [value, done = false]() mutable -> std::optional<T> {
                if (done) return std::nullopt;
                done = true;
                return value;
            };
        });
    }

    template <class S>
    static std::vector<SourceElementT<S>> AsArray(S&& list) {
        std::vector<SourceElementT<S>> out;
        for (const auto& x : AsSequence(std::forward<S>(list))) out.push_back(x);
        return out;
    }

    // A new list with the elements in order; a missing collection gives an empty list.
    template <class S>
    static std::vector<SourceElementT<S>> AsList(S&& list) {
        auto seq = AsSequence(std::forward<S>(list));
        if (seq.isNull()) return {};
        return AsArray(seq);
    }

    // Lazily func(x) for each element x, leaving out null results; a missing collection
    // gives an empty sequence.
    template <class S, class F>
    static auto Map(S&& list, F func) {
        using E = SourceElementT<S>;
        using R = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
        auto src = AsSequence(std::forward<S>(list));
        return Sequence<R>([src, func]() -> typename Sequence<R>::Cursor {
            if (src.isNull()) return []() -> std::optional<R> { return std::nullopt; };
            return [cursor = src.Walk(), func]() mutable -> std::optional<R> {
                while (auto x = cursor()) {
                    R r = std::invoke(func, *x);
                    if (!IsNull(r)) return r;
                }
                return std::nullopt;
            };
        });
    }

    // Lazy flat-map: for each non-null element x, the elements of func(x) that are not null;
    // a null func(x) (a null pointer, an empty optional, a null Sequence) adds nothing.
    // Checked on every walk, not when called: a missing collection throws
    // std::invalid_argument "Bind null == list", a null func "func null == list".
    template <class S, class F>
    static auto Bind(S&& list, F func) {
        using E = SourceElementT<S>;
        using Inner = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
        using R = typename InnerElement<Inner>::type;
        auto src = AsSequence(std::forward<S>(list));
        return Sequence<R>([src, func]() -> typename Sequence<R>::Cursor {
            if (src.isNull()) throw std::invalid_argument("Bind null == list");
            if (IsNull(func)) throw std::invalid_argument("func null == list");
            return
                [outer = src.Walk(), func,
                 inner =
                     std::optional<typename Sequence<R>::Cursor>()]() mutable -> std::optional<R> {
                    for (;;) {
                        if (inner) {
                            while (auto r = (*inner)()) {
                                if (!IsNull(*r)) return r;
                            }
                            inner.reset();
                        }
                        auto x = outer();
                        if (!x) return std::nullopt;
                        if (IsNull(*x)) continue;
                        Inner produced = std::invoke(func, *x);
                        if (IsNull(produced)) continue;
                        inner = InnerSequence(std::move(produced)).Walk();
                    }
                };
        });
    }

    // Runs action on every element now, in order, and returns one Unit per element; a
    // missing collection runs nothing and returns an empty list.
    template <class S, class A>
    static std::vector<Unit> ForEach(S&& list, A action) {
        using E = SourceElementT<S>;
        auto func = ActionExt::ToFunc(std::function<void(const E&)>(std::move(action)));
        return AsList(Map(std::forward<S>(list), std::move(func)));
    }

    // Lazily the elements for which predict is true.
    template <class S, class P>
    static Sequence<SourceElementT<S>> AllWhere(S&& list, P predict) {
        using E = SourceElementT<S>;
        auto src = AsSequence(std::forward<S>(list));
        if (src.isNull()) throw std::invalid_argument("AllWhere null == list");
        return Sequence<E>([src, predict]() -> typename Sequence<E>::Cursor {
            return [cursor = src.Walk(), predict]() mutable -> std::optional<E> {
                while (auto x = cursor())
                    if (std::invoke(predict, *x)) return x;
                return std::nullopt;
            };
        });
    }

    // Position of the first element for which equalFunc is true, or -1.
    template <class S, class P>
    static std::int32_t IndexOf(S&& list, P equalFunc) {
        std::int32_t i = 0;
        for (const auto& x : AsSequence(std::forward<S>(list))) {
            if (std::invoke(equalFunc, x)) return i;
            ++i;
        }
        return -1;
    }

    // The element with the smallest getValue, the earliest on ties; T{} (null for pointers
    // and handles) for an empty sequence or when no value is below the largest finite float
    // (NaN values never are).
    template <class S, class G>
    static SourceElementT<S> GetMin(S&& list, G getValue) {
        return Best(AsSequence(std::forward<S>(list)), getValue, std::numeric_limits<float>::max(),
                    [](float v, float best) { return v < best; });
    }

    // The element with the largest getValue, the earliest on ties; T{} for an empty
    // sequence or when no value is above the lowest finite float.
    template <class S, class G>
    static SourceElementT<S> GetMax(S&& list, G getValue) {
        return Best(AsSequence(std::forward<S>(list)), getValue,
                    std::numeric_limits<float>::lowest(),
                    [](float v, float best) { return v > best; });
    }

  private:
    template <class Inner>
    struct InnerElement {
        using type = SourceElementT<Inner>;
    };
    template <class Inner>
    struct InnerElement<std::optional<Inner>> {
        using type = SourceElementT<Inner>;
    };
    template <class Inner>
    struct InnerElement<std::shared_ptr<Inner>> {
        using type = SourceElementT<Inner>;
    };

    // What func returned in Bind, as a sequence that keeps it alive while it is walked.
    template <class Inner>
    static auto InnerSequence(Inner produced) {
        if constexpr (detail::IsOptional<Inner>::value) {
            return AsSequence(std::move(*produced));
        } else if constexpr (detail::IsSmartPointer<Inner>::value) {
            return detail::RangeSequence<typename InnerElement<Inner>::type>(std::move(produced));
        } else {
            return AsSequence(std::move(produced));
        }
    }

    template <class T, class G, class Better>
    static T Best(const Sequence<T>& seq, G& getValue, float start, Better better) {
        float bestValue = start;
        T best{};
        for (const auto& x : seq) {
            const float v = static_cast<float>(std::invoke(getValue, x));
            if (better(v, bestValue)) {
                bestValue = v;
                best = x;
            }
        }
        return best;
    }
};

}  // namespace rc
