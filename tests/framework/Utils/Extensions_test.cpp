/*
 * Checks that SetUIPosition moves a UI element to a world x and y and then sets its anchored depth
 * to 10, whatever depth was passed.
 */
#include "framework/Utils/Extensions.hpp"

#include <gtest/gtest.h>

#include "engine/core/Node.hpp"
#include "engine/ui/RectTransform.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class ExtensionsTest : public test::EngineTest {};

TEST_F(ExtensionsTest, SetUIPositionPlacesTheElementThenSetsItsDepthToTen) {
    Node* canvas = Node::Create("Canvas");
    canvas->setPosition({5, 6, 0});
    auto* canvasRect = canvas->AddComponent<RectTransform>();
    canvasRect->setSizeDelta({400, 300});
    Node* widget = Node::Create("Widget", canvas);
    auto* rect = widget->AddComponent<RectTransform>();
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({0, 0});
    // The starting depth of -4 and the 3 passed below both differ from 10, so the result can come
    // from neither.
    rect->setAnchoredPosition3D({1, 2, -4});

    Extensions::SetUIPosition(*rect, {50, 70, 3});
    EXPECT_EQ(widget->position().x, 50);
    EXPECT_EQ(widget->position().y, 70);
    EXPECT_EQ(rect->anchoredPosition3D().z, 10);
    EXPECT_EQ(widget->localPosition().z, 10);
    // The canvas rectangle is (-200, -150) to (200, 150) and the anchor its corner.
    EXPECT_EQ(rect->anchoredPosition().x, 45 + 200);
    // Relative to the canvas the target is (50 - 5, 70 - 6) = (45, 64); measured from the lower
    // left corner that is (245, 214).
    EXPECT_EQ(rect->anchoredPosition().y, 64 + 150);
}

}  // namespace
}  // namespace rc
