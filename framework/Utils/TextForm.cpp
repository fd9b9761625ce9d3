/*
 * Turns numbers and type descriptors into text. The float and double versions share one template
 * and differ only in how many integer digits they write out before going over to exponent form.
 * The template takes the digits and the exponent from std::to_chars, then places the decimal point
 * itself. Integers and type names have short paths of their own.
 */
#include "framework/Utils/TextForm.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace rc {

namespace {

// Lays out the shortest round-trip digits in the runtime's general format. `maxDigits` is
// the number of integer digits written positionally before switching to exponent form.
template <class F>
std::string GeneralFormat(F value, int maxDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::string out;
    if (std::signbit(value)) out += '-';
    // The sign is already in `out`, so negative zero comes out as "-0".
    if (value == 0) return out + "0";

    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // std::from_chars accepts a minus sign but no plus, so a '+' has to be stepped over or the
    // parse would fail and leave the exponent at 0.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // `scale` counts the digits before the decimal point: value = 0.digits * 10^scale.
    const int scale = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // With 9 digits allowed, 1E+09 has exponent 9 and scale 10, so it goes to exponent form. At
    // the small end 0.0001 has scale -3 and stays positional, while 0.00001 has scale -4 and
    // becomes "1E-05".
    if (scale > std::max(count, maxDigits) || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int mag = std::abs(exponent);
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (scale <= 0) {
        out += "0.";
        // 0.07 arrives as digit 7 with exponent -2, so scale is -1 and one zero goes between "0."
        // and the 7.
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        out += digits;
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        out.append(digits, 0, static_cast<size_t>(scale));
        out += '.';
        out.append(digits, static_cast<size_t>(scale), std::string::npos);
    }
    return out;
}

}  // namespace

std::string FloatToString(float value) {
    return GeneralFormat(value, 9);
}

std::string DoubleToString(double value) {
    return GeneralFormat(value, 17);
}

std::string IntToStringD(std::int64_t value, int minDigits) {
    // The magnitude as unsigned, so the lowest value has one too.
    const bool negative = value < 0;
    // Unsigned subtraction wraps by definition, so the lowest value gives 9223372036854775808,
    // where negating it as signed would overflow.
    const std::uint64_t mag =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates its result with malloc, so it is freed here, after `out` has taken
    // its copy; freeing null after a failure does nothing.
    std::free(name);
    return out;
}

}  // namespace rc
