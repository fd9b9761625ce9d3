/*
 * Checks that fields of the animation components can be found by name through their type
 * information and filled from JSON, the way prefabs do it. The parameterised test covers the
 * lookup and the reading for each listed field, and the plain test at the end checks that the
 * values really arrive in the component.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Node.hpp"
#include "framework/Anim/SelfRotate.hpp"
#include "framework/Anim/ZRendererAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"

namespace rc {
namespace {

// Prefabs set these fields by name; a renamed field would silently keep its default.
struct FieldCase {
    // Kept as text and parsed inside the test, so that a case is three plain strings.
    const char* type;
    const char* field;
    const char* json;
};

class AnimFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AnimFields, PrefabsCanSetThem) {
    const FieldCase& c = GetParam();
    const TypeInfo* type = TypeInfo::Find(c.type);
    // A missing type has to end the test here, since the next steps dereference the pointer.
    ASSERT_NE(type, nullptr);
    auto root = Node::CreateDetached("r");
    Component* component = root->AddComponent(*type);
    const FieldInfo* field = type->FindField(c.field);
    ASSERT_NE(field, nullptr);
    LoadContext ctx(root.get(), nullptr);
    // Proves that the JSON has a shape the field accepts; it does not look at the stored value.
    EXPECT_NO_THROW(field->read(*component, nlohmann::json::parse(c.json), ctx));
}

INSTANTIATE_TEST_SUITE_P(
    Anim, AnimFields,
    ::testing::Values(FieldCase{"ZTransformAnim", "m_Curve", "[[0, 0], [1, 2]]"},
                      FieldCase{"ZRendererAnim", "m_Curve", "[[0, 1], [1, 0]]"},
                      FieldCase{"ZTranslateAnim", "curve", "[[0, 0], [1, 1]]"},
                      FieldCase{"ZTranslateAnim", "arrivedCheckDistance", "0.5"},
                      FieldCase{"ZTranslateAnim", "step", "0.01"},
                      FieldCase{"SelfRotate", "rotate", "[0, 1, 0]"},
                      FieldCase{"SelfRotate", "speed", "4"}));

TEST(AnimFieldsTest, ReadValuesLandInTheirFields) {
    auto root = Node::CreateDetached("r");
    LoadContext ctx(root.get(), nullptr);
    auto* translate = root->AddComponent<ZTranslateAnim>();
    // The number converts to a JSON value by itself. 0.5 is exact in binary, so the comparison
    // below can be exact too.
    ZTranslateAnim::StaticType().FindField("arrivedCheckDistance")->read(*translate, 0.5, ctx);
    EXPECT_EQ(translate->arrivedCheckDistance, 0.5f);
    auto* transform = root->AddComponent<ZTransformAnim>();
    ZTransformAnim::StaticType().FindField("m_Curve")->read(
        *transform, nlohmann::json::parse("[[0, 0], [1, 2]]"), ctx);
    // Halfway between the keys (0, 0) and (1, 2) the curve gives 1, so both keys were read.
    EXPECT_FLOAT_EQ(transform->curve().Evaluate(0.5f), 1);
}

}  // namespace
}  // namespace rc
