/*
 * Checks DelayDestroy, which adds up scaled frame time and destroys its node once the total
 * reaches lifeTime. The timing tests step frames of a quarter second, which floats hold exactly,
 * and watch the node through a Ref that turns false when the node is gone. The remaining tests
 * treat lifeTime as data: it must survive copying a node and be found by name.
 */
#include "framework/Utils/DelayDestroy.hpp"

#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class DelayDestroyTest : public test::EngineTest {};

TEST_F(DelayDestroyTest, DestroysItsNodeOnceTheLifetimeHasPassed) {
    Node* node = Node::Create("Toast");
    Node* child = Node::Create("Label", node);
    auto* d = node->AddComponent<DelayDestroy>();
    EXPECT_EQ(d->lifeTime, 3.0f);
    d->lifeTime = 1;
    Ref<Node> ref(node), childRef(child);
    Frames(3, 0.25);
    EXPECT_TRUE(ref);
    // Three frames give 0.75, still short of 1; the fourth gives exactly 1, and reaching the limit
    // is enough.
    EXPECT_EQ(d->timer, 0.75f);
    Frames(1, 0.25);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
}

TEST_F(DelayDestroyTest, CountsScaledFrameTime) {
    Time::setTimeScale(0.5f);
    Node* node = Node::Create("Coin");
    node->AddComponent<DelayDestroy>()->lifeTime = 1;
    Ref<Node> ref(node);
    // At half speed each frame adds 0.125, so seven frames make 0.875 and the eighth makes 1.
    Frames(7, 0.25);
    EXPECT_TRUE(ref);
    Frames(1, 0.25);
    EXPECT_FALSE(ref);
}

TEST_F(DelayDestroyTest, ANonPositiveLifetimeGoesOnTheFirstFrame) {
    Node* node = Node::Create("Fx");
    node->AddComponent<DelayDestroy>()->lifeTime = 0;
    Ref<Node> ref(node);
    EXPECT_TRUE(ref) << "nothing happens when the component is added";
    Frames(1, 0.25);
    EXPECT_FALSE(ref);
}

TEST_F(DelayDestroyTest, LifetimeIsCopiedWithTheNode) {
    Node* original = Node::Create("Template");
    original->AddComponent<DelayDestroy>()->lifeTime = 5;
    Node* copy = Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<DelayDestroy>()->lifeTime, 5.0f);
}

TEST(DelayDestroyTypeTest, PrefabsCanNameItAndItsLifetime) {
    const TypeInfo* type = TypeInfo::Find("DelayDestroy");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("lifeTime"), nullptr);
    EXPECT_NE(TypeInfo::Find("DoActionDelay"), nullptr);
}

}  // namespace
}  // namespace rc
