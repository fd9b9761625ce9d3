#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.hpp"

namespace rc {

class Component;
class Node;
class Asset;

// Maps each original object of a copied tree to its copy, so references that point
// inside the tree follow it and references that point outside stay as they were.
using CloneMap = std::unordered_map<const Object*, Object*>;

// What a field reader needs beyond the JSON value: the tree being built (references are
// node paths from its root) and the resource store (asset references are store paths).
class LoadContext {
public:
    using AssetLoader =
        std::function<std::shared_ptr<Asset>(std::string_view path, std::type_index type)>;

    LoadContext(Node* root, AssetLoader loader) : root_(root), loader_(std::move(loader)) {}

    Node* root() const { return root_; }
    // "" or "." is the root itself; "A/B" walks children by name from the root.
    // Throws std::invalid_argument naming the path when nothing is there.
    Node& ResolveNode(std::string_view path) const;
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) const;

private:
    Node* root_;
    AssetLoader loader_;
};

// One serialisable field of a component type, declared once and used for loading,
// copying (Instantiate) and validating.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const LoadContext&)> read;
    std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
    // Set for reference fields: true when the reference (or any element of a list of
    // references) is empty. Level checks use it to report unassigned references.
    std::function<bool(const Component&)> hasEmptyReference;
};

// Per-frame call-ins a type overrides; only those are registered with the frame loop.
enum CallIn : uint32_t {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallFixedUpdate = 1u << 2,
    kCallTriggers = 1u << 3,
    kCallCollisions = 1u << 4,
};

template <class T>
class FieldList;

class TypeInfo {
public:
    using Factory = std::unique_ptr<Component> (*)();

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool IsA(const TypeInfo& other) const;
    bool IsAbstract() const { return factory_ == nullptr; }
    std::unique_ptr<Component> Create() const;
    uint32_t callIns() const { return callIns_; }
    // Fields declared by this type only; `ForEachField` includes the bases' (bases first).
    const std::vector<FieldInfo>& ownFields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    template <class F>
    void ForEachField(F&& f) const {
        if (base_) base_->ForEachField(f);
        for (const auto& field : fields_) f(field);
    }

    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

    template <class T, class Base>
    static const TypeInfo& Register(const char* name);

private:
    static TypeInfo& Add(std::string name, const TypeInfo* base, Factory factory);

    std::string name_;
    const TypeInfo* base_ = nullptr;
    Factory factory_ = nullptr;
    uint32_t callIns_ = 0;
    std::vector<FieldInfo> fields_;
};

// How a field of type M is read from JSON and copied. The default covers every type with
// nlohmann-json conversions (numbers, texts, vectors, colours, curves, enums as numbers).
namespace detail {
// Reads a number field, refusing what would not fit: a fraction or an out-of-range value
// for an integer, a flag where a number belongs.
template <class M>
void ReadNumber(M& m, const nlohmann::json& j) {
    if (!j.is_number())
        throw std::invalid_argument(std::string("type must be number, but is ") + j.type_name());
    if constexpr (std::is_integral_v<M>) {
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!(d >= static_cast<double>(std::numeric_limits<M>::lowest()) &&
                  d <= static_cast<double>(std::numeric_limits<M>::max())) ||
                d != static_cast<double>(static_cast<long long>(d)))
                throw std::invalid_argument("expected a whole number in range");
            m = static_cast<M>(d);
            return;
        }
        if (j.is_number_unsigned() ? j.get<unsigned long long>() >
                                          static_cast<unsigned long long>(std::numeric_limits<M>::max())
                                   : (j.get<long long>() < static_cast<long long>(std::numeric_limits<M>::lowest()) ||
                                      j.get<long long>() > static_cast<long long>(std::numeric_limits<M>::max())))
            throw std::invalid_argument("number out of range");
        m = j.get<M>();
    } else {
        const double d = j.get<double>();
        if (std::is_same_v<M, float> && std::isfinite(d) &&
            std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw std::invalid_argument("number out of range");
        m = static_cast<M>(d);
    }
}
}  // namespace detail

template <class M, class = void>
struct FieldTraits {
    static void Read(M& m, const nlohmann::json& j, const LoadContext&) {
        if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>)
            detail::ReadNumber(m, j);
        else
            m = j.get<M>();
    }
    static void Copy(const M& s, M& d, const CloneMap&) { d = s; }
    static constexpr bool kIsReference = false;
    static bool IsEmpty(const M&) { return false; }
};

namespace detail {
Object* RemapObject(const Object* o, const CloneMap& map);
Node* NodeForReference(const nlohmann::json& j, const LoadContext& ctx);
}  // namespace detail

// References to nodes and components inside the same tree: a node path from the root,
// or {"node": path} ; a component reference names the node that holds the component.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(Ref<T>& m, const nlohmann::json& j, const LoadContext& ctx);
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& map) {
        T* target = s.get();
        if (!target) {
            d.reset();
            return;
        }
        Object* mapped = detail::RemapObject(target, map);
        d = Ref<T>(static_cast<T*>(mapped));
    }
    static constexpr bool kIsReference = true;
    static bool IsEmpty(const Ref<T>& r) { return !r; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Read(std::vector<E>& m, const nlohmann::json& j, const LoadContext& ctx) {
        if (!j.is_array()) throw std::invalid_argument("expected an array");
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<E>::Read(out[i], j[i], ctx);
        m = std::move(out);
    }
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneMap& map) {
        if constexpr (FieldTraits<E>::kIsReference) {
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(s[i], d[i], map);
        } else {
            d = s;
        }
    }
    static constexpr bool kIsReference = FieldTraits<E>::kIsReference;
    static bool IsEmpty(const std::vector<E>& v) {
        for (const auto& e : v)
            if (FieldTraits<E>::IsEmpty(e)) return true;
        return false;
    }
};

// Asset references: a resource store path without extension.
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(std::shared_ptr<A>& m, const nlohmann::json& j, const LoadContext& ctx) {
        if (j.is_null()) {
            m.reset();
            return;
        }
        if (!j.is_string()) throw std::invalid_argument("expected an asset path");
        const auto& path = j.get_ref<const std::string&>();
        auto asset = std::dynamic_pointer_cast<A>(ctx.LoadAsset(path, typeid(A)));
        if (!asset) throw std::invalid_argument("missing asset \"" + path + "\"");
        m = std::move(asset);
    }
    static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, const CloneMap&) {
        d = s;
    }
    static constexpr bool kIsReference = true;
    static bool IsEmpty(const std::shared_ptr<A>& a) { return !a; }
};

// Collects the field declarations of one component type.
template <class T>
class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    FieldList& Add(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
            FieldTraits<M>::Read(static_cast<T&>(c).*member, j, ctx);
        };
        f.copy = [member](const Component& s, Component& d, const CloneMap& map) {
            FieldTraits<M>::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member,
                                 map);
        };
        if constexpr (FieldTraits<M>::kIsReference) {
            f.hasEmptyReference = [member](const Component& c) {
                return FieldTraits<M>::IsEmpty(static_cast<const T&>(c).*member);
            };
        }
        out_.push_back(std::move(f));
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
};

}  // namespace rc

// Declares a component type: its stable runtime name (the class name), its base, and
// the registration that records its fields and the per-frame call-ins it overrides.
#define RC_COMPONENT(Type, Base)                                                        \
public:                                                                                 \
    using Super = Base;                                                                 \
    static const ::rc::TypeInfo& StaticType() {                                         \
        static const ::rc::TypeInfo& info = ::rc::TypeInfo::Register<Type, Base>(#Type); \
        return info;                                                                    \
    }                                                                                   \
    const ::rc::TypeInfo& GetType() const override { return StaticType(); }             \
    friend class ::rc::TypeInfo;                                                        \
                                                                                        \
public:
