/*
 * Keeps the process-wide table of component types, answers lookups by type name, base chain and
 * field name, and resolves the node and asset references met while fields are read from JSON.
 * Registration appends an entry to a deque and indexes its address by name. Type identity is that
 * address, so entries must stay where they are.
 */
#include "engine/core/TypeInfo.hpp"

#include <deque>
#include <map>
#include <stdexcept>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

struct Registry {
    std::deque<TypeInfo> types;  // deque: registered infos never move
    // The transparent comparator lets Find look up a string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

// Walks from this type up its bases comparing addresses, so a type also counts as itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

std::unique_ptr<Component> TypeInfo::Create() const {
    return factory_ ? factory_() : nullptr;
}

// The most derived type is searched first, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_)
            if (f.name == fieldName) return &f;
    return nullptr;
}

const TypeInfo* TypeInfo::Find(std::string_view typeName) {
    auto& r = registry();
    auto it = r.byName.find(typeName);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : registry().types) out.push_back(&t);
    return out;
}

TypeInfo& TypeInfo::Add(std::string typeName, const TypeInfo* base, Factory factory) {
    auto& r = registry();
    TypeInfo& info = r.types.emplace_back();
    info.name_ = std::move(typeName);
    info.base_ = base;
    info.factory_ = factory;
    // On a duplicate name emplace keeps the first entry. The second stays in the deque, so All
    // lists both while Find returns only the first.
    auto [it, inserted] = r.byName.emplace(info.name_, &info);
    if (!inserted)
        Log::Error("component type name \"" + info.name_ +
                   "\" is registered twice; prefabs will use the first");
    return info;
}

Node& LoadContext::ResolveNode(std::string_view path) const {
    if (path.empty() || path == ".") return *root_;
    Node* n = root_->Find(path);
    if (!n) throw std::invalid_argument("no node at path \"" + std::string(path) + "\"");
    return *n;
}

std::shared_ptr<Asset> LoadContext::LoadAsset(std::string_view path, std::type_index type) const {
    // Without a loader the result is null, which the asset field reader reports as a missing
    // asset.
    return loader_ ? loader_(path, type) : nullptr;
}

namespace detail {

Object* RemapObject(const Object* o, const CloneMap& map) {
    auto it = map.find(o);
    return it == map.end() ? const_cast<Object*>(o) : it->second;
}

Node* NodeForReference(const nlohmann::json& j, const LoadContext& ctx) {
    // JSON null clears the reference, whereas a path that leads nowhere throws.
    if (j.is_null()) return nullptr;
    if (j.is_string()) return &ctx.ResolveNode(j.get_ref<const std::string&>());
    if (j.is_object() && j.contains("node") && j.at("node").is_string())
        return &ctx.ResolveNode(j.at("node").get_ref<const std::string&>());
    throw std::invalid_argument("expected a reference as a node path or {\"node\": path}");
}

}  // namespace detail

}  // namespace rc
