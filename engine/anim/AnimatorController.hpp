#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"

namespace rc {

// Numbered as the editor numbers them, so tools that print a type agree with it.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// "Float", "Int", "Bool", "Trigger".
std::string_view ToString(AnimatorControllerParameterType type);

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    int nameHash = 0;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

// If / IfNot test bools and triggers; Greater / Less test floats and ints; Equals /
// NotEqual test ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // index of the source state in its layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the source state before which the transition waits; negative
    // when the transition waits for nothing but its conditions.
    float exitTime = -1;
    // An any-state transition does not re-enter the state already playing unless allowed.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    float length = 1;  // seconds of one pass at speed 1
    bool loop = true;
    float speed = 1;
    // What the procedural rig shows while the state plays; empty leaves it to the
    // parameters.
    std::string pose;
};

struct AnimatorControllerLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;

    // Index of the state with that name, -1 when the layer has none.
    int FindState(std::string_view stateName) const;
    int FindState(int nameHash) const;
};

// A character's animation set-up: its parameters (name, type, default) and, per layer,
// its states and the transitions between them. The resource store reads it from a
// ".controller" file holding JSON (the keys are listed at FromText).
class AnimatorController : public Asset {
  public:
    AnimatorController(std::vector<AnimatorControllerParameter> parameters,
                       std::vector<AnimatorControllerLayer> layers);
    // Defined in the .cpp, which also registers the store's loader for .controller files.
    ~AnimatorController() override;

    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    // Index of the parameter with that name, -1 when there is none.
    int FindParameter(std::string_view name) const;

    // Reads the JSON form:
    //   {"parameters": [{"name": "Move", "type": "Bool", "default": false}, ...],
    //    "layers": [{"name": "Base Layer", "defaultState": "Idle",
    //                "states": [{"name": "Idle", "length": 1, "loop": true,
    //                            "speed": 1, "pose": "Idle"}, ...],
    //                "transitions": [{"from": "Any" | state, "to": state,
    //                                 "conditions": [{"parameter": "Move", "mode": "If",
    //                                                 "threshold": 0}],
    //                                 "exitTime": 0.9, "canTransitionToSelf": false}]}]}
    // "layers" may be left out for a controller of parameters only. Null, with one error
    // line naming `fileName`, the JSON location and the problem, when the text is not a
    // usable controller.
    static std::shared_ptr<AnimatorController> FromText(std::string_view text,
                                                        std::string_view fileName);
    // The resource store's loader for .controller files.
    static std::shared_ptr<AnimatorController> FromFile(const std::filesystem::path& file,
                                                        std::string_view storePath);

  private:
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorControllerLayer> layers_;
};

// The hash that names parameters and states by number (32-bit FNV-1a of the UTF-8 name).
int AnimatorStringToHash(std::string_view name);

}  // namespace rc
