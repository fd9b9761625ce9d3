#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace rc {

class ProceduralRig;

// What one layer is playing.
struct AnimatorStateInfo {
    std::string name;  // empty when the layer does not exist
    int nameHash = 0;
    // Passes of the state so far: 0.5 is half way through the first pass; a looping state
    // counts on past 1.
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    std::string pose;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Parameters by name, and per layer the state that plays, after a controller asset
// (field "controller": a store path). Every frame, after the updates, each layer's state
// advances by the scaled frame time times `speed`, then the first transition whose
// conditions hold (any-state transitions first, then the playing state's, in the
// controller's order) moves the layer to its target; the triggers it tested are then
// consumed. Triggers no transition tests stay set until ResetTrigger. Procedural rigs that
// follow this animator are posed right after.
//
// Misuse (a name the controller does not have, the wrong type, a float that is not a
// number) changes nothing and is logged as a warning once per parameter name, so a setter
// called every frame does not flood the log; getters then read 0 / false.
class Animator : public Component {
    RC_COMPONENT(Animator, Component)

  public:
    static void DeclareFields(FieldList<Animator>& f);

    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }
    // Parameters go back to their defaults and every layer to its default state.
    void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

    // Playback rate of every layer; negative rates are refused.
    float speed() const { return speed_; }
    void setSpeed(float value);

    // The controller's parameters with their defaults (empty without a controller).
    std::vector<AnimatorControllerParameter> parameters() const;
    int parameterCount() const;
    bool HasParameter(std::string_view name) const;
    // The value of any parameter as a number (bools and triggers read 1 when set), or
    // nothing when there is no such parameter. Never logs: for readers such as the rig
    // that look for parameters a character may not have.
    std::optional<float> GetParameterValue(std::string_view name) const;

    bool GetBool(std::string_view name) const;  // a trigger reads whether it is set
    void SetBool(std::string_view name, bool value);
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Plays the state from `normalizedTime` (clamped to 0 and up) on `layer`, or on the
    // first layer that has such a state when `layer` is -1. An unknown state or layer
    // changes nothing and is logged.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    int layerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    // One step of `deltaTime` seconds: what the frame loop does after the updates.
    void Advance(float deltaTime);
    void LateUpdate() override;

  private:
    friend class ProceduralRig;

    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = 0;
        float normalizedTime = 0;
    };

    // Binds the values and layers to the controller when it was set or changed.
    void Bind() const;
    const AnimatorControllerParameter* Lookup(std::string_view name,
                                              AnimatorControllerParameterType wanted, bool setting,
                                              Value** value) const;
    void Warn(std::string_view name, std::string_view problem) const;
    bool ConditionHolds(const AnimatorCondition& c) const;
    void Enter(LayerState& layer, int state, float normalizedTime);
    void AddRig(ProceduralRig* rig);
    void RemoveRig(ProceduralRig* rig);

    std::shared_ptr<AnimatorController> controller_;
    float speed_ = 1;

    mutable const AnimatorController* bound_ = nullptr;
    mutable std::vector<Value> values_;
    mutable std::vector<LayerState> layers_;
    mutable std::set<std::string, std::less<>> warned_;
    std::vector<Ref<ProceduralRig>> rigs_;
};

}  // namespace rc
