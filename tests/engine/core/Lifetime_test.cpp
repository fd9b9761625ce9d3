/*
 * Checks that a Ref reads null once its target is gone, even when it points through an interface
 * that knows nothing of lifetimes. The handle takes its liveness from a Lifetime owner and its
 * pointer from the interface, so the two may be given separately. Copies and moves of an object
 * are targets of their own, while assignment leaves an object's handles as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

#include "engine/core/Node.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Does not derive from Lifetime, so a handle to it has to learn from elsewhere when the object
// dies.
class Listener {
  public:
    virtual ~Listener() = default;
    virtual void Hear() = 0;
};

class SceneListener : public Component, public Listener {
    RC_COMPONENT(SceneListener, Component)
  public:
    void Hear() override {}
};

// A listener that is not in the scene graph: a service, a provider, a test double.
class PlainListener : public Lifetime, public Listener {
  public:
    void Hear() override {}
};

using LifetimeTest = test::EngineTest;

TEST_F(LifetimeTest, AHandleToAListenerReadsEmptyOnceTheListenerIsGone) {
    // The first two members are views of one object through different bases; destroy ends that
    // object in the way its kind requires.
    struct Made {
        Listener* listener;
        const Lifetime* owner;
        std::function<void()> destroy;
    };
    struct Case {
        const char* name;
        // A function, so the object is created when its case runs and not when the table is built.
        std::function<Made()> make;
    };
    const Case cases[] = {
        {"scene object",
         [] {
             auto* c = Node::Create("listener")->AddComponent<SceneListener>();
             return Made{c, c, [c] { DestroyImmediate(&c->node()); }};
         }},
        {"plain object",
         [] {
             auto* p = new PlainListener;
             return Made{p, p, [p] { delete p; }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = c.make();
        // The owner form, as a caller that knows the implementation only as its owner; a
        // caller that knows the concrete type writes Ref<Listener>(pointer).
        const Ref<Listener> held(made.owner, made.listener);
        // Guards the checks below: a handle that was empty from the start would pass them too.
        ASSERT_EQ(held.get(), made.listener);

        made.destroy();
        EXPECT_EQ(held.get(), nullptr);
        EXPECT_TRUE(held == nullptr);
    }
}

TEST_F(LifetimeTest, ACopyOrAMoveIsAnotherTargetAndAssignmentKeepsTheHandles) {
    // Declared outside the block so that the handles outlive the objects they point at.
    Ref<Listener> toOriginal, toCopy, toMoved;
    std::optional<PlainListener> moved;
    {
        PlainListener original;
        toOriginal = &original;
        PlainListener copy(original);
        toCopy = &copy;
        // The moved-to object lives in the optional, which outlasts the block; the source of the
        // move stays a live target until the block ends.
        moved.emplace(std::move(copy));
        toMoved = &*moved;
        EXPECT_EQ(toOriginal.get(), &original) << "a copy leaves the original's handles alone";

        original = *moved;
        EXPECT_EQ(toOriginal.get(), &original) << "assigned to, it is still the same object";
        EXPECT_EQ(toCopy.get(), &copy);
    }
    // Both locals ended with the block, and neither handle passed on to the object that was copied
    // or moved from its target.
    EXPECT_FALSE(toOriginal);
    EXPECT_FALSE(toCopy);
    EXPECT_EQ(toMoved.get(), &*moved) << "the copies live on their own";
}

}  // namespace
}  // namespace rc
