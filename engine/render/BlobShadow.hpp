#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Mesh;
class Node;

// A soft dark oval on the ground under a character or vehicle: the cheap shadow of a
// low-end phone. It is a child node "BlobShadow" drawn as a transparent, unlit disc that
// fades to nothing at its rim. Every frame it is laid flat at `groundHeight` (world y)
// under its node, turned with the node's heading, and fades and shrinks as the node rises
// above the ground (gone at `fadeHeight`), so a jump reads as a jump.
class BlobShadow : public Component {
    RC_COMPONENT(BlobShadow, Component)

  public:
    static void DeclareFields(FieldList<BlobShadow>& f);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    Vec2 size{1, 1};  // width (x) and length (z) in metres at the ground
    float opacity = 0.45f;
    float groundHeight = 0;  // world y of the ground the shadow lies on
    float fadeHeight = 6;    // metres above the ground where it is gone

    Node* shadowNode() const { return shadow_.get(); }
    // The shared disc: radius 0.5 on xz, alpha 1 at the centre to 0 at the rim.
    static const std::shared_ptr<const Mesh>& DiscMesh();

  private:
    Ref<Node> shadow_;
};

// A gradient sky around the camera it is put on: a large dome of vertex colours, unlit
// and unfogged, from `zenith` overhead through `horizon` to `ground` below, kept centred
// on the camera (and level, whatever the camera's tilt) every frame. Its radius stays
// inside the camera's far plane.
class SkyDome : public Component {
    RC_COMPONENT(SkyDome, Component)

  public:
    static void DeclareFields(FieldList<SkyDome>& f);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    Color zenith{0.33f, 0.6f, 0.93f, 1};
    Color horizon{0.82f, 0.91f, 0.98f, 1};
    Color ground{0.62f, 0.72f, 0.62f, 1};

    Node* skyNode() const { return sky_.get(); }

  private:
    Ref<Node> sky_;
};

}  // namespace rc
