#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Physics.hpp"

namespace rc {

// Scene-node, time-text and geometry helpers.
class OrvoFunctions {
  public:
    // Destroys (at the end of the frame) the node of every element still alive, then empties
    // the list; a null list is left alone. A node is its own transform here, so the list of
    // nodes serves for lists of transforms too.
    static void ClearList(std::vector<Ref<Node>>* _list);
    template <class T>
    requires std::is_base_of_v<Component, T>
    static void ClearList(std::vector<Ref<T>>* _list) {
        if (!_list) return;
        for (const auto& c : *_list)
            if (T* live = c.get()) Destroy(&live->node());
        _list->clear();
    }

    // "hh:mm:ss" below a day, "{d}d hh:mm:ss" from a day on, of the whole seconds (the
    // fraction is cut off). Values beyond the 32-bit range are clamped to it, NaN reads 0.
    static std::string TimeToDHMS(double secondsd);
    // "mm:ss" with the minutes not wrapped at 60 (3725 s give "62:05").
    static std::string TimeToMS(double secondsd);

    // The first node named `name`, depth-first from `trans` itself, among `trans` and its
    // descendants that are active in the hierarchy; null when there is none.
    static Node* FindInChild(Node* trans, std::string_view name);

    // Sets the layer of the node and of every descendant active in the hierarchy.
    static void SetLayerWithChilds(Node* node, int layer);
    static void SetGameObjLayer(Node* node, int layerChild);

    // "" for an empty name; up to 9 characters (Unicode code points of the UTF-8 text) the
    // name itself; longer names cut to 8 characters, then "..." when showExtend is true.
    static std::string GetShowedName(std::string_view name, bool showExtend);

    // `pos` turned about `center` by `angle` degrees about the axis (0, 0, -1): clockwise
    // as seen looking down the z axis.
    static Vec3 ClockwiseRotateAround(const Vec3& pos, const Vec3& center, float angle);

    // value * round truncated toward zero, divided by round: round steps per unit, so 100
    // keeps two decimals (FloatRound(-1.239, 100) is -1.23).
    static float FloatRound(float value, int round);

    // One ray at height 1 across the horizontal plane from fromPos toward toPos, as long as
    // their horizontal distance, against the layers in the mask `layer`.
    static bool CheckBlockWithObj(const Vec3& fromPos, const Vec3& toPos, RaycastHit& hit,
                                  int layer);
};

}  // namespace rc
