/*
 * Builds a Prefab from JSON text, or gives null after an error. FromText guards size and nesting,
 * parses, and hands the document to a Builder, which works in two passes: first it creates all
 * nodes and components and queues the component entries, then it reads the queued fields, so a
 * reference can reach any node. Nested prefabs are loaded through Resources while the outer one is
 * still on the load stack, which is how cycles and excessive nesting are noticed. A problem in the
 * data is thrown as a Failure and turned into one log line in FromText.
 */
#include "engine/assets/PrefabLoader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/core/JsonPointer.hpp"
#include "engine/core/Layers.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

using json = nlohmann::json;

// Thrown while building; caught once at the top, where the one error line is written.
// `reported`: a nested load has written it already.
struct Failure {
    // A JSON pointer such as "/children/0/name", or "byte N" for a syntax problem; empty stands
    // for the top level. The struct does not derive from std::exception, so the handlers for that
    // type inside the Builder let it pass.
    std::string location;
    std::string problem;
    bool reported = false;
};

[[noreturn]] void Fail(std::string location, std::string problem) {
    throw Failure{std::move(location), std::move(problem), false};
}

// Location and problem stay empty because FromText prints nothing for a reported failure.
[[noreturn]] void FailReported() {
    throw Failure{{}, {}, true};
}

using json_pointer::Step;

// nlohmann prefixes its messages with "[json.exception.type_error.302] "; the location is
// ours to give, so the prefix only adds noise.
std::string Clean(std::string_view what) {
    // Text without the closing "] " is kept whole.
    if (what.starts_with("[json.exception.")) {
        const size_t end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// The store paths of the prefabs being loaded, outermost first. Loading one of them again
// from inside itself is a cycle.
struct LoadStackState {
    std::vector<std::string> stack;
};
// The stack belongs to the current Context, so a load started from inside another one sees the
// outer entries.
std::vector<std::string>& LoadStack() {
    return Context::Current<LoadStackState>().stack;
}

class StackEntry {
  public:
    // Text without a store path cannot be recognised in a cycle and is not pushed. The flag makes
    // the destructor pop only what this entry added, on failure as well as success.
    explicit StackEntry(std::string_view storePath) : pushed_(!storePath.empty()) {
        if (pushed_) LoadStack().emplace_back(storePath);
    }
    ~StackEntry() {
        if (pushed_) LoadStack().pop_back();
    }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

  private:
    bool pushed_;
};

// Gives a chain such as "a -> b -> a", ending with the path that came round again.
std::string CycleText(const std::string& again) {
    std::string chain;
    for (const auto& p : LoadStack()) chain += p + " -> ";
    return chain + again;
}

// The byte (counted from 1, as the parser counts) where arrays and objects first nest
// deeper than the limit. The parser itself copes with any depth, but everything that
// walks the tree afterwards recurses.
std::optional<size_t> TooDeepAt(std::string_view text) {
    // Brackets inside strings do not count, hence the tracking of quotes and of backslashes, which
    // keep an escaped quote from ending the string. With a limit of 2, "[[[" gives 3. Unmatched
    // closers can take the depth below zero; the parser refuses such text later.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > PrefabLoader::kMaxJsonDepth) return i + 1;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::nullopt;
}

// Runs the parser once more without building anything, to learn where it gave up.
class ErrorFinder : public json::json_sax_t {
  public:
    // The value callbacks return true to keep the parser going; parse_error notes the place and
    // returns false to stop it.
    size_t position = 0;
    std::string message = "malformed JSON";

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        position = at;
        message = Clean(ex.what());
        return false;
    }
};

// Called only for text that has already failed to parse. A second run is needed because the first,
// made without exceptions, yields just a discarded value and no position.
[[noreturn]] void FailSyntax(std::string_view text) {
    ErrorFinder finder;
    json::sax_parse(text, &finder);
    Fail("byte " + std::to_string(finder.position), finder.message);
}

// A number with a fraction or an exponent beyond what an integer field could take. The
// reader of a field does not say whether it is an integer, and converting such a number
// to one is undefined.
const json* OutOfRangeNumber(const json& v) {
    // Only numbers the parser stored as floating point are tested, so 1e300 is a candidate and a
    // plain 5 is not. Arrays and objects are searched to any depth, and the offending value itself
    // is returned so the message can quote it.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::fabs(d) > PrefabLoader::kMaxFieldNumber ? &v : nullptr;
    }
    if (v.is_structured())
        for (const auto& e : v)
            if (const json* bad = OutOfRangeNumber(e)) return bad;
    return nullptr;
}

struct TreeSize {
    int height = 0;  // levels below the root
    size_t nodes = 1;
};

// A leaf has height 0 and one node; a root with a child and a grandchild gives height 2 and three
// nodes. The recursion is bounded by the depth limit the measured prefab was built under.
TreeSize Measure(const Node& n) {
    TreeSize size;
    for (const auto& c : n.children()) {
        const TreeSize child = Measure(*c);
        size.height = std::max(size.height, 1 + child.height);
        size.nodes += child.nodes;
    }
    return size;
}

// Serves one document: the node count and the queue are not reset. Queued entries point into the
// parsed JSON, so that document has to outlive Build, which empties its need for them by reading
// all fields before it returns.
class Builder {
  public:
    explicit Builder(std::string_view storePath) : storePath_(storePath) {}

    std::unique_ptr<Node> Build(const json& doc) {
        if (!doc.is_object())
            Fail("", fmt::format("expected a node object, got {}", doc.type_name()));
        if (doc.contains("prefab"))
            Fail("/prefab", "the root of a prefab is a node of its own, not an instance");
        std::string name = "Node";
        // The last part of the store path names the root unless the document has a "name":
        // "props/crate" gives "crate". Without a slash rfind gives npos, and adding 1 wraps to 0,
        // which keeps the whole path.
        if (!storePath_.empty()) name = storePath_.substr(storePath_.rfind('/') + 1);
        // The tree is held by a unique_ptr from the start, so a Failure thrown anywhere below
        // frees the half-built prefab.
        auto root = Node::CreateDetached(NodeName(doc, "", std::move(name)));
        CountNodes(1, "");
        FillNode(*root, doc, "", 0);
        // Has to follow FillNode, which creates the nodes and components that the field values may
        // refer to.
        ReadFields(*root);
        return root;
    }

  private:
    // The component is owned by its node and the entry by the document; neither pointer owns
    // anything. The JSON pointer is kept so that a late error can still name its place.
    struct Pending {
        Component* component;
        const json* entry;
        std::string pointer;
        bool isOverride;  // "path" and "type" address the component
    };

    // Children and instances are counted before they are created, so a document over the limit
    // stops before the excess nodes exist.
    void CountNodes(size_t added, const std::string& pointer) {
        nodeCount_ += added;
        if (nodeCount_ > PrefabLoader::kMaxNodes)
            Fail(pointer,
                 fmt::format("the prefab would hold more than {} nodes", PrefabLoader::kMaxNodes));
    }

    static std::string CheckedName(const json& v, const std::string& where) {
        if (!v.is_string()) Fail(where, fmt::format("expected a text, got {}", v.type_name()));
        const auto& name = v.get_ref<const std::string&>();
        if (name.find('/') != std::string::npos)
            Fail(where, "a node name may not contain \"/\": paths use it to separate names");
        return name;
    }

    static std::string NodeName(const json& j, const std::string& pointer, std::string fallback) {
        const auto it = j.find("name");
        return it == j.end() ? fallback : CheckedName(*it, Step(pointer, "name"));
    }

    // Turns a conversion error, which knows nothing of the document, into a Failure that carries
    // the location.
    template <class T>
    static T Get(const json& v, const std::string& where) {
        try {
            return v.get<T>();
        } catch (const std::exception& e) {
            Fail(where, Clean(e.what()));
        }
    }

    // Layer, activity and transform; false for a key that is none of them.
    static bool ApplyNodeProperty(Node& node, const std::string& key, const json& v,
                                  const std::string& where) {
        // Reached for instances and overrides only: FillNode skips "name", since a plain node got
        // it when it was created.
        if (key == "name") {
            node.setName(CheckedName(v, where));
        } else if (key == "layer") {
            // Whatever leaves this negative is refused: 31 is accepted, while 32, 1.5 and true are
            // not.
            int layer = -1;
            if (v.is_string())
                layer = LayerMask::NameToLayer(v.get_ref<const std::string&>());
            else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32)
                layer = static_cast<int>(v.get<int64_t>());
            if (layer < 0)
                Fail(where, fmt::format("expected a layer number 0..31 or a layer name, got {}",
                                        v.dump()));
            node.setLayer(layer);
        } else if (key == "active") {
            node.SetActive(Get<bool>(v, where));
        } else if (key == "position") {
            node.setLocalPosition(Get<Vec3>(v, where));
        } else if (key == "rotation") {
            node.setLocalRotation(Get<Quat>(v, where));
        } else if (key == "scale") {
            node.setLocalScale(Get<Vec3>(v, where));
        } else {
            // Returning false instead of failing lets each caller word the error for its own kind
            // of entry.
            return false;
        }
        return true;
    }

    static const json& Array(const json& v, const std::string& where) {
        if (!v.is_array()) Fail(where, fmt::format("expected an array, got {}", v.type_name()));
        return v;
    }

    static const TypeInfo& ComponentType(const json& entry, const std::string& pointer) {
        const auto it = entry.find("type");
        if (it == entry.end()) Fail(pointer, "a component needs a \"type\"");
        const std::string where = Step(pointer, "type");
        if (!it->is_string())
            Fail(where, fmt::format("expected a component type name, got {}", it->type_name()));
        const auto& name = it->get_ref<const std::string&>();
        const TypeInfo* type = TypeInfo::Find(name);
        if (!type) Fail(where, fmt::format("unknown component type \"{}\"", name));
        if (type->IsAbstract())
            Fail(where, fmt::format("{} is abstract and cannot be added", name));
        return *type;
    }

    // "path" addresses the component only in an override. In an ordinary component entry it is
    // treated as a field name like any other.
    static bool IsControlKey(std::string_view key, bool isOverride) {
        return key == "type" || (isOverride && key == "path");
    }

    // Field values are read once the whole tree exists, so references can point anywhere
    // in it; the names are checked now so a typo is reported before anything is read.
    void QueueFields(Component& c, const json& entry, const std::string& pointer, bool isOverride) {
        const TypeInfo& type = c.GetType();
        for (const auto& [key, value] : entry.items())
            if (!IsControlKey(key, isOverride) && !type.FindField(key))
                Fail(Step(pointer, key), fmt::format("{} has no field \"{}\"", type.name(), key));
        // Entries are read in the order they are queued, so when two set the same field of one
        // component, the later one is what remains.
        pending_.push_back({&c, &entry, pointer, isOverride});
    }

    void AddComponents(Node& node, const json& list, const std::string& pointer) {
        Array(list, pointer);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = Step(pointer, i);
            const json& entry = list[i];
            if (!entry.is_object())
                Fail(at, fmt::format("expected a component object, got {}", entry.type_name()));
            Component* c = node.AddComponent(ComponentType(entry, at));
            QueueFields(*c, entry, at, false);
        }
    }

    void AddChildren(Node& node, const json& list, const std::string& pointer, int depth) {
        Array(list, pointer);
        // The depth passed on is that of the parent; BuildChild adds the one level.
        for (size_t i = 0; i < list.size(); ++i) BuildChild(list[i], Step(pointer, i), node, depth);
    }

    void FillNode(Node& node, const json& j, const std::string& pointer, int depth) {
        // Node properties are applied first, then components, then children, whatever the order of
        // the keys in the document.
        for (const auto& [key, value] : j.items()) {
            const std::string where = Step(pointer, key);
            if (key == "name" || key == "components" || key == "children") continue;
            // Caught apart from the unknown keys, so the message can say where overrides do
            // belong.
            if (key == "overrides")
                Fail(where,
                     "\"overrides\" belong to a nested prefab instance (a \"prefab\" entry)");
            if (!ApplyNodeProperty(node, key, value, where))
                Fail(where, fmt::format("unknown node key \"{}\"", key));
        }
        if (const auto it = j.find("components"); it != j.end())
            AddComponents(node, *it, Step(pointer, "components"));
        if (const auto it = j.find("children"); it != j.end())
            AddChildren(node, *it, Step(pointer, "children"), depth);
    }

    void BuildChild(const json& j, const std::string& pointer, Node& parent, int parentDepth) {
        // The root is at depth 0, so kMaxNodeDepth is itself still an allowed depth.
        const int depth = parentDepth + 1;
        if (!j.is_object())
            Fail(pointer, fmt::format("expected a node object, got {}", j.type_name()));
        if (depth > PrefabLoader::kMaxNodeDepth)
            Fail(pointer,
                 fmt::format("nodes nest deeper than {} levels", PrefabLoader::kMaxNodeDepth));
        if (j.contains("prefab")) {
            BuildInstance(j, pointer, parent, depth);
            return;
        }
        CountNodes(1, pointer);
        Node* node = Node::Create(NodeName(j, pointer, "Node"), &parent);
        FillNode(*node, j, pointer, depth);
    }

    std::shared_ptr<Prefab> LoadNested(const json& pathValue, const std::string& where) {
        if (!pathValue.is_string())
            Fail(where, fmt::format("expected a prefab path, got {}", pathValue.type_name()));
        const auto& path = pathValue.get_ref<const std::string&>();
        // Located before it is loaded, because the stack holds store paths and the path in the
        // document may not be written the same way.
        const auto location = Resources::Locate(path, typeid(Prefab));
        if (!location) Fail(where, fmt::format("missing nested prefab \"{}\"", path));
        const auto& stack = LoadStack();
        // This has to come before the load: a prefab that contains itself would otherwise start
        // loading again from inside its own load. The stack already includes the prefab being
        // built, if it has a store path.
        if (std::find(stack.begin(), stack.end(), location->storePath) != stack.end())
            Fail(where, "the prefab nests itself: " + CycleText(location->storePath));
        if (stack.size() >= PrefabLoader::kMaxNesting)
            Fail(where, fmt::format("prefabs nest deeper than {} levels: {}",
                                    PrefabLoader::kMaxNesting, CycleText(location->storePath)));
        auto nested = Resources::Load<Prefab>(path);
        // The nested load has written its own error, so the outer prefab fails without a second
        // line.
        if (!nested) FailReported();
        return nested;
    }

    // The template is measured before it is copied, so both limits are checked without creating
    // anything. Overrides come last and can therefore address children and components that this
    // same entry has just added.
    void BuildInstance(const json& j, const std::string& pointer, Node& parent, int depth) {
        const std::string prefabAt = Step(pointer, "prefab");
        const auto nested = LoadNested(j.at("prefab"), prefabAt);
        const TreeSize size = Measure(nested->root());
        // An instance at depth 3 whose template has height 2 reaches depth 5, and that is what the
        // limit is held against.
        if (depth + size.height > PrefabLoader::kMaxNodeDepth)
            Fail(prefabAt, fmt::format("with this instance nodes nest deeper than {} levels",
                                       PrefabLoader::kMaxNodeDepth));
        CountNodes(size.nodes, prefabAt);
        Node* instance = Instantiate(nested->root(), &parent, false);
        for (const auto& [key, value] : j.items()) {
            if (key == "prefab" || key == "components" || key == "children" || key == "overrides")
                continue;
            const std::string where = Step(pointer, key);
            if (!ApplyNodeProperty(*instance, key, value, where))
                Fail(where, fmt::format("unknown key \"{}\" of a nested prefab instance", key));
        }
        if (const auto it = j.find("components"); it != j.end())
            AddComponents(*instance, *it, Step(pointer, "components"));
        if (const auto it = j.find("children"); it != j.end())
            AddChildren(*instance, *it, Step(pointer, "children"), depth);
        if (const auto it = j.find("overrides"); it != j.end()) {
            const std::string at = Step(pointer, "overrides");
            Array(*it, at);
            for (size_t i = 0; i < it->size(); ++i)
                ApplyOverride(*instance, (*it)[i], Step(at, i), nested->path());
        }
    }

    // Node properties apply at once; component fields join the other field reads.
    void ApplyOverride(Node& instance, const json& o, const std::string& pointer,
                       const std::string& prefabPath) {
        if (!o.is_object())
            Fail(pointer, fmt::format("expected an override object, got {}", o.type_name()));
        const auto pathIt = o.find("path");
        if (pathIt == o.end())
            Fail(pointer, "an override needs a \"path\" (\"\" for the instance root)");
        if (!pathIt->is_string())
            Fail(Step(pointer, "path"),
                 fmt::format("expected a node path, got {}", pathIt->type_name()));
        const auto& path = pathIt->get_ref<const std::string&>();
        Node* target = path.empty() || path == "." ? &instance : instance.Find(path);
        if (!target)
            Fail(Step(pointer, "path"),
                 fmt::format("no node \"{}\" in the instance of \"{}\"", path, prefabPath));
        // The presence of "type" decides the form: without it the keys are node properties, with
        // it they are fields of a component on that node.
        if (!o.contains("type")) {
            for (const auto& [key, value] : o.items()) {
                if (key == "path") continue;
                const std::string where = Step(pointer, key);
                if (!ApplyNodeProperty(*target, key, value, where))
                    Fail(where, fmt::format("unknown node key \"{}\" (component fields need a "
                                            "\"type\")",
                                            key));
            }
            return;
        }
        const TypeInfo& type = ComponentType(o, pointer);
        Component* component = nullptr;
        // The type has to be the very same one, not a base of it, and of several such components
        // the first is taken.
        for (const auto& c : target->components())
            if (&c->GetType() == &type) {
                component = c.get();
                break;
            }
        if (!component)
            Fail(Step(pointer, "type"),
                 fmt::format("node \"{}\" of the instance has no {}", target->name(), type.name()));
        QueueFields(*component, o, pointer, true);
    }

    // Runs while a field is being read and reports by returning null, leaving the reader to throw.
    // refusal_ or innerReported_ tells ReadFields what lay behind it; a path that cannot be
    // located sets neither, so the reader's own message is used.
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) {
        const auto location = Resources::Locate(path, type);
        if (!location) return nullptr;
        if (type == typeid(Prefab)) {
            const auto& stack = LoadStack();
            // Fields can name prefabs as well, so the checks of LoadNested are needed here too, or
            // a prefab referring to itself would load without end.
            if (std::find(stack.begin(), stack.end(), location->storePath) != stack.end()) {
                refusal_ =
                    "the prefab refers to itself while it loads: " + CycleText(location->storePath);
                return nullptr;
            }
            if (stack.size() >= PrefabLoader::kMaxNesting) {
                refusal_ = fmt::format("prefabs nest deeper than {} levels: {}",
                                       PrefabLoader::kMaxNesting, CycleText(location->storePath));
                return nullptr;
            }
        }
        auto asset = Resources::Load(path, type);
        if (!asset) innerReported_ = true;
        return asset;
    }

    void ReadFields(Node& root) {
        // The lambda captures the Builder, and the context gives the readers the root in which to
        // resolve references.
        const LoadContext context(&root, [this](std::string_view path, std::type_index type) {
            return LoadAsset(path, type);
        });
        for (const auto& p : pending_) {
            for (const auto& [key, value] : p.entry->items()) {
                if (IsControlKey(key, p.isOverride)) continue;
                const FieldInfo* field = p.component->GetType().FindField(key);
                const std::string where = Step(p.pointer, key);
                // Checked before the reader runs, since it is the reader that would do the
                // undefined conversion.
                if (const json* bad = OutOfRangeNumber(value))
                    Fail(where, fmt::format("the number {} is out of range for a field (at most "
                                            "{:.0f} when written with a fraction or exponent)",
                                            bad->dump(), PrefabLoader::kMaxFieldNumber));
                // Cleared for each field, so a failed load that one reader put up with does not
                // colour the error of the next.
                innerReported_ = false;
                refusal_.clear();
                try {
                    field->read(*p.component, value, context);
                } catch (const std::exception& e) {
                    // An error already logged by an inner load is not repeated. Otherwise a
                    // refusal by LoadAsset explains more than the reader's exception and takes its
                    // place.
                    if (innerReported_) FailReported();
                    Fail(where, refusal_.empty() ? Clean(e.what()) : refusal_);
                }
            }
        }
    }

    std::string storePath_;
    size_t nodeCount_ = 0;
    std::vector<Pending> pending_;
    // Set by LoadAsset while a field is read, so the failure is reported once and aptly.
    bool innerReported_ = false;
    std::string refusal_;
};

std::string Where(const std::string& location) {
    return location.empty() ? "the top level" : location;
}

}  // namespace

std::shared_ptr<Prefab> PrefabLoader::FromText(std::string_view text, std::string_view fileName,
                                               std::string_view storePath) {
    // Declared outside the try block, so the path stays on the stack until the function is left,
    // whichever way that happens.
    const StackEntry entry(storePath);
    try {
        if (text.size() > Resources::kMaxFileBytes)
            Fail("", fmt::format("{} bytes is more than the {} a prefab may have", text.size(),
                                 Resources::kMaxFileBytes));
        // Has to come before the parse result is used, as OutOfRangeNumber and the Builder recurse
        // with the nesting.
        if (const auto at = TooDeepAt(text))
            Fail("byte " + std::to_string(*at),
                 fmt::format("arrays and objects nest deeper than {} levels", kMaxJsonDepth));
        // The false turns parser exceptions off: malformed text comes back as a discarded value.
        const json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) FailSyntax(text);
        Builder builder(storePath);
        auto prefab = std::make_shared<Prefab>(builder.Build(doc));
        prefab->setPath(std::string(storePath));
        return prefab;
    } catch (const Failure& f) {
        if (!f.reported)
            Log::Error(
                fmt::format("prefab \"{}\" at {}: {}", fileName, Where(f.location), f.problem));
    } catch (const std::exception& e) {
        // Catches what is not a Failure, such as running out of memory; there is no location to
        // give for it.
        Log::Error(fmt::format("prefab \"{}\": {}", fileName, e.what()));
    }
    return nullptr;
}

std::shared_ptr<Prefab> PrefabLoader::FromFile(const std::filesystem::path& file,
                                               std::string_view storePath) {
    const std::string name = file.string();
    const auto size = Files::FileSize(file);
    // Refuses a file that is too large before reading it into memory. If the size cannot be had
    // the read goes ahead, and FromText applies the same limit to the text.
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(
            fmt::format("prefab \"{}\" at the top level: {} bytes is more than the {} a "
                        "prefab may have",
                        name, *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    const auto text = Files::ReadAllText(file);
    // A failed read gives null without a log line from this function.
    if (!text) return nullptr;
    return FromText(*text, name, storePath);
}

}  // namespace rc
