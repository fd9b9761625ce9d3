/*
 * Turns a model's flat node list into live scene nodes and keeps one tinted material for the
 * painted ones. Awake and setModel both end in Build, which adopts a tree that already exists,
 * shows the fallback, or creates the tree. m_Built decides between the first and the rest, so it
 * must be cleared before a new model is built.
 */
#include "engine/render/ModelRenderer.hpp"

#include <fmt/format.h>

#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Renderer.hpp"

namespace rc {

namespace {

// Tests the start node before its children, so FindPart can return the built root itself.
Node* FindIn(Node& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const auto& child : root.children())
        if (Node* found = FindIn(*child, name)) return found;
    return nullptr;
}

}  // namespace

void ModelRenderer::DeclareFields(FieldList<ModelRenderer>& f) {
    f.Add("model", &ModelRenderer::m_Model)
        .Add("paint", &ModelRenderer::m_Paint)
        .Add("fallback", &ModelRenderer::m_Fallback)
        .Add("built", &ModelRenderer::m_Built);
}

void ModelRenderer::Awake() {
    Build();
}

void ModelRenderer::setModel(std::shared_ptr<Model> model) {
    if (Node* built = m_Built.get()) DestroyImmediate(built);
    m_Built.reset();
    // The tinted material was copied from the old model's; if kept, Build would reuse it for the
    // new one.
    paintMaterial_.reset();
    m_Model = std::move(model);
    Build();
}

void ModelRenderer::setPaint(const Color& c) {
    m_Paint = c;
    // Before a painted part exists the colour is only stored, and Build applies it when it makes
    // the material.
    if (paintMaterial_) paintMaterial_->setColor(c);
}

Node* ModelRenderer::FindPart(std::string_view name) const {
    Node* root = m_Built.get();
    return root ? FindIn(*root, name) : nullptr;
}

void ModelRenderer::Build() {
    Node* fallback = m_Fallback.get();
    if (Node* built = m_Built.get()) {
        // A copy of a built instance: its painted nodes still share the original's
        // material, and take one of their own.
        std::vector<Node*> pending{built};
        while (!pending.empty()) {
            Node* n = pending.back();
            pending.pop_back();
            // Children are queued before the name test, since painted nodes may sit below
            // unpainted ones. Holders of extra primitives pass the test too: "PaintBody_1" also
            // starts with "Paint".
            for (const auto& child : n->children()) pending.push_back(child.get());
            auto* r = n->name().starts_with("Paint") ? n->GetComponent<MeshRenderer>() : nullptr;
            if (!r || !r->sharedMaterial()) continue;
            if (!paintMaterial_) {
                paintMaterial_ = std::make_shared<Material>(*r->sharedMaterial());
                paintMaterial_->setColor(m_Paint);
            }
            r->setSharedMaterial(paintMaterial_);
        }
        return;
    }
    if (!m_Model) {
        if (fallback) fallback->SetActive(true);
        return;
    }
    if (fallback) fallback->SetActive(false);
    Node* root = Node::Create("Model", &node());
    if (!root) return;
    root->setLayer(node().layer());
    m_Built = Ref<Node>(root);
    const auto& nodes = m_Model->nodes();
    std::vector<Node*> made(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Model::Node& src = nodes[i];
        // Parents come first in the list, so made[parent] is already filled; a parent of -1 hangs
        // the node from root.
        Node* parent = src.parent >= 0 ? made[static_cast<size_t>(src.parent)] : root;
        Node* n = Node::Create(src.name, parent);
        made[i] = n;
        n->setLayer(node().layer());
        n->setLocalPosition(src.position);
        n->setLocalRotation(src.rotation);
        n->setLocalScale(src.scale);
        const bool painted = src.name.starts_with("Paint");
        for (size_t k = 0; k < src.primitives.size(); ++k) {
            const Model::Primitive& p = src.primitives[k];
            Node* holder = n;
            if (k > 0) {
                holder = Node::Create(fmt::format("{}_{}", src.name, k), n);
                holder->setLayer(node().layer());
            }
            holder->AddComponent<MeshFilter>()->setSharedMesh(p.mesh);
            std::shared_ptr<Material> material = p.material;
            if (painted) {
                if (!paintMaterial_) {
                    // Tinting p.material itself would recolour every instance of the model, so the
                    // first painted primitive's material is copied and later ones share that copy.
                    paintMaterial_ = std::make_shared<Material>(*p.material);
                    paintMaterial_->setColor(m_Paint);
                }
                material = paintMaterial_;
            }
            holder->AddComponent<MeshRenderer>()->setSharedMaterial(std::move(material));
        }
    }
}

}  // namespace rc
