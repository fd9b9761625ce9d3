/*
 * Loads UI panels from prefab text and checks what arrives in the components. The first test takes
 * one panel through parsing, instantiation and lookup by path, so it covers enum names, colours,
 * partly given structures, references between nodes and the state widgets show before a frame has
 * run. The second feeds in a bad enum name and expects the load to fail with a logged error.
 */
#include <gtest/gtest.h>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

class UiPrefabTest : public test::UiTest {};

// Reference paths such as "Sound/Check" start below the panel's root, even when the component that
// holds them sits on "Sound" itself.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "Canvas", "m_RenderMode": "ScreenSpaceOverlay", "m_SortingOrder": 3},
    {"type": "CanvasScaler", "m_UiScaleMode": "ScaleWithScreenSize",
     "m_ReferenceResolution": [1080, 1920], "m_MatchWidthOrHeight": 0},
    {"type": "GraphicRaycaster"},
    {"type": "GridLayoutGroup", "m_CellSize": [200, 120], "m_Constraint": "FixedColumnCount",
     "m_ConstraintCount": 4, "m_Padding": {"left": 8, "top": 16}, "m_ChildAlignment": "UpperCenter"}
  ],
  "children": [
    {"name": "Title", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 80]},
      {"type": "Text", "m_Text": "关卡", "m_FontSize": 48, "m_Alignment": "MiddleCenter",
       "m_Color": "#FFCC00", "m_HorizontalOverflow": "Overflow"},
      {"type": "Outline", "m_EffectDistance": [2, -2]}]},
    {"name": "Sound", "components": [
      {"type": "Image", "m_Type": "Filled", "m_FillMethod": "Radial360", "m_FillAmount": 0.5},
      {"type": "Toggle", "m_IsOn": true, "m_Graphic": "Sound/Check"}],
     "children": [{"name": "Check", "components": [{"type": "Image", "m_RaycastTarget": false}]}]},
    {"name": "Volume", "components": [
      {"type": "Image"},
      {"type": "Slider", "m_FillRect": "Volume/Area/Fill", "m_MinValue": 0, "m_MaxValue": 10,
       "m_WholeNumbers": true, "m_Value": 7, "m_Direction": "BottomToTop"}],
     "children": [{"name": "Area", "components": [{"type": "RectTransform"}],
                   "children": [{"name": "Fill", "components": [
                     {"type": "RectTransform"}, {"type": "Image"}]}]}]}
  ]
})";

TEST_F(UiPrefabTest, PanelsLoadFromPrefabsWithEnumsByName) {
    auto prefab = PrefabLoader::FromText(kPanel, "Panel.prefab");
    ASSERT_TRUE(prefab);
    // The checks below look at this instance, not at the prefab it was made from.
    Node* panel = Instantiate(*prefab);
    ASSERT_NE(panel, nullptr);

    auto* canvas = panel->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 3);
    // Matching 0 scales by width alone: the test screen is 540 wide, and 540 / 1080 = 0.5.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    auto* grid = panel->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->constraint(), GridConstraint::FixedColumnCount);
    // The order is left, right, top, bottom; the two sides the text leaves out stay 0.
    EXPECT_EQ(grid->padding(), (RectOffset{8, 0, 16, 0}));
    EXPECT_EQ(grid->childAlignment(), TextAnchor::UpperCenter);

    auto* title = panel->Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "关卡");
    EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(title->horizontalOverflow(), HorizontalWrapMode::Overflow);
    // The hex pair CC is 204, and 204 / 255 = 0.8. Without alpha digits the colour is opaque.
    EXPECT_EQ(title->color(), (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(panel->Find("Title")->GetComponent<Outline>()->effectDistance(), (Vec2{2, -2}));

    auto* toggle = panel->Find("Sound")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->graphic(), panel->Find("Sound/Check")->GetComponent<Image>())
        << "references are remapped into the copy";
    EXPECT_EQ(panel->Find("Sound")->GetComponent<Image>()->fillMethod(), FillMethod::Radial360);

    auto* slider = panel->Find("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(slider->direction(), SliderDirection::BottomToTop);
    // The value 7 in 0..10 is 0.7 of the way. Bottom to top, the fill grows along y, so x stays at
    // its full 1. No frame has been ticked, so the slider must have set these anchors while it was
    // being created.
    EXPECT_EQ(slider->fillRect()->anchorMax(), (Vec2{1, 0.7f})) << "shown from the start";
}

TEST_F(UiPrefabTest, UnknownEnumNamesAreReportedNotGuessed) {
    // The capture has to exist before the load, or the error would be logged past it.
    LogCapture log;
    EXPECT_FALSE(PrefabLoader::FromText(
        R"({"components": [{"type": "Text", "m_Alignment": "Middle"}]})", "Bad.prefab"));
    // Stops here unless there is exactly one error, as the next check reads the first entry.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("no TextAnchor named \"Middle\""), std::string::npos)
        << log.errors()[0];
}

}  // namespace
}  // namespace rc
