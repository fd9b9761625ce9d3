#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

// The rectangle of a user-interface element, laid out in its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (min and max corners); the element's
// size is the anchors' span of the parent's size plus `sizeDelta`; `pivot` is the point of
// the element that its position refers to, as a fraction of its own rectangle. The node's
// local position and `anchoredPosition3D` are one state seen two ways:
//   local.xy = reference + anchoredPosition3D.xy,   local.z = anchoredPosition3D.z,
// where the reference point, in the parent's local space, is the anchors' point in the
// parent's rectangle, or with split anchors the point between the two anchor points given by
// the pivot. Without a RectTransform on the parent node the parent's rectangle is empty at
// its origin, so the anchored position is the local position.
//
// The anchored position is kept when the parent's rectangle changes (the node moves with
// its anchors); moving the node directly (setPosition, setLocalPosition, SetParent keeping
// the world pose) is picked up as a new anchored position the next time this component is
// read or the rectangle of an ancestor is changed through its RectTransform. An element
// whose anchored position was given (loaded from a prefab, copied, or set) takes its place
// from it when it is created in a scene or first read; one added to a node without it keeps
// the node where it is and reads the anchored position from there.
class RectTransform : public Component {
    RC_COMPONENT(RectTransform, Component)

  public:
    static void DeclareFields(FieldList<RectTransform>& f);

    void Awake() override { Sync(); }

    Vec2 anchorMin() const { return m_AnchorMin; }
    void setAnchorMin(Vec2 value);
    Vec2 anchorMax() const { return m_AnchorMax; }
    void setAnchorMax(Vec2 value);
    Vec2 pivot() const { return m_Pivot; }
    void setPivot(Vec2 value);
    Vec2 sizeDelta() const { return m_SizeDelta; }
    void setSizeDelta(Vec2 value);

    Vec3 anchoredPosition3D() const;
    void setAnchoredPosition3D(const Vec3& value);
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 value);

    // The element's rectangle in its own local space: its size, placed so the pivot is at
    // the origin.
    Rect rect() const;

  private:
    // The anchored position as a declared field: loading or copying it marks it given.
    struct AnchoredField {
        explicit AnchoredField(const RectTransform* o) : owner(o) {}
        AnchoredField(const AnchoredField&) = delete;
        AnchoredField& operator=(const AnchoredField&) = delete;
        const RectTransform* owner;
        Vec3 value;
        bool given = false;
    };
    friend struct FieldTraits<AnchoredField>;

    Vec2 Size() const;
    // The anchored position as it stands now, a move of the node from outside included.
    Vec3 CurrentAnchored() const;
    // The point the anchored position is measured from, in the parent's local space.
    Vec2 ReferencePoint() const;
    // Brings the anchored position and the node's local position into agreement.
    void Sync() const;
    // Syncs this element and every RectTransform below it that is laid out in it.
    void SyncTree() const;

    Vec2 m_AnchorMin{0.5f, 0.5f};
    Vec2 m_AnchorMax{0.5f, 0.5f};
    Vec2 m_Pivot{0.5f, 0.5f};
    Vec2 m_SizeDelta{100, 100};
    mutable AnchoredField m_AnchoredPosition3D{this};
    // The local position this component last wrote or read; any other value means the
    // node was moved from outside.
    mutable Vec3 m_SyncedLocal;
    mutable bool m_Synced = false;
};

template <>
struct FieldTraits<RectTransform::AnchoredField> {
    static void Read(RectTransform::AnchoredField& m, const nlohmann::json& j, const LoadContext&) {
        m.value = j.get<Vec3>();
        m.given = true;
    }
    // The source may have been moved since it last synced; the copy gets where it is now.
    static void Copy(const RectTransform::AnchoredField& s, RectTransform::AnchoredField& d,
                     const CloneMap&) {
        d.value = s.owner->CurrentAnchored();
        d.given = true;
    }
    static constexpr bool kIsReference = false;
    static bool IsEmpty(const RectTransform::AnchoredField&) { return false; }
};

}  // namespace rc
