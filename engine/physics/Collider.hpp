#pragma once

#include <memory>

#include "engine/core/Node.hpp"
#include "engine/physics/Bounds.hpp"

class btCollisionShape;

namespace rc {

class PhysicsWorld;
class Rigidbody;

// A shape that takes part in physics. It moves with the Rigidbody on its node or on the
// nearest ancestor (its attached body); without one it is static and follows its node.
// A trigger reports overlaps and pushes nothing. The node's layer decides, through the
// layer collision matrix, whom it meets; the collider may leave out more layers of its own.
class Collider : public Component {
    RC_COMPONENT(Collider, Component)
    static void DeclareFields(FieldList<Collider>& f);

    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // Offset of the shape from the node's origin, in the node's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& value);
    // The layers this collider meets nothing on, over what the collision matrix keeps apart:
    // a layer mask, none by default. Pairs it has with them end at the next step.
    int excludeLayers() const { return excludeLayers_; }
    void setExcludeLayers(int mask);

    // The body this collider moves with while it is in the physics world; null for a
    // static collider or one that is disabled.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider at its node's present pose; an empty box
    // at the origin while the collider is disabled or its node inactive.
    Bounds bounds() const;
    // The same box whether the collider is enabled or not (a volume sampled while it is
    // kept out of the world).
    Bounds volume() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape at the node's absolute scale, centred on the collider's origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // The world box of the shape placed at `origin` with `rotation`, at `scale`.
    virtual Bounds ShapeBounds(const Vec3& origin, const Quat& rotation,
                               const Vec3& scale) const = 0;
    // Volume at `scale`; a body shares its mass out over its colliders by volume.
    virtual float Volume(const Vec3& scale) const = 0;
    // Size setters call this so the world rebuilds the shape.
    void ShapeChanged();

  private:
    // The world reads the shape: to make it, and to share a body's mass out.
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec3 center_;
    int excludeLayers_ = 0;

    // The handle of this collider's part of its world, which keeps everything else the world
    // needs to know of it; the slot is -1 while the collider is out of the world.
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

class BoxCollider : public Collider {
    RC_COMPONENT(BoxCollider, Collider)
    static void DeclareFields(FieldList<BoxCollider>& f);

    const Vec3& size() const { return size_; }
    void setSize(const Vec3& value);
    // Whether the two boxes overlap as the physics world's trigger boxes do, at their nodes'
    // present poses, enabled or not: faces that only touch overlap, an edge or a corner does
    // not.
    bool Overlaps(const BoxCollider& other) const;

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds ShapeBounds(const Vec3& origin, const Quat& rotation, const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    RC_COMPONENT(SphereCollider, Collider)
    static void DeclareFields(FieldList<SphereCollider>& f);

    float radius() const { return radius_; }
    void setRadius(float value);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds ShapeBounds(const Vec3& origin, const Quat& rotation, const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

  private:
    float radius_ = 0.5f;
};

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z); `height` is the
// whole length, end caps included, and never less than the diameter.
class CapsuleCollider : public Collider {
    RC_COMPONENT(CapsuleCollider, Collider)
    static void DeclareFields(FieldList<CapsuleCollider>& f);

    float radius() const { return radius_; }
    void setRadius(float value);
    float height() const { return height_; }
    void setHeight(float value);
    int direction() const { return direction_; }
    void setDirection(int axis);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds ShapeBounds(const Vec3& origin, const Quat& rotation, const Vec3& scale) const override;
    float Volume(const Vec3& scale) const override;

  private:
    // Radius and half the distance between the cap centres at `scale`.
    void Dimensions(const Vec3& scale, float& radius, float& halfSegment) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace rc
