/*
 * Plays an AnimatorController: it holds the current parameter values and, per layer, the current
 * state and its normalized time, while the controller holds the definitions. values_ and layers_
 * run parallel to the controller's parameters and layers, so one index serves both sides. Bind
 * rebuilds them when the controller changes, and code that indexes them must have called it first.
 * Each LateUpdate runs Advance, which moves the layers' times, takes transitions whose conditions
 * hold, uses up their triggers and then applies the registered rigs.
 */
#include "engine/anim/Animator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/ProceduralRig.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

using Type = AnimatorControllerParameterType;
}  // namespace

// The fields name the members themselves, so a controller loaded through them does not pass the
// setter; the Bind at the start of later calls notices it.
void Animator::DeclareFields(FieldList<Animator>& f) {
    f.Add("runtimeAnimatorController", &Animator::controller_).Add("speed", &Animator::speed_);
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Forgetting the bound controller makes Bind start over even when the same one is set again,
    // which puts parameters and states back to their defaults.
    bound_ = nullptr;
    Bind();
}

void Animator::setSpeed(float value) {
    // The negated test also catches NaN. Zero is allowed and holds the states' times still; a
    // refused value leaves the old speed.
    if (!(value >= 0) || !std::isfinite(value)) {
        Log::Warning(fmt::format("Animator \"{}\": speed {} refused", node().name(), value));
        return;
    }
    speed_ = value;
}

// Cheap when nothing changed, so the methods call it freely. It is const because getters need it
// as well.
void Animator::Bind() const {
    const AnimatorController* c = controller_.get();
    // With no controller, c equals the cleared bound_, so leftover values are what show that an
    // old binding still has to be emptied.
    if (bound_ == c && (c || values_.empty())) return;
    bound_ = c;
    values_.clear();
    layers_.clear();
    warned_.clear();
    if (!c) return;
    // All three defaults are copied; the parameter's type decides later which one is read.
    for (const auto& p : c->parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.push_back(v);
    }
    for (const auto& l : c->layers()) layers_.push_back({l.defaultState, 0});
}

void Animator::Warn(std::string_view name, std::string_view problem) const {
    // One warning per name until the next rebinding, even if a later problem with that name is a
    // different one. This keeps a call made every frame from flooding the log.
    if (!warned_.emplace(name).second) return;
    Log::Warning(fmt::format("Animator \"{}\": parameter \"{}\" {}", node().name(), name, problem));
}

// Shared by the typed getters and setters. On success it points value at the live slot, which is
// good until Bind refills values_; on failure it has warned, returns null and leaves value alone.
const AnimatorControllerParameter* Animator::Lookup(std::string_view name, Type wanted,
                                                    bool setting, Value** value) const {
    Bind();
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Warn(name, controller_ ? "does not exist" : "does not exist (no controller)");
        return nullptr;
    }
    const auto& p = controller_->parameters()[static_cast<size_t>(index)];
    // A trigger is read like a bool, but set only through SetTrigger / ResetTrigger.
    const bool fits =
        p.type == wanted || (!setting && wanted == Type::Bool && p.type == Type::Trigger);
    if (!fits) {
        Warn(name, fmt::format("is {}, not {}", ToString(p.type), ToString(wanted)));
        return nullptr;
    }
    *value = &values_[static_cast<size_t>(index)];
    return &p;
}

std::vector<AnimatorControllerParameter> Animator::parameters() const {
    return controller_ ? controller_->parameters() : std::vector<AnimatorControllerParameter>{};
}

int Animator::parameterCount() const {
    return controller_ ? static_cast<int>(controller_->parameters().size()) : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

// Reads a parameter of whatever type as a float, and unlike the typed getters gives nullopt for an
// unknown name without a warning.
std::optional<float> Animator::GetParameterValue(std::string_view name) const {
    Bind();
    const int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) return std::nullopt;
    const Value& v = values_[static_cast<size_t>(index)];
    switch (controller_->parameters()[static_cast<size_t>(index)].type) {
        case Type::Float:
            return v.f;
        case Type::Int:
            return static_cast<float>(v.i);
        case Type::Bool:
        case Type::Trigger:
            return v.b ? 1.0f : 0.0f;
    }
    return std::nullopt;
}

bool Animator::GetBool(std::string_view name) const {
    Value* v = nullptr;
    return Lookup(name, Type::Bool, false, &v) ? v->b : false;
}

void Animator::SetBool(std::string_view name, bool value) {
    Value* v = nullptr;
    if (Lookup(name, Type::Bool, true, &v)) v->b = value;
}

int Animator::GetInteger(std::string_view name) const {
    Value* v = nullptr;
    return Lookup(name, Type::Int, false, &v) ? v->i : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
    Value* v = nullptr;
    if (Lookup(name, Type::Int, true, &v)) v->i = value;
}

float Animator::GetFloat(std::string_view name) const {
    Value* v = nullptr;
    return Lookup(name, Type::Float, false, &v) ? v->f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    Value* v = nullptr;
    // The name and type are checked first, so a wrong name is reported as such even when the value
    // is bad too.
    if (!Lookup(name, Type::Float, true, &v)) return;
    // A NaN would make every comparison of the transitions false for good.
    if (!std::isfinite(value)) {
        Warn(name, fmt::format("refused the value {}", value));
        return;
    }
    v->f = value;
}

// The flag stays up across frames until a transition that names it is taken or ResetTrigger clears
// it; reading it through GetBool does not use it up.
void Animator::SetTrigger(std::string_view name) {
    Value* v = nullptr;
    if (Lookup(name, Type::Trigger, true, &v)) v->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    Value* v = nullptr;
    if (Lookup(name, Type::Trigger, true, &v)) v->b = false;
}

int Animator::layerCount() const {
    return controller_ ? static_cast<int>(controller_->layers().size()) : 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    Bind();
    AnimatorStateInfo info;
    // Without a controller, or for a layer out of range, the caller gets a default-constructed
    // info.
    if (!controller_ || layer < 0 || layer >= layerCount()) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s =
        controller_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
    info.name = s.name;
    info.nameHash = s.nameHash;
    // Not wrapped for looping states: 2.25 means a quarter into the third pass.
    info.normalizedTime = ls.normalizedTime;
    info.length = s.length;
    info.loop = s.loop;
    info.pose = s.pose;
    return info;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Bind();
    if (controller_) {
        const auto& layers = controller_->layers();
        for (int l = 0; l < layerCount(); ++l) {
            // Layer -1 searches from layer 0 upward, and only the first layer that has the state
            // is changed.
            if (layer != -1 && l != layer) continue;
            const int state = layers[static_cast<size_t>(l)].FindState(stateName);
            if (state < 0) continue;
            Enter(layers_[static_cast<size_t>(l)], state, normalizedTime);
            return;
        }
    }
    Log::Warning(fmt::format("Animator \"{}\": no state \"{}\" to play on layer {}", node().name(),
                             stateName, layer));
}

// Same search order and same handling of -1 as the overload by name.
void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    Bind();
    if (controller_) {
        const auto& layers = controller_->layers();
        for (int l = 0; l < layerCount(); ++l) {
            if (layer != -1 && l != layer) continue;
            const int state = layers[static_cast<size_t>(l)].FindState(stateNameHash);
            if (state < 0) continue;
            Enter(layers_[static_cast<size_t>(l)], state, normalizedTime);
            return;
        }
    }
    Log::Warning(fmt::format("Animator \"{}\": no state with hash {} to play on layer {}",
                             node().name(), stateNameHash, layer));
}

void Animator::Enter(LayerState& layer, int state, float normalizedTime) {
    layer.state = state;
    // Negative and non-finite times start at 0. Times above 1 are kept; for a state that does not
    // loop, the next Advance cuts them back to 1.
    layer.normalizedTime = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const Type type = controller_->parameters()[static_cast<size_t>(c.parameter)].type;
    const float number = type == Type::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return number > c.threshold;
        case AnimatorConditionMode::Less:
            return number < c.threshold;
        case AnimatorConditionMode::Equals:
            return v.i == static_cast<int>(c.threshold);
        case AnimatorConditionMode::NotEqual:
            return v.i != static_cast<int>(c.threshold);
    }
    return false;
}

void Animator::Advance(float deltaTime) {
    Bind();
    // A speed read from a prefab has not been through setSpeed.
    const float rate = std::isfinite(speed_) ? std::max(0.0f, speed_) : 1.0f;
    // A zero, negative or non-finite step skips both times and transitions, though the rigs below
    // still run. A rate of 0 does not skip them: transitions can still fire while the times stand
    // still.
    if (controller_ && std::isfinite(deltaTime) && deltaTime > 0) {
        const auto& layers = controller_->layers();
        for (size_t l = 0; l < layers.size(); ++l) {
            const AnimatorControllerLayer& def = layers[l];
            LayerState& ls = layers_[l];
            const AnimatorState& playing = def.states[static_cast<size_t>(ls.state)];
            // Normalized time counts passes through the state: a step of 0.1 at rate 2 in a state
            // of speed 1 and length 0.5 adds 0.4.
            ls.normalizedTime += deltaTime * rate * playing.speed / playing.length;
            // Stopping at exactly 1 still satisfies an exitTime of 1; a larger exitTime can be
            // reached only by a looping state.
            if (!playing.loop) ls.normalizedTime = std::min(ls.normalizedTime, 1.0f);

            const AnimatorStateTransition* chosen = nullptr;
            // Takes the first transition in list order that passes, looking either at the
            // any-state ones or at those leaving the current state.
            auto consider = [&](bool anyState) {
                for (const auto& t : def.transitions) {
                    if (chosen) return;
                    if ((t.from == AnimatorStateTransition::kAnyState) != anyState) continue;
                    if (!anyState && t.from != ls.state) continue;
                    // Otherwise an any-state transition whose condition stays true would restart
                    // its own target on every call.
                    if (anyState && t.to == ls.state && !t.canTransitionToSelf) continue;
                    // A negative exitTime means no waiting.
                    if (t.exitTime >= 0 && ls.normalizedTime < t.exitTime) continue;
                    // An empty condition list counts as true, so such a transition depends on its
                    // exit time alone.
                    if (std::all_of(t.conditions.begin(), t.conditions.end(),
                                    [&](const AnimatorCondition& c) { return ConditionHolds(c); }))
                        chosen = &t;
                }
            };
            // Any-state transitions win over the state's own. At most one is taken per layer and
            // call, so going from A through B to C needs two calls.
            consider(true);
            consider(false);
            if (!chosen) continue;
            // Only the taken transition's triggers are cleared, and before the next layer is
            // examined: when two layers wait for the same trigger, the lower one gets it.
            for (const auto& c : chosen->conditions)
                if (controller_->parameters()[static_cast<size_t>(c.parameter)].type ==
                    Type::Trigger)
                    values_[static_cast<size_t>(c.parameter)].b = false;
            Enter(ls, chosen->to, 0);
        }
    }
    // Runs after the layers, so rigs come after this step's transitions. Looping over a copy lets
    // Apply add or remove rigs safely for the loop, and each Ref is tested at its turn because it
    // may have become empty.
    for (const auto& rig : std::vector<Ref<ProceduralRig>>(rigs_))
        if (ProceduralRig* r = rig.get()) r->Apply(deltaTime * rate);
}

void Animator::LateUpdate() {
    Advance(Time::deltaTime());
}

void Animator::AddRig(ProceduralRig* rig) {
    // Empty references are dropped here and in RemoveRig, so the list does not keep growing.
    // Adding a rig twice has no effect; otherwise it would be applied twice per step.
    std::erase_if(rigs_, [](const Ref<ProceduralRig>& r) { return !r; });
    for (const auto& r : rigs_)
        if (r.get() == rig) return;
    rigs_.emplace_back(rig);
}

void Animator::RemoveRig(ProceduralRig* rig) {
    std::erase_if(rigs_, [rig](const Ref<ProceduralRig>& r) { return !r || r.get() == rig; });
}

}  // namespace rc
