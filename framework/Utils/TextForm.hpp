#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Node.hpp"

namespace rc {

// The default text form of a 32-bit float: the shortest digits that read back as the same
// float ("30", "3.5", "0.07", "0.1"), in positional notation from 0.0001 up to below 1E+09
// and in exponent form outside ("1E+10", "1.5E-05"); "-0", "NaN", "Infinity" and
// "-Infinity" for the special values. That is the general format of the runtime our
// texts and logs were first written with, so logged numbers and built labels read alike.
std::string FloatToString(float value);
// The same rule for 64-bit floats, positional up to 17 integer digits (below 1E+17).
std::string DoubleToString(double value);
// An integer with at least `minDigits` digits, zero-padded after the sign: the "D2" of the
// composite formats (5 -> "05", -5 -> "-05", 123 -> "123").
std::string IntToStringD(std::int64_t value, int minDigits);

// The demangled name of a type ("std::runtime_error").
std::string TypeName(const std::type_info& type);

namespace detail {
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsSmartPointer<Ref<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class F>
struct IsFunction<std::function<F>> : std::true_type {};
}  // namespace detail

// Whether a value can be null at all: pointers, smart pointers and weak handles, optionals,
// callbacks, and types that say so with an isNull() member.
template <class T>
inline constexpr bool kIsNullable = std::is_pointer_v<T> || std::is_null_pointer_v<T> ||
                                    detail::IsSmartPointer<T>::value ||
                                    detail::IsOptional<T>::value || detail::IsFunction<T>::value ||
                                    requires(const T& t) {
    { t.isNull() } -> std::convertible_to<bool>;
};

// True for the null value of a nullable type; always false for the others.
template <class T>
bool IsNull(const T& value) {
    if constexpr (std::is_null_pointer_v<T>) {
        return true;
    } else if constexpr (std::is_pointer_v<T> || detail::IsSmartPointer<T>::value ||
                         detail::IsFunction<T>::value) {
        return !value;
    } else if constexpr (detail::IsOptional<T>::value) {
        return !value.has_value();
    } else if constexpr (kIsNullable<T>) {
        return value.isNull();
    } else {
        return false;
    }
}

// The default text form of a value, as logs and debug formatters write it: texts as they
// are, "True"/"False", numbers in their shortest form, enumerations as their number,
// exceptions as "type: message", nodes and components as "name (Type)", engine types
// through their ToString, anything fmt can format through fmt, and otherwise the type's
// name. Null writes as the empty text, the way a composite format writes a null argument;
// the value behind a non-null pointer or handle is written as itself.
template <class T>
std::string ToText(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_null_pointer_v<V>) {
        return {};
    } else if constexpr (std::is_same_v<V, std::string>) {
        return value;
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        if constexpr (std::is_pointer_v<V>) {
            if (value == nullptr) return {};
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<V>) {
        return fmt::format("{}", value);
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatToString(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return DoubleToString(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<V>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_base_of_v<std::exception, V>) {
        return TypeName(typeid(value)) + ": " + value.what();
    } else if constexpr (std::is_base_of_v<Node, V>) {
        return value.name() + " (Node)";
    } else if constexpr (std::is_base_of_v<Component, V>) {
        return value.node().name() + " (" + value.GetType().name() + ")";
    } else if constexpr (kIsNullable<V> && !detail::IsFunction<V>::value &&
                         !requires { value.isNull(); }) {
        if (IsNull(value)) return {};
        return ToText(*value);
    } else if constexpr (kIsNullable<V>) {
        if (IsNull(value)) return {};
        return TypeName(typeid(V));
    } else if constexpr (requires { ToString(value); }) {
        return ToString(value);
    } else if constexpr (fmt::is_formattable<V>::value) {
        return fmt::format("{}", value);
    } else {
        return TypeName(typeid(V));
    }
}

}  // namespace rc
