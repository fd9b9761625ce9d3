/*
 * Implements stateless helpers for node trees, time text, name shortening and plane geometry. The
 * time formatters and FloatRound share one clamping conversion to 32 bits, so huge or NaN input
 * never reaches an undefined cast. Both public layer setters end in the same tree walk.
 */
#include "framework/Utils/OrvoFunctions.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/Utils/TextForm.hpp"

namespace rc {

namespace {

// Truncated toward zero to a 32-bit integer. A plain conversion of an out-of-range value is
// undefined, so such values are clamped.
std::int32_t TruncateToInt32(double value) {
    // NaN compares false with both bounds below, so without this test it would reach the cast.
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo) return std::numeric_limits<std::int32_t>::min();
    if (value >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::string D2(std::int64_t v) {
    return IntToStringD(v, 2);
}

void SetLayerInTree(Node* node, int layer) {
    if (!node) return;
    node->setLayer(layer);
    // The root was set above without regard to its active state; the walk below covers only its
    // descendants.
    for (const auto& child : node->children())
        child->Visit(
            [layer](Node& n) {
                n.setLayer(layer);
                return true;
            },
            false);
}

}  // namespace

void OrvoFunctions::ClearList(std::vector<Ref<Node>>* _list) {
    if (!_list) return;
    for (const auto& n : *_list)
        if (Node* live = n.get()) Destroy(live);
    _list->clear();
}

std::string OrvoFunctions::TimeToDHMS(double secondsd) {
    const std::int64_t s = TruncateToInt32(secondsd);
    // Days are removed first, then hours: 90061 leaves 3661 after the day, so h, m and sec are
    // each 1 and the text is "1d 01:01:01".
    const std::int64_t h = s % 86400 / 3600;
    const std::int64_t m = s % 86400 % 3600 / 60;
    const std::int64_t sec = s % 60;
    if (s < 86400) return fmt::format("{0}:{1}:{2}", D2(h), D2(m), D2(sec));
    return fmt::format("{0}d {1}:{2}:{3}", s / 86400, D2(h), D2(m), D2(sec));
}

std::string OrvoFunctions::TimeToMS(double secondsd) {
    const std::int64_t s = TruncateToInt32(secondsd);
    return fmt::format("{0}:{1}", D2(s / 60), D2(s % 60));
}

Node* OrvoFunctions::FindInChild(Node* trans, std::string_view name) {
    if (!trans) return nullptr;
    if (trans->name() == name) return trans;
    Node* found = nullptr;
    // The root has already been compared, so the search goes through one child's subtree at a
    // time, and the break keeps later children from replacing an earlier match.
    for (const auto& child : trans->children()) {
        child->Visit(
            [&](Node& n) {
                if (n.name() == name) found = &n;
                return found == nullptr;
            },
            false);
        if (found) break;
    }
    return found;
}

void OrvoFunctions::SetLayerWithChilds(Node* node, int layer) {
    SetLayerInTree(node, layer);
}

void OrvoFunctions::SetGameObjLayer(Node* node, int layerChild) {
    SetLayerInTree(node, layerChild);
}

std::string OrvoFunctions::GetShowedName(std::string_view name, bool showExtend) {
    if (name.empty()) return "";
    // Code points start at every byte that is not a UTF-8 continuation byte.
    size_t count = 0;
    size_t cut = name.size();  // byte offset of the ninth code point
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
        // Eight code points have been counted before this lead byte, so cutting here keeps exactly
        // eight and never splits a multi-byte character.
        if (count == 8) cut = i;
        ++count;
    }
    // Nine characters still pass whole although cut was set; "ABCDEFGHIJ" has ten and becomes
    // "ABCDEFGH...".
    if (count <= 9) return std::string(name);
    std::string out(name.substr(0, cut));
    if (showExtend) out += "...";
    return out;
}

Vec3 OrvoFunctions::ClockwiseRotateAround(const Vec3& pos, const Vec3& center, float angle) {
    // The offset from center is rotated, then moved back: (0, 1, 0) about the origin by 90 gives
    // (1, 0, 0).
    return center + Quat::AngleAxis(angle, Vec3(0, 0, -1)) * (pos - center);
}

float OrvoFunctions::FloatRound(float value, int round) {
    // round must not be zero, as it is also the divisor. The product is clamped to 32 bits, so
    // with round 100 results stop near 21474836.
    const float scaled = value * static_cast<float>(round);
    return static_cast<float>(TruncateToInt32(scaled)) / static_cast<float>(round);
}

bool OrvoFunctions::CheckBlockWithObj(const Vec3& fromPos, const Vec3& toPos, RaycastHit& hit,
                                      int layer) {
    const Vec3 origin(fromPos.x, 1, fromPos.z);
    // Left unnormalised so that its magnitude can serve as the ray length; the heights of both
    // points are ignored.
    const Vec3 direction(toPos.x - fromPos.x, 0, toPos.z - fromPos.z);
    return Physics::Raycast(origin, direction, hit, direction.magnitude(), layer);
}

}  // namespace rc
