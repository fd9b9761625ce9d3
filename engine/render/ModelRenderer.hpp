#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Model.hpp"

namespace rc {

class Node;

// Shows a model under its node: at Awake it builds one child node "Model" holding the
// model's node tree, each node with a mesh filter and mesh renderer per primitive (a
// node's second and later primitives go on children named "<node>_1", ...). The meshes
// and materials are the model's own, shared by every instance, so the renderer uploads
// each mesh once however many vehicles a map places.
//
// Nodes whose names start with "Paint" are drawn with their material tinted by `paint`,
// one material for all such nodes of this instance, so a map can colour each car.
//
// Without a model (none named, or the file is broken, which its loader has logged), the
// `fallback` node is shown instead; with one, the fallback is hidden. Copies of a built
// instance keep the copied tree rather than build a second one.
class ModelRenderer : public Component {
    RC_COMPONENT(ModelRenderer, Component)

  public:
    static void DeclareFields(FieldList<ModelRenderer>& f);

    void Awake() override;

    const std::shared_ptr<Model>& model() const { return m_Model; }
    // Replaces what is shown: the built tree is destroyed and the new model built.
    void setModel(std::shared_ptr<Model> model);
    const Color& paint() const { return m_Paint; }
    void setPaint(const Color& c);

    // The "Model" node built, or null.
    Node* modelRoot() const { return m_Built.get(); }
    // A built node by name, depth first; null when there is none.
    Node* FindPart(std::string_view name) const;

  private:
    void Build();

    std::shared_ptr<Model> m_Model;
    Color m_Paint = Color::white();
    Ref<Node> m_Fallback;
    Ref<Node> m_Built;
    std::shared_ptr<Material> paintMaterial_;
};

}  // namespace rc
