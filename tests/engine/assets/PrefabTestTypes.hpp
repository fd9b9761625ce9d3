#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"

// Component types the prefab tests and the fixture store use. Their names carry a "Pf"
// prefix so they cannot clash with types other tests in the same program register.
namespace rc::test {

class PfWheel : public Component {
    RC_COMPONENT(PfWheel, Component)
    static void DeclareFields(FieldList<PfWheel>& f) {
        f.Add("radius", &PfWheel::radius).Add("hub", &PfWheel::hub);
    }
    float radius = 0.5f;
    Ref<Node> hub;
};

class PfMotor : public Component {
    RC_COMPONENT(PfMotor, Component)
    static void DeclareFields(FieldList<PfMotor>& f) {
        f.Add("speed", &PfMotor::speed)
            .Add("gear", &PfMotor::gear)
            .Add("label", &PfMotor::label)
            .Add("reverse", &PfMotor::reverse)
            .Add("offset", &PfMotor::offset)
            .Add("tint", &PfMotor::tint)
            .Add("gears", &PfMotor::gears);
    }
    float speed = 0;
    int gear = 0;
    std::string label;
    bool reverse = false;
    Vec3 offset;
    Color tint = Color::white();
    std::vector<int> gears;
};

// A subclass: fields of the base come first and both sets load.
class PfTurboMotor : public PfMotor {
    RC_COMPONENT(PfTurboMotor, PfMotor)
    static void DeclareFields(FieldList<PfTurboMotor>& f) { f.Add("boost", &PfTurboMotor::boost); }
    float boost = 1;
};

class PfLinker : public Component {
    RC_COMPONENT(PfLinker, Component)
    static void DeclareFields(FieldList<PfLinker>& f) {
        f.Add("target", &PfLinker::target)
            .Add("wheel", &PfLinker::wheel)
            .Add("nodes", &PfLinker::nodes);
    }
    Ref<Node> target;
    Ref<PfWheel> wheel;
    std::vector<Ref<Node>> nodes;
};

class PfAssetUser : public Component {
    RC_COMPONENT(PfAssetUser, Component)
    static void DeclareFields(FieldList<PfAssetUser>& f) {
        f.Add("text", &PfAssetUser::text).Add("prefab", &PfAssetUser::prefab);
    }
    std::shared_ptr<TextAsset> text;
    std::shared_ptr<Prefab> prefab;
};

// Counts its creation call-ins, per object and over all objects, so a test can tell that a
// template was never called.
class PfProbe : public Component {
    RC_COMPONENT(PfProbe, Component)
    static void DeclareFields(FieldList<PfProbe>& f) { f.Add("tag", &PfProbe::tag); }
    void Awake() override {
        ++awakes;
        ++totalAwakes;
    }
    void OnEnable() override {
        ++enables;
        ++totalEnables;
    }
    void Start() override { ++starts; }
    std::string tag;
    int awakes = 0, enables = 0, starts = 0;
    static inline int totalAwakes = 0;
    static inline int totalEnables = 0;
};

class PfAbstract : public Component {
    RC_COMPONENT(PfAbstract, Component)
    virtual void Act() = 0;
};

// Prefabs name types by their registered names, so the types must exist before loading.
inline void RegisterPrefabTestTypes() {
    PfWheel::StaticType();
    PfMotor::StaticType();
    PfTurboMotor::StaticType();
    PfLinker::StaticType();
    PfAssetUser::StaticType();
    PfProbe::StaticType();
    PfAbstract::StaticType();
}

}  // namespace rc::test
