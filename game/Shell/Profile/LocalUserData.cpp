/*
 * Turns the saved record into JSON text and reads it back member by member. Writing is done by
 * hand, so the order of members and the form of floats are fixed here, while reading works on a
 * parsed JSON object. Reading is tolerant: a missing member keeps its value, and an unfit one
 * keeps its value too but has its name added to the rejected list for the caller. MLocalUserData
 * extends both directions by calling the base version first and then handling the role.
 */
#include "game/Shell/Profile/LocalUserData.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

// An integer member: a JSON integer, or a fraction-free number, within 32 bits.
std::optional<int> AsInt32(const nlohmann::json& v) {
    // A double holds both int limits exactly, so the range test below has no rounding error.
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (v.is_number_integer()) {
        // Unsigned values are tested in their own type, since one above the signed 64-bit range
        // would turn negative if read as int64 and could slip past the check.
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return {};
            return static_cast<int>(u);
        }
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return {};
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Written as a negated range so that NaN fails as well. The range is tested before the
        // cast, which is undefined for a value outside int. 3.0 gives 3, while 3.5 is rejected.
        if (!(d >= kMin && d <= kMax) || std::trunc(d) != d) return {};
        return static_cast<int>(d);
    }
    return {};
}

// A number that rounds to a finite float. The largest float is written with nine digits,
// which read back as a double a little above it, so the rounding edge is the limit.
std::optional<float> AsFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: rounds to infinity.
    constexpr double kEdge = kMax + 0x1p103;
    // NaN compares false and is turned away here together with everything that would round to
    // infinity.
    if (!(std::fabs(d) < kEdge)) return std::nullopt;
    // Values in the narrow band above the largest float are brought back to it with their sign, so
    // a saved maximum reads back as the same number.
    if (std::fabs(d) > kMax) return static_cast<float>(std::copysign(kMax, d));
    return static_cast<float>(d);
}

void AppendName(std::string& out, const char* name) {
    // The text starts as "{", so a length above 1 means a member is already there and a comma is
    // due. Names go in unescaped and must not contain quotes or backslashes.
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void WriteArray(std::string& out, const char* name, const std::optional<std::vector<int>>& arr) {
    AppendName(out, name);
    // No list and an empty list are kept apart: the first is written as null, the second as [],
    // and ReadArray restores each as it was.
    if (!arr) {
        out += "null";
        return;
    }
    out += '[';
    for (size_t i = 0; i < arr->size(); ++i) {
        if (i > 0) out += ',';
        out += fmt::format("{}", (*arr)[i]);
    }
    out += ']';
}

// The shortest digits that read back as the same float, always with a fraction or an
// exponent so the member reads as the float it is ("0.0", "12.5", "1e+10").
std::string FloatJson(float value) {
    // JSON has no form for infinity or NaN; writing one out would make the whole text unreadable
    // to a parser.
    if (!std::isfinite(value)) {
        GameDebug::LogError(
            fmt::format("save file: coin {} cannot be stored in JSON, saved as 0", value));
        return "0.0";
    }
    std::string text = fmt::format("{}", value);
    // 5 is formatted as "5" and becomes "5.0"; "12.5" and "1e+10" already contain one of the two
    // marks and stay as they are.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

bool ReadArray(const nlohmann::json& object, const char* name, std::optional<std::vector<int>>& arr,
               std::vector<std::string>& rejected) {
    const auto it = object.find(name);
    if (it == object.end()) return true;
    if (it->is_null()) {
        arr.reset();
        return true;
    }
    if (!it->is_array()) {
        rejected.emplace_back(name);
        return false;
    }
    // Gathered in a separate list and moved over only once every element has passed, so [1, 2,
    // "x"] leaves the old list whole instead of half replaced.
    std::vector<int> values;
    values.reserve(it->size());
    for (const auto& e : *it) {
        const std::optional<int> v = AsInt32(e);
        if (!v) {
            rejected.emplace_back(name);
            return false;
        }
        values.push_back(*v);
    }
    arr = std::move(values);
    return true;
}

}  // namespace

void LocalUserData::InitTestData() {
    level = 1;
    id = 1;
    // Set to empty lists, not left absent, so they are written as [] and not as null.
    acquiredPrizes = std::vector<int>{};
    acquiredDailyRewared = std::vector<int>{};
}

std::string LocalUserData::ToJson() const {
    std::string out = "{";
    // The braces belong here and the members to WriteMembers, so a derived record can add its own
    // inside the same object.
    WriteMembers(out);
    out += '}';
    return out;
}

void LocalUserData::WriteInt(std::string& out, const char* name, int value) {
    AppendName(out, name);
    out += fmt::format("{}", value);
}

// The names must match those in ReadMembers letter for letter, "acquiredDailyRewared" included; a
// changed name would read as missing and silently keep its old value.
void LocalUserData::WriteMembers(std::string& out) const {
    WriteInt(out, "id", id);
    AppendName(out, "coin");
    out += FloatJson(coin);
    WriteInt(out, "diamond", diamond);
    WriteInt(out, "level", level);
    WriteInt(out, "multiRewardLv", multiRewardLv);
    WriteInt(out, "card", card);
    WriteArray(out, "acquiredPrizes", acquiredPrizes);
    WriteInt(out, "getPrizeRound", getPrizeRound);
    WriteInt(out, "loginDays", loginDays);
    WriteArray(out, "acquiredDailyRewared", acquiredDailyRewared);
}

bool LocalUserData::ReadInt(const nlohmann::json& object, const char* name, int& value,
                            std::vector<std::string>& rejected) {
    const auto it = object.find(name);
    // Missing is not a fault: the value stays and the result is true. False means that the member
    // is present but is not a whole number within 32 bits.
    if (it == object.end()) return true;
    const std::optional<int> v = AsInt32(*it);
    if (!v) {
        rejected.emplace_back(name);
        return false;
    }
    value = *v;
    return true;
}

// The results of the reads are not used, so one bad member does not stop the others: with
// "diamond" given as text, its name is rejected and "level" is still read.
void LocalUserData::ReadMembers(const nlohmann::json& object, std::vector<std::string>& rejected) {
    ReadInt(object, "id", id, rejected);
    if (const auto it = object.find("coin"); it != object.end()) {
        // The type is checked first because get<double> throws on text or null; such a coin is
        // rejected by name instead.
        const std::optional<float> v = it->is_number() ? AsFloat(it->get<double>()) : std::nullopt;
        if (v) {
            coin = *v;
        } else {
            rejected.emplace_back("coin");
        }
    }
    ReadInt(object, "diamond", diamond, rejected);
    ReadInt(object, "level", level, rejected);
    ReadInt(object, "multiRewardLv", multiRewardLv, rejected);
    ReadInt(object, "card", card, rejected);
    ReadArray(object, "acquiredPrizes", acquiredPrizes, rejected);
    ReadInt(object, "getPrizeRound", getPrizeRound, rejected);
    ReadInt(object, "loginDays", loginDays, rejected);
    ReadArray(object, "acquiredDailyRewared", acquiredDailyRewared, rejected);
}

void MLocalUserData::InitTestData() {
    LocalUserData::InitTestData();
    curRoleId = 1;
}

void MLocalUserData::WriteMembers(std::string& out) const {
    LocalUserData::WriteMembers(out);
    // Follows the base members, so AppendName finds text already present and puts the comma in
    // front.
    WriteInt(out, "curRoleId", curRoleId);
}

void MLocalUserData::ReadMembers(const nlohmann::json& object, std::vector<std::string>& rejected) {
    LocalUserData::ReadMembers(object, rejected);
    // A record without this member still loads, and the role keeps the value it had before the
    // read.
    ReadInt(object, "curRoleId", curRoleId, rejected);
}

}  // namespace rc
