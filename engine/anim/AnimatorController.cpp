/*
 * Turns the JSON text of an animation set-up into a controller whose transitions and conditions
 * refer to states and parameters by index instead of by name. FromFile checks the size and loads
 * the text, FromText parses it, and ReadParameters and ReadLayer check the values as they copy
 * them. Order matters: parameters are read before layers, and a layer's states before its default
 * state and transitions, because the later parts look names up in the earlier ones. The first
 * problem found is thrown as a Failure that carries its place in the document; FromText catches
 * it, logs it and returns null, so a caller gets a complete controller or none. A constant
 * initialised at start-up registers FromFile with the resource store.
 */
#include "engine/anim/AnimatorController.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/assets/Resources.hpp"
#include "engine/core/JsonPointer.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

using json = nlohmann::json;

// Thrown by Fail and caught in FromText. It does not derive from std::exception, so a handler for
// library exceptions does not take it by mistake.
struct Failure {
    std::string location;
    std::string problem;
};

// Being [[noreturn]], it lets functions such as Int and Mode end in a call to it without a return
// value, and lets callers use a value right after its check.
[[noreturn]] void Fail(std::string location, std::string problem) {
    throw Failure{std::move(location), std::move(problem)};
}

using json_pointer::Step;

// Refuses keys outside the list, so that a misspelt optional key is reported instead of silently
// leaving its default in place. Call it once `j` is known to be an object: items() on an array
// yields the indices as keys.
void OnlyKeys(const json& j, const std::string& at, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (auto k : keys) known = known || k == key;
        if (!known) Fail(Step(at, key), fmt::format("unknown key \"{}\"", key));
    }
}

// Hands back the reference it was given, so a check can wrap an expression without copying the
// JSON. The result lives only as long as the parsed document.
const json& ObjectAt(const json& j, const std::string& at) {
    if (!j.is_object()) Fail(at, fmt::format("expected an object, got {}", j.type_name()));
    return j;
}

const json& Array(const json& j, const std::string& at) {
    if (!j.is_array()) Fail(at, fmt::format("expected an array, got {}", j.type_name()));
    return j;
}

std::string Text(const json& j, const std::string& at) {
    if (!j.is_string()) Fail(at, fmt::format("expected a text, got {}", j.type_name()));
    return j.get<std::string>();
}

// Empty names are refused here for parameters, states and the references to them; a layer's own
// name is read with Text and may be empty.
std::string Name(const json& j, const std::string& at) {
    std::string name = Text(j, at);
    if (name.empty()) Fail(at, "a name may not be empty");
    return name;
}

bool Bool(const json& j, const std::string& at) {
    if (!j.is_boolean()) Fail(at, fmt::format("expected true or false, got {}", j.type_name()));
    return j.get<bool>();
}

// The range is tested on the double, before the cast, because converting a double beyond the float
// range is undefined. 1e39 is refused, for example, while whole numbers such as 2 are accepted.
float Float(const json& j, const std::string& at) {
    if (!j.is_number()) Fail(at, fmt::format("expected a number, got {}", j.type_name()));
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(at, "the number is outside the range of a float");
    return static_cast<float>(d);
}

// Only numbers written without a fraction or exponent count: the parser stores 1.0 as floating
// point, so it is refused as not whole. 3000000000 is whole but above 2147483647, so it skips the
// return and reaches the range error at the end.
int Int(const json& j, const std::string& at) {
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    } else if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(v);
    } else {
        Fail(at, fmt::format("expected a whole number, got {}", j.type_name()));
    }
    Fail(at, "the number is outside the range of a 32-bit integer");
}

AnimatorControllerParameterType ParameterType(const json& j, const std::string& at) {
    const std::string t = Text(j, at);
    if (t == "Float") return AnimatorControllerParameterType::Float;
    if (t == "Int") return AnimatorControllerParameterType::Int;
    if (t == "Bool") return AnimatorControllerParameterType::Bool;
    if (t == "Trigger") return AnimatorControllerParameterType::Trigger;
    Fail(at, fmt::format("unknown parameter type \"{}\" (Float, Int, Bool or Trigger)", t));
}

AnimatorConditionMode Mode(const json& j, const std::string& at) {
    const std::string m = Text(j, at);
    if (m == "If") return AnimatorConditionMode::If;
    if (m == "IfNot") return AnimatorConditionMode::IfNot;
    if (m == "Greater") return AnimatorConditionMode::Greater;
    if (m == "Less") return AnimatorConditionMode::Less;
    if (m == "Equals") return AnimatorConditionMode::Equals;
    if (m == "NotEqual") return AnimatorConditionMode::NotEqual;
    Fail(at, fmt::format("unknown condition mode \"{}\"", m));
}

// Ints take the four comparisons and floats only Greater and Less, so a float cannot be tested for
// equality. A trigger takes If alone; IfNot is refused for it.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (type) {
        case T::Bool:
            return mode == M::If || mode == M::IfNot;
        case T::Trigger:
            return mode == M::If;
        case T::Float:
            return mode == M::Greater || mode == M::Less;
        case T::Int:
            return mode != M::If && mode != M::IfNot;
    }
    return false;
}

// The position in the returned list is the index that conditions store, so the file's order has to
// be kept.
std::vector<AnimatorControllerParameter> ReadParameters(const json& list, const std::string& at) {
    std::vector<AnimatorControllerParameter> out;
    std::set<std::string, std::less<>> names;
    Array(list, at);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string here = Step(at, i);
        const json& p = ObjectAt(list[i], here);
        OnlyKeys(p, here, {"name", "type", "default"});
        if (!p.contains("name")) Fail(here, "a parameter needs a \"name\"");
        if (!p.contains("type")) Fail(here, "a parameter needs a \"type\"");
        AnimatorControllerParameter param;
        param.name = Name(p["name"], Step(here, "name"));
        // The insert doubles as the duplicate test: `second` is false when the name was already
        // there. Unique names are what make a lookup by name unambiguous later.
        if (!names.insert(param.name).second)
            Fail(Step(here, "name"), fmt::format("a second parameter named \"{}\"", param.name));
        param.nameHash = AnimatorStringToHash(param.name);
        param.type = ParameterType(p["type"], Step(here, "type"));
        if (p.contains("default")) {
            const std::string d = Step(here, "default");
            // The type decides how the default is read, so it must be known by now: 2 suits a
            // Float or an Int, 1.5 only a Float. Just the field of that type is filled; the others
            // keep 0 or false.
            switch (param.type) {
                case AnimatorControllerParameterType::Float:
                    param.defaultFloat = Float(p["default"], d);
                    break;
                case AnimatorControllerParameterType::Int:
                    param.defaultInt = Int(p["default"], d);
                    break;
                case AnimatorControllerParameterType::Bool:
                    param.defaultBool = Bool(p["default"], d);
                    break;
                case AnimatorControllerParameterType::Trigger:
                    // A trigger that starts set would fire its transition on the first frame
                    // of every character, which no one means.
                    if (Bool(p["default"], d)) Fail(d, "a trigger starts unset");
                    break;
            }
        }
        out.push_back(std::move(param));
    }
    return out;
}

// Searches only the states already added to `layer`, so it may be called only after all of them
// have been read.
int StateIndex(const AnimatorControllerLayer& layer, const json& j, const std::string& at) {
    const std::string name = Name(j, at);
    const int index = layer.FindState(name);
    if (index < 0) Fail(at, fmt::format("the layer has no state \"{}\"", name));
    return index;
}

// Optional keys that are absent leave the defaults of AnimatorState. The presence tests must come
// before the lookups, since operator[] on a const JSON object is undefined for a missing key.
AnimatorState ReadState(const json& s, const std::string& at) {
    ObjectAt(s, at);
    OnlyKeys(s, at, {"name", "length", "loop", "speed", "pose"});
    if (!s.contains("name")) Fail(at, "a state needs a \"name\"");
    AnimatorState state;
    state.name = Name(s["name"], Step(at, "name"));
    state.nameHash = AnimatorStringToHash(state.name);
    if (s.contains("length")) {
        state.length = Float(s["length"], Step(at, "length"));
        // Tested after the conversion to float, so a tiny positive length such as 1e-60, which
        // rounds to 0, is refused as well.
        if (!(state.length > 0)) Fail(Step(at, "length"), "a state lasts longer than 0 s");
    }
    if (s.contains("loop")) state.loop = Bool(s["loop"], Step(at, "loop"));
    if (s.contains("speed")) {
        state.speed = Float(s["speed"], Step(at, "speed"));
        // Zero is allowed and only negative speeds are refused.
        if (state.speed < 0) Fail(Step(at, "speed"), "a state does not play backwards");
    }
    if (s.contains("pose")) state.pose = Text(s["pose"], Step(at, "pose"));
    return state;
}

// Resolves the names in one transition against the finished states of `layer` and the finished
// `params`. The indices it stores are valid only for those two lists in their present order.
AnimatorStateTransition ReadTransition(const AnimatorControllerLayer& layer,
                                       const std::vector<AnimatorControllerParameter>& params,
                                       const json& t, const std::string& at) {
    ObjectAt(t, at);
    OnlyKeys(t, at, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
    if (!t.contains("from")) Fail(at, "a transition needs a \"from\" state (or \"Any\")");
    if (!t.contains("to")) Fail(at, "a transition needs a \"to\" state");
    AnimatorStateTransition tr;
    // "Any" leaves `from` at kAnyState. The word is taken before states are searched, so a state
    // of that name can be a target but not a source. A value that is not a string also differs
    // from "Any" and is then refused by StateIndex.
    if (t["from"] != "Any") tr.from = StateIndex(layer, t["from"], Step(at, "from"));
    tr.to = StateIndex(layer, t["to"], Step(at, "to"));
    if (t.contains("exitTime")) {
        const std::string e = Step(at, "exitTime");
        if (tr.from == AnimatorStateTransition::kAnyState)
            Fail(e, "an any-state transition has no state to wait for");
        tr.exitTime = Float(t["exitTime"], e);
        // A negative value is how the struct marks a transition without an exit time, so one from
        // the file would be mistaken for no exit time at all.
        if (tr.exitTime < 0) Fail(e, "an exit time is not negative");
    }
    if (t.contains("canTransitionToSelf"))
        tr.canTransitionToSelf = Bool(t["canTransitionToSelf"], Step(at, "canTransitionToSelf"));
    if (t.contains("conditions")) {
        const std::string c = Step(at, "conditions");
        const json& list = Array(t["conditions"], c);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string here = Step(c, i);
            const json& cj = ObjectAt(list[i], here);
            OnlyKeys(cj, here, {"parameter", "mode", "threshold"});
            if (!cj.contains("parameter")) Fail(here, "a condition needs a \"parameter\"");
            if (!cj.contains("mode")) Fail(here, "a condition needs a \"mode\"");
            AnimatorCondition cond;
            const std::string name = Name(cj["parameter"], Step(here, "parameter"));
            cond.parameter = -1;
            // The loop needs no early exit, because ReadParameters has made the names unique and
            // at most one can match.
            for (size_t p = 0; p < params.size(); ++p)
                if (params[p].name == name) cond.parameter = static_cast<int>(p);
            if (cond.parameter < 0)
                Fail(Step(here, "parameter"), fmt::format("no parameter named \"{}\"", name));
            cond.mode = Mode(cj["mode"], Step(here, "mode"));
            const auto type = params[static_cast<size_t>(cond.parameter)].type;
            // Checked on loading, so a condition in a loaded controller always suits its
            // parameter's type. The message may read the mode as a string because Mode has already
            // established that it is one.
            if (!ModeFits(cond.mode, type))
                Fail(Step(here, "mode"),
                     fmt::format("\"{}\" does not test a {} parameter",
                                 cj["mode"].get<std::string>(), ToString(type)));
            // A missing threshold stays 0, so "Greater" without one tests for values above 0.
            if (cj.contains("threshold"))
                cond.threshold = Float(cj["threshold"], Step(here, "threshold"));
            tr.conditions.push_back(cond);
        }
    }
    // Such a transition would leave its state on every frame.
    if (tr.conditions.empty() && tr.exitTime < 0)
        Fail(at, "a transition needs conditions or an exit time");
    return tr;
}

// Fills the layer in the order its parts depend on each other: states, then the default state,
// then transitions. The half-built layer is passed on so that names can be looked up in it.
AnimatorControllerLayer ReadLayer(const std::vector<AnimatorControllerParameter>& params,
                                  const json& l, const std::string& at) {
    ObjectAt(l, at);
    OnlyKeys(l, at, {"name", "defaultState", "states", "transitions"});
    AnimatorControllerLayer layer;
    if (l.contains("name")) layer.name = Text(l["name"], Step(at, "name"));
    if (!l.contains("states")) Fail(at, "a layer needs \"states\"");
    const std::string s = Step(at, "states");
    const json& states = Array(l["states"], s);
    // With at least one state, index 0 is valid, which the default state relies on when the file
    // names none.
    if (states.empty()) Fail(s, "a layer has at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState state = ReadState(states[i], Step(s, i));
        // The search runs before the new state is added, so a state cannot be reported as a
        // duplicate of itself.
        if (layer.FindState(state.name) >= 0)
            Fail(Step(Step(s, i), "name"), fmt::format("a second state named \"{}\"", state.name));
        layer.states.push_back(std::move(state));
    }
    // Without this key `defaultState` stays 0, the first state listed.
    if (l.contains("defaultState"))
        layer.defaultState = StateIndex(layer, l["defaultState"], Step(at, "defaultState"));
    if (l.contains("transitions")) {
        const std::string t = Step(at, "transitions");
        const json& list = Array(l["transitions"], t);
        for (size_t i = 0; i < list.size(); ++i)
            layer.transitions.push_back(ReadTransition(layer, params, list[i], Step(t, i)));
    }
    return layer;
}

// The lambda runs during static initialisation for its side effect; the bool exists only to give
// it something to initialise, hence [[maybe_unused]].
[[maybe_unused]] const bool kAnimatorControllerLoaderRegistered = [] {
    Resources::RegisterLoader(typeid(AnimatorController), {".controller"},
                              [](const std::filesystem::path& file,
                                 std::string_view storePath) -> std::shared_ptr<Asset> {
                                  return AnimatorController::FromFile(file, storePath);
                              });
    return true;
}();

}  // namespace

std::string_view ToString(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enumerators, such as one cast from another number. Every
    // result views a string literal, so it never dangles.
    return "?";
}

// The arithmetic is unsigned because it must wrap modulo 2^32, and signed overflow would be
// undefined. Bytes are read as unsigned char so that those above 127 are not sign-extended and
// give the same hash on every platform.
int AnimatorStringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Hashes of 2^31 and above come out negative: the empty name gives 2166136261, which becomes
    // -2128831035. A negative hash is therefore an ordinary value, not an error mark.
    return static_cast<int>(h);
}

int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// If two names share a hash, the state listed first is returned.
int AnimatorControllerLayer::FindState(int nameHash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Takes the lists as they are: the checks on indices, names and modes are made by the readers
// above, so code that builds a controller directly has to keep those rules itself.
AnimatorController::AnimatorController(std::vector<AnimatorControllerParameter> parameters,
                                       std::vector<AnimatorControllerLayer> layers)
    : parameters_(std::move(parameters)), layers_(std::move(layers)) {}

// Defined out of line so that a program referring to it links this object file, and with it the
// registering constant, which no other code names.
AnimatorController::~AnimatorController() = default;

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The inner try turns the parser's exceptions into a Failure, so syntax errors and content errors
// leave through the same log line. An empty object is accepted and gives a controller without
// parameters or layers.
std::shared_ptr<AnimatorController> AnimatorController::FromText(std::string_view text,
                                                                 std::string_view fileName) {
    try {
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            // Thrown from inside a handler, this goes to the outer catch and not to the handler
            // beside it. parse_error has to be caught before json::exception, its base class, or
            // the byte position would be lost.
            Fail(fmt::format("byte {}", e.byte), "malformed JSON");
        } catch (const json::exception& e) {
            // Numbers beyond a double's range end the parse with out_of_range.
            Fail("", std::string("malformed JSON: ") + e.what());
        }
        ObjectAt(doc, "");
        OnlyKeys(doc, "", {"parameters", "layers"});
        std::vector<AnimatorControllerParameter> params;
        // Read first wherever the key stands in the file, because the conditions inside the layers
        // refer to these parameters.
        if (doc.contains("parameters")) params = ReadParameters(doc["parameters"], "/parameters");
        std::vector<AnimatorControllerLayer> layers;
        if (doc.contains("layers")) {
            const json& list = Array(doc["layers"], "/layers");
            for (size_t i = 0; i < list.size(); ++i)
                layers.push_back(ReadLayer(params, list[i], Step("/layers", i)));
        }
        // The lists are moved only now, as every layer needed `params` while it was read.
        return std::make_shared<AnimatorController>(std::move(params), std::move(layers));
    } catch (const Failure& f) {
        Log::Error(fmt::format("animator controller \"{}\" at {}: {}", fileName,
                               f.location.empty() ? "the top level" : f.location, f.problem));
    }
    return nullptr;
}

// The store path is not used; messages name the file on disk instead.
std::shared_ptr<AnimatorController> AnimatorController::FromFile(const std::filesystem::path& file,
                                                                 std::string_view) {
    const auto size = Files::FileSize(file);
    // Tested before reading, so an oversized file is never loaded into memory; a file of exactly
    // the limit passes. When the size cannot be found, the read below goes ahead and reports any
    // failure itself.
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(
            fmt::format("animator controller \"{}\" is {} bytes, more than the {} an "
                        "asset may have",
                        file.string(), *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    const auto text = Files::ReadAllText(file);
    if (!text) {
        Log::Error(fmt::format("animator controller \"{}\": cannot be read", file.string()));
        return nullptr;
    }
    return FromText(*text, file.string());
}

}  // namespace rc
