#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace rc::detail {

// Enumerations of the UI read from prefabs by name ("MiddleCenter") or by number, and
// written by name. The names are listed in the order of the values, from 0.
template <class E, size_t N>
void EnumToJson(nlohmann::json& j, E value, const std::array<const char*, N>& names) {
    const auto i = static_cast<size_t>(value);
    if (i < N)
        j = names[i];
    else
        j = static_cast<int>(value);
}

template <class E, size_t N>
void EnumFromJson(const nlohmann::json& j, E& value, const std::array<const char*, N>& names,
                  const char* typeName) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < 0 || v >= static_cast<long long>(N))
            throw std::invalid_argument(std::string("no ") + typeName + " numbered " +
                                        std::to_string(v));
        value = static_cast<E>(v);
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                value = static_cast<E>(i);
                return;
            }
        throw std::invalid_argument(std::string("no ") + typeName + " named \"" + s + "\"");
    }
    throw std::invalid_argument(std::string("expected a ") + typeName + " name or number");
}

}  // namespace rc::detail

// Defines to_json / from_json for an enumeration of consecutive values from 0.
#define RC_UI_ENUM_JSON(Enum, ...)                            \
    inline void to_json(nlohmann::json& j, const Enum& e) {   \
        static constexpr std::array kNames{__VA_ARGS__};      \
        ::rc::detail::EnumToJson(j, e, kNames);               \
    }                                                         \
    inline void from_json(const nlohmann::json& j, Enum& e) { \
        static constexpr std::array kNames{__VA_ARGS__};      \
        ::rc::detail::EnumFromJson(j, e, kNames, #Enum);      \
    }
