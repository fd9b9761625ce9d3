/*
 * Exercises Pool on real nodes: Gen clones a template Prefab under the pool's node or reuses a
 * returned node, and Recycle moves a node from the active set to a stack of inactive ones. The
 * fixture sets positions, activity and a child on the template so that a clone's differences from
 * it can be seen.
 */
#include "framework/Audio/Pool.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

class PoolTest : public EngineTest {
  protected:
    // The holder stands at x=10 and the template root at (3,3,3). A clone at local zero is
    // therefore at (10,0,0) in the world, while one that kept the template's offset would be at
    // (13,3,3).
    PoolTest() {
        Node* holder = Node::Create("Holder");
        holder->setPosition(Vec3(10, 0, 0));
        pool = holder->AddComponent<Pool>();
        auto root = Node::CreateDetached("Item");
        root->setLocalPosition(Vec3(3, 3, 3));
        root->SetActive(false);
        Node::Create("Part", root.get());
        // root is null after this move, so the child has to be attached before it.
        item = std::make_shared<Prefab>(std::move(root));
        pool->SetTemplate(item);
    }

    bool HandedOut(const Node* n) const {
        for (const auto& r : pool->activeSet())
            if (r.get() == n) return true;
        return false;
    }

    Pool* pool = nullptr;
    std::shared_ptr<Prefab> item;
};

TEST_F(PoolTest, GenClonesTheTemplateAtTheLocalOriginActive) {
    Node* a = pool->Gen();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parent(), &pool->node());
    EXPECT_EQ(a->name(), "Item");
    EXPECT_NE(a->Find("Part"), nullptr) << "the whole template is copied";
    EXPECT_EQ(a->localPosition(), Vec3());
    EXPECT_EQ(a->position(), Vec3(10, 0, 0));
    EXPECT_TRUE(a->activeInHierarchy()) << "even from an inactive template";
    EXPECT_TRUE(HandedOut(a));
    Node* b = pool->Gen();
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->node().childCount(), 2u);
}

TEST_F(PoolTest, RecycledNodesAreHandedOutAgainLastInFirstOut) {
    Node* a = pool->Gen();
    Node* b = pool->Gen();
    pool->Recycle(a);
    pool->Recycle(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(pool->activeSet().empty());
    ASSERT_EQ(pool->inactiveStack().size(), 2u);
    EXPECT_EQ(pool->inactiveStack().back().get(), b);

    // The stack holds a, then b on top, so b comes out first.
    EXPECT_EQ(pool->Gen(), b);
    Node* again = pool->Gen();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_TRUE(pool->inactiveStack().empty());
    EXPECT_EQ(pool->node().childCount(), 2u) << "no new clones";
}

TEST_F(PoolTest, RecycleTakesBackOnlyWhatItHandedOutAndOnlyOnce) {
    Node* a = pool->Gen();
    pool->Recycle(a);
    // A second entry for a would let two Gen calls return the same node.
    pool->Recycle(a);
    Node* stranger = Node::Create("Stranger");
    pool->Recycle(stranger);
    pool->Recycle(nullptr);
    EXPECT_EQ(pool->inactiveStack().size(), 1u);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(pool->Gen(), a);
    EXPECT_NE(pool->Gen(), a) << "one node is never handed out twice";
}

TEST_F(PoolTest, ClearDestroysTheNodesHandedOutAndKeepsTheReturnedOnes) {
    // A Ref can be tested after its node is destroyed, which a raw pointer does not allow.
    Ref<Node> out(pool->Gen());
    Ref<Node> back(pool->Gen());
    pool->Recycle(back.get());
    pool->Clear();
    EXPECT_TRUE(pool->activeSet().empty());
    Frames(1);
    EXPECT_FALSE(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(pool->Gen(), back.get());
}

TEST_F(PoolTest, NodesDestroyedElsewhereAreNeverHandedOut) {
    Node* a = pool->Gen();
    Node* b = pool->Gen();
    pool->Recycle(a);
    pool->Recycle(b);
    // b lies on top of the stack, so Gen has to pass over it to reach a; the call after that finds
    // nothing to reuse and clones.
    DestroyImmediate(b);
    EXPECT_EQ(pool->Gen(), a);
    Node* fresh = pool->Gen();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, a);
}

TEST_F(PoolTest, WithoutATemplateGenIsNullAndLogged) {
    pool->SetTemplate(nullptr);
    LogCapture log;
    EXPECT_EQ(pool->Gen(), nullptr);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(pool->activeSet().empty());
}

TEST_F(PoolTest, TheTemplateIsAFieldOfTheComponent) {
    Node* copy = Instantiate(pool->node());
    ASSERT_NE(copy, nullptr);
    // The copied component has to point at the same prefab object, not at a clone of it.
    EXPECT_EQ(copy->GetComponent<Pool>()->templatePrefab(), item);
    ASSERT_NE(Pool::StaticType().FindField("template"), nullptr);
}

}  // namespace
}  // namespace rc::test
