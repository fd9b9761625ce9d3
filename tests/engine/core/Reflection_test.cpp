/*
 * Checks how reflected component fields take JSON values, with one helper that finds a field by
 * name and runs its reader on a live component. Values that fit are stored; others must throw
 * rather than be rounded or wrapped. Two further tests guard a reserved field name and the
 * separation of detached trees from the scene.
 */
#include <gtest/gtest.h>

#include "engine/EngineTypes.hpp"
#include "engine/core/Node.hpp"

namespace rc {
namespace {

class Numbers : public Component {
    RC_COMPONENT(Numbers, Component)
    static void DeclareFields(FieldList<Numbers>& f) {
        // Ties a JSON name to a member; Add can be chained.
        f.Add("count", &Numbers::count).Add("speed", &Numbers::speed).Add("flag", &Numbers::flag);
    }
    int count = 0;
    float speed = 0;
    bool flag = false;
};

TEST(ReflectionTest, NumberFieldsRefuseWhatTheyCannotHold) {
    auto root = Node::CreateDetached("r");
    auto* n = root->AddComponent<Numbers>();
    LoadContext ctx(root.get(), nullptr);
    const auto read = [&](const char* field, const char* json) {
        // The result of FindField is used unchecked, so the name must be one that DeclareFields
        // lists.
        Numbers::StaticType().FindField(field)->read(*n, nlohmann::json::parse(json), ctx);
    };
    // A number written as a decimal is accepted for an int as long as it has no fraction.
    read("count", "3.0");
    EXPECT_EQ(n->count, 3);
    // The lowest 32-bit int, so the range check must include its own limit.
    read("count", "-2147483648");
    EXPECT_EQ(n->count, -2147483648);
    read("speed", "2");
    EXPECT_EQ(n->speed, 2.0f);
    read("flag", "true");
    EXPECT_TRUE(n->flag);
    // Covers overflow, a fraction and mismatched types. 4294967296 is 2^32, which would turn into
    // 0 if cut to 32 bits, and 1e300 fits a double but not a float.
    for (auto [field, json] : std::vector<std::pair<const char*, const char*>>{{"count", "1e300"},
                                                                                {"count", "2.5"},
                                                                                {"count", "4294967296"},
                                                                                {"count", "true"},
                                                                                {"speed", "1e300"},
                                                                                {"speed", "\"fast\""},
                                                                                {"flag", "1"}})
        EXPECT_ANY_THROW(read(field, json)) << field << " = " << json;
}

TEST(ReflectionTest, NoComponentFieldIsNamedLikeThePrefabTypeKey) {
    // "type" names the component in a prefab entry, so a field of that name could never be set.
    RegisterEngineTypes();
    // Goes through the registered types, so registration has to come first or the engine's own
    // would be missed.
    for (const TypeInfo* t : TypeInfo::All())
        EXPECT_EQ(t->FindField("type"), nullptr) << t->name();
}

TEST(ReflectionTest, ATemplateNodeCannotBecomeASceneRoot) {
    auto root = Node::CreateDetached("r");
    Node* child = Node::Create("c", root.get());
    child->SetParent(nullptr);
    // The request is refused without an exception and the child stays where it was, under the
    // detached root.
    EXPECT_EQ(child->parent(), root.get());
}

}  // namespace
}  // namespace rc
