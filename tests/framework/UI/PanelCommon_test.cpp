/*
 * Loads small panel assets written as JSON and checks what PanelCommon makes of them: canvas and
 * cameras, backdrop, second layer, fades, place in a display stack and pointer blocking.
 * PanelAsset builds the JSON, Load turns it into a prefab and a live PanelUnderTest, and the test
 * then steps time with Frames and reads graphics, cameras and nodes back. The hooks for the end of
 * a fade add to counters held by the fixture, which stay readable after a panel is destroyed.
 * Tests that ask what lies under the pointer need MakeEventSystem before TopHit, and whatever is
 * removed with Destroy is checked after a further frame.
 */
#include "framework/UI/PanelCommon.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/core/Layers.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTestSupport.hpp"
#include "framework/View/ViewControllerNav.hpp"

namespace rc {
namespace {

using nlohmann::json;

// A screen built on the panel base, with its protected state in reach and its hooks noted.
class PanelUnderTest : public PanelCommon {
    RC_COMPONENT(PanelUnderTest, PanelCommon)

  public:
    // Neither override calls the base hook; each one does nothing but count, so a test can tell
    // zero, one and repeated calls apart.
    void OnShowAnimEnd() override { Note(showEnds); }
    void OnHideAnimEnd() override { Note(hideEnds); }

    using PanelCommon::m_BlackBG;
    using PanelCommon::m_BlockEventUI;
    using PanelCommon::m_ImgAlphas;
    using PanelCommon::m_RawImgAlphas;
    using PanelCommon::m_SecondUICanvas;
    using PanelCommon::m_TextAlphas;
    using PanelCommon::m_UICanvas;

    // Counters that live outside the panel, so a hook reaching a destroyed panel shows.
    int* showEnds = nullptr;
    int* hideEnds = nullptr;

  private:
    // Load sets the counters after the panel has been instantiated, so a hook that ran before that
    // would find null here and count nothing.
    static void Note(int* counter) {
        if (counter) ++*counter;
    }
};

// Runs a check from inside the frame's updates.
class UpdateProbe : public Component {
    RC_COMPONENT(UpdateProbe, Component)

  public:
    void Update() override {
        // The component is added first and its callback assigned afterwards, and calling an empty
        // std::function throws.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
};

// A full-screen graphic: it catches the pointer anywhere on the screen.
json FullScreen(const char* type, std::vector<float> color) {
    // Anchors in opposite corners with a zero size delta stretch the rectangle over its parent.
    // Graphics built this way overlap completely, so drawing order alone decides which one TopHit
    // finds.
    return json::array({{{"type", "RectTransform"},
                         {"anchorMin", {0, 0}},
                         {"anchorMax", {1, 1}},
                         {"sizeDelta", {0, 0}}},
                        {{"type", type}, {"m_Color", color}}});
}

// A panel asset with a text label, an image and a raw image, each authored at its own
// alpha and colour; `fields` are the panel's own settings.
json PanelAsset(json fields = json::object(), json extraChildren = json::array()) {
    // Written after the caller's fields, so the component type is the same whatever settings are
    // passed in.
    fields["type"] = "PanelUnderTest";
    json children = {
        {{"name", "Title"}, {"components", FullScreen("Text", {0.2f, 0.4f, 0.6f, 1})}},
        {{"name", "Icon"}, {"components", FullScreen("Image", {1, 0, 0, 0.5f})}},
        {{"name", "Photo"}, {"components", FullScreen("RawImage", {0, 1, 0, 0.25f})}},
    };
    // Extra children come after the three standard ones and are therefore drawn in front of them.
    // Without extras, Photo is the last child and the front-most one.
    for (const json& extra : extraChildren) children.push_back(extra);
    // json::array spells out the list because braces around a single json object may be read as
    // that object itself instead of a list of one.
    return {{"name", "Panel"}, {"components", json::array({fields})}, {"children", children}};
}

// Each test gets a new fixture, so the hook counters start at zero. Panels loaded within one test
// share them, and their counts add up.
class PanelCommonTest : public test::UiTest {
  protected:
    // The assets name the component only by the string "PanelUnderTest", so its type is touched
    // here before a prefab is read.
    PanelCommonTest() { PanelUnderTest::StaticType(); }

    // Returns null when the text does not parse into a prefab, when nothing is instantiated or
    // when the panel component is missing, so callers assert on the result before using it. With a
    // null parent the panel is not placed under another node.
    PanelUnderTest* Load(const json& asset, Node* parent = nullptr) {
        auto prefab = PrefabLoader::FromText(asset.dump(), "Panel.prefab");
        EXPECT_TRUE(prefab) << asset.dump();
        if (!prefab) return nullptr;
        Node* node = Instantiate(*prefab, parent);
        auto* panel = node ? node->GetComponent<PanelUnderTest>() : nullptr;
        if (panel) {
            panel->showEnds = &showEnds;
            panel->hideEnds = &hideEnds;
        }
        return panel;
    }

    template <class T>
    static size_t Count(const Node& node) {
        // Collects the components instead of fetching one, because GetComponent could not reveal a
        // duplicate.
        std::vector<T*> found;
        node.GetComponents(found);
        return found.size();
    }
    // Asks for the Graphic base, so one lookup serves Text, Image and RawImage. The child must
    // still be under the panel: there is no null check, and content moved to the second layer is
    // no longer found here.
    static Graphic* GraphicOf(PanelUnderTest* panel, const char* child) {
        return panel->node().Find(child)->GetComponent<Graphic>();
    }
    // The order is Title, Icon, Photo, so a panel showing its authored look gives 1, 0.5, 0.25.
    // The three values differ, which exposes a fade that restores one element with another's
    // alpha.
    static std::vector<float> Alphas(PanelUnderTest* panel) {
        return {GraphicOf(panel, "Title")->color().a, GraphicOf(panel, "Icon")->color().a,
                GraphicOf(panel, "Photo")->color().a};
    }
    // The front-most node under a screen point.
    static Node* TopHit(Vec2 screenPoint) {
        // Reads the current event system, so MakeEventSystem has to run first. The hits are taken
        // as sorted front to back, and a point over nothing gives null.
        PointerEventData data;
        data.position = screenPoint;
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(data, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.get();
    }
    static Vec2 ScreenCentre() {
        return {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
    }
    // Stacks of four displays, "A" to "D", with "D" on top.
    ViewControllerNav* MakeStack(std::vector<ViewController*>& displays) {
        // The index in `displays` equals the place in the stack: displays[0] is "A" at the bottom
        // and displays[3] is "D" at place 3.
        auto* nav = Node::Create("Nav")->AddComponent<ViewControllerNav>();
        for (const char* id : {"A", "B", "C", "D"})
            displays.push_back(nav->LoadDisplay<ViewController>(id, false, nullptr, false));
        return nav;
    }

    int showEnds = 0;
    int hideEnds = 0;
};

TEST_F(PanelCommonTest, TheAssetSetsEveryTunableAndTheRestKeepTheirDefaults) {
    // An asset without settings shows the defaults. The second panel then sets values that differ
    // from them, so a setting the loader ignored would fail its check.
    PanelUnderTest* plain = Load(PanelAsset());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->showBackground);
    EXPECT_FLOAT_EQ(plain->backgroundAlpha, 0.75f);
    EXPECT_FLOAT_EQ(plain->showAnimTime, 0.2f);
    EXPECT_FLOAT_EQ(plain->hideAnimTime, 0.4f);
    EXPECT_TRUE(plain->showDefaultFadeIn);
    EXPECT_EQ(plain->showAnimCurve, AnimationCurve::EaseInOut(0, 0, 1, 1));
    EXPECT_EQ(plain->hideAnimCurve, AnimationCurve::EaseInOut(0, 0, 1, 1));
    EXPECT_EQ(plain->layer(), 0);
    EXPECT_FALSE(plain->uiSecondLayer);

    // Two curve keys as an asset writes them; the checks below expect the result to equal
    // AnimationCurve::Linear(0, 0, 1, 1).
    const json linear = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    PanelUnderTest* tuned = Load(PanelAsset({{"showBackground", true},
                                             {"backgroundAlpha", 0.5},
                                             {"showAnimTime", 0.3},
                                             {"hideAnimTime", 0.6},
                                             {"showDefaultFadeIn", false},
                                             {"showAnimCurve", linear},
                                             {"hideAnimCurve", linear},
                                             {"uiSecondLayer", "Icon"},
                                             {"m_layer", 4}}));
    ASSERT_NE(tuned, nullptr);
    EXPECT_TRUE(tuned->showBackground);
    EXPECT_FLOAT_EQ(tuned->backgroundAlpha, 0.5f);
    EXPECT_FLOAT_EQ(tuned->showAnimTime, 0.3f);
    EXPECT_FLOAT_EQ(tuned->hideAnimTime, 0.6f);
    EXPECT_FALSE(tuned->showDefaultFadeIn);
    EXPECT_EQ(tuned->showAnimCurve, AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(tuned->hideAnimCurve, AnimationCurve::Linear(0, 0, 1, 1));
    EXPECT_EQ(tuned->layer(), 4);
    ASSERT_TRUE(tuned->uiSecondLayer);
    EXPECT_EQ(tuned->uiSecondLayer->name(), "Icon") << "the copy's own node, moved out";
    EXPECT_FALSE(tuned->uiSecondLayer->IsChildOf(tuned->node()));
}

TEST_F(PanelCommonTest, CreationGivesThePanelACanvasDrawnByTheSharedUICamera) {
    // The asset lists nothing but the panel component, so the canvas, scaler, raycaster and
    // animation tools found below were added during creation.
    PanelUnderTest* panel = Load(PanelAsset());
    ASSERT_NE(panel, nullptr);
    Canvas* canvas = panel->m_UICanvas.get();
    ASSERT_EQ(canvas, panel->GetComponent<Canvas>());
    EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera(), PanelCommon::uiCamera());
    EXPECT_EQ(panel->node().layer(), LayerMask::NameToLayer("UI"));
    auto* scaler = panel->GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->screenMatchMode(), ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(scaler->referenceResolution(), (Vec2{1080, 1920}));
    EXPECT_NE(panel->GetComponent<GraphicRaycaster>(), nullptr);
    EXPECT_EQ(panel->MZuiAnimTools.get(), panel->GetComponent<ZUIAnimTools>());
    // On the 540 x 960 screen the layout is fitted to the width: half a pixel per unit.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
}

TEST_F(PanelCommonTest, CreationTakesTheCanvasAndToolsTheAssetAlreadyHas) {
    json asset = PanelAsset();
    // Replaces the whole component list and puts the panel last, so the other components are
    // already listed ahead of it. The panel settings are gone with the old list, while the
    // children stay.
    asset["components"] = json::array({{{"type", "Canvas"}, {"m_SortingOrder", 3}},
                                       {{"type", "CanvasScaler"}},
                                       {{"type", "GraphicRaycaster"}},
                                       {{"type", "ZUIAnimTools"}},
                                       {{"type", "PanelUnderTest"}}});
    PanelUnderTest* panel = Load(asset);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Count<Canvas>(panel->node()), 1u);
    EXPECT_EQ(Count<CanvasScaler>(panel->node()), 1u);
    EXPECT_EQ(Count<GraphicRaycaster>(panel->node()), 1u);
    EXPECT_EQ(Count<ZUIAnimTools>(panel->node()), 1u);
    EXPECT_EQ(panel->MZuiAnimTools.get(), panel->GetComponent<ZUIAnimTools>());
    // The authored sorting order survives, although the asset gives the panel no layer. Render
    // mode and scale mode are not authored and come out as the panel needs them.
    EXPECT_EQ(panel->m_UICanvas->sortingOrder(), 3);
    EXPECT_EQ(panel->m_UICanvas->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(panel->GetComponent<CanvasScaler>()->uiScaleMode(), ScaleMode::ScaleWithScreenSize);
}

// One screen size in pixels and the scaler setting it should lead to.
struct MatchCase {
    int width;
    int height;
    // 0 fits the layout to the width, 1 to the height.
    float match;
};

// Brings Load and the other helpers of the panel fixture to tests that run once for each screen
// size.
class PanelCommonMatchTest : public PanelCommonTest,
                             public ::testing::WithParamInterface<MatchCase> {};

TEST_P(PanelCommonMatchTest, NarrowScreensFitTheWidthAndWideOnesTheHeight) {
    const MatchCase& c = GetParam();
    // The size is set before the panel is loaded, because the scaler gets its match value while
    // the panel is being created.
    Screen::SetSize(c.width, c.height);
    EXPECT_EQ(PanelCommon::GetScalerMatch(), c.match);
    PanelUnderTest* panel = Load(PanelAsset());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetComponent<CanvasScaler>()->matchWidthOrHeight(), c.match);
}

// The switch lies at 16:9, about 1.7778, and the ratio itself counts as wide: 1920 / 1080 reaches
// it and gives 1, while 1919 / 1080 is about 1.7769 and gives 0.
INSTANTIATE_TEST_SUITE_P(Screens, PanelCommonMatchTest,
                         ::testing::Values(MatchCase{1080, 1920, 0},  // portrait phone
                                           MatchCase{2340, 1080, 1},  // above 16:9
                                           MatchCase{1920, 1080, 1},  // exactly 16:9
                                           MatchCase{1919, 1080, 0},  // just below it
                                           MatchCase{540, 960, 0}));

TEST_F(PanelCommonTest, SharedUICamerasAreMadeOnceAndAgainWhenDestroyed) {
    Camera* ui = PanelCommon::uiCamera();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(PanelCommon::uiCamera(), ui);
    EXPECT_EQ(ui->node().name(), "UICamera");
    EXPECT_TRUE(ui->orthographic());
    // 960 and 540 are half of the 1920 and 1080 of the reference resolution, which puts the camera
    // over the middle of the layout.
    EXPECT_FLOAT_EQ(ui->orthographicSize(), 960);
    EXPECT_EQ(ui->node().position(), (Vec3{540, 960, 10}));
    EXPECT_FLOAT_EQ(ui->depth(), PanelCommon::uiCameraLayer);
    EXPECT_EQ(ui->clearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(ui->cullingMask(), LayerMask::GetMask({"UI"}));

    Camera* fx = PanelCommon::uiFXCamera();
    ASSERT_NE(fx, nullptr);
    EXPECT_NE(fx, ui);
    EXPECT_EQ(fx->node().name(), "UIFXCamera");
    EXPECT_FLOAT_EQ(fx->depth(), PanelCommon::uiFXCameraLayer);
    EXPECT_EQ(fx->cullingMask(), LayerMask::GetMask({"TransparentFX"}));

    // The shared camera has to notice that its node is gone and build a new one instead of handing
    // back the old pointer. `ui` dangles from here on and must not be used again.
    DestroyImmediate(&ui->node());
    Camera* again = PanelCommon::uiCamera();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->node().name(), "UICamera");
    EXPECT_EQ(PanelCommon::uiFXCamera(), fx) << "the effects camera is untouched";

    Camera* mine = Node::Create("Mine")->AddComponent<Camera>();
    // A camera that is handed in takes the place of the shared one, and a panel created afterwards
    // draws with it.
    PanelCommon::setUiCamera(mine);
    EXPECT_EQ(PanelCommon::uiCamera(), mine);
    EXPECT_EQ(Load(PanelAsset())->m_UICanvas->worldCamera(), mine);
}

// One set of panel settings with the timing and curve weight the fade-in should show.
struct FadeInCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    json fields;
    // Must match the show time that `fields` leads to, because the test derives its frame length
    // from it. A different value would put the checks at the wrong points of the fade.
    float showTime;
    float quarterWeight;  // the curve's weight a quarter of the way in
};

// Runs the panel fixture once for each combination of fade time and curve.
class PanelCommonFadeInTest : public PanelCommonTest,
                              public ::testing::WithParamInterface<FadeInCase> {};

TEST_P(PanelCommonFadeInTest, StartsTransparentAndReturnsToTheAuthoredAlphas) {
    const FadeInCase& c = GetParam();
    PanelUnderTest* panel = Load(PanelAsset(c.fields));
    ASSERT_NE(panel, nullptr);
    const std::vector<float> authored{1, 0.5f, 0.25f};
    EXPECT_EQ(Alphas(panel), authored) << "nothing changes before the first frame";

    // What the frame's updates see: the start step has run, the fade has not moved yet.
    std::vector<float> seenInFirstFrame;
    Node::Create("Probe")->AddComponent<UpdateProbe>()->onUpdate = [&] {
        // Update runs in each frame, and the check for empty keeps the reading of the first one.
        // The lambda holds the test's locals by reference, so frames may run only while the test
        // body is alive.
        if (seenInFirstFrame.empty()) seenInFirstFrame = Alphas(panel);
    };
    // The fade begins after the first frame, then four frames to the fade's time, each a
    // quarter of the way further.
    const double frame = c.showTime / 4;
    // With the default 0.2 s each frame lasts 0.05 s, with the slow case 0.1 s. This first frame
    // captures the alphas and sets them to zero without moving the fade.
    Frames(1, frame);
    EXPECT_EQ(seenInFirstFrame, (std::vector<float>{0, 0, 0})) << "the first frame's updates";
    EXPECT_EQ(Alphas(panel), (std::vector<float>{0, 0, 0}))
        << "the whole first frame is transparent";
    // The authored alphas are kept in one list per kind of graphic. They must be read before the
    // elements are made transparent, or the fade would have zero as its goal.
    EXPECT_EQ(panel->m_ImgAlphas, std::vector<float>{0.5f});
    EXPECT_EQ(panel->m_TextAlphas, std::vector<float>{1});
    EXPECT_EQ(panel->m_RawImgAlphas, std::vector<float>{0.25f});
    Frames(1, frame);
    // With the default curve the image has reached 0.5 * 0.15625 = 0.078125 here, with the linear
    // one 0.5 * 0.25 = 0.125.
    for (size_t i = 0; i < authored.size(); ++i)
        EXPECT_NEAR(Alphas(panel)[i], authored[i] * c.quarterWeight, 1e-5f) << i;

    // Three quarters of the way: the label is still short of 1 and the hook has not run.
    Frames(2, frame);
    EXPECT_LT(Alphas(panel)[0], 1);
    EXPECT_EQ(showEnds, 0);
    // The frame lengths add up to the fade's time, but rounding may leave the sum a hair short. So
    // the alphas are compared with a tolerance, and the hook is left unchecked until one more
    // frame has passed.
    Frames(1, frame);
    for (size_t i = 0; i < authored.size(); ++i)
        EXPECT_NEAR(Alphas(panel)[i], authored[i], 1e-5f) << "at the fade's time " << i;
    Frames(1, frame);
    EXPECT_EQ(Alphas(panel), authored) << "half-transparent elements return to half";
    EXPECT_EQ(showEnds, 1);
    EXPECT_EQ(GraphicOf(panel, "Icon")->color(), (Color{1, 0, 0, 0.5f})) << "colour kept";
    // More frames after the end change nothing and do not call the hook a second time.
    Frames(4, frame);
    EXPECT_EQ(Alphas(panel), authored);
    EXPECT_EQ(showEnds, 1);
}

// The default ease-in-out curve gives 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625 at a
// quarter of the time; the linear curve gives 0.25 itself.
INSTANTIATE_TEST_SUITE_P(
    Curves, PanelCommonFadeInTest,
    ::testing::Values(FadeInCase{"Default", json::object(), 0.2f, 0.15625f},
                      FadeInCase{
                          "LinearAndSlow",
                          {{"showAnimTime", 0.4}, {"showAnimCurve", {{0, 0, 1, 1}, {1, 1, 1, 1}}}},
                          0.4f,
                          0.25f}),
    [](const ::testing::TestParamInfo<FadeInCase>& info) { return info.param.name; });

TEST_F(PanelCommonTest, WithoutTheDefaultFadeInThePanelShowsAsAuthored) {
    PanelUnderTest* panel = Load(PanelAsset({{"showDefaultFadeIn", false}}));
    ASSERT_NE(panel, nullptr);
    // Well past the default show time of 0.2 s, so a fade that had started would have been
    // captured and reported by now.
    Frames(30);
    EXPECT_EQ(Alphas(panel), (std::vector<float>{1, 0.5f, 0.25f}));
    EXPECT_TRUE(panel->m_ImgAlphas.empty()) << "nothing captured";
    EXPECT_EQ(showEnds, 0);
}

TEST_F(PanelCommonTest, FadeOutTakesEverythingToZeroWithTheHideCurveThenCallsTheHook) {
    const json linear = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    PanelUnderTest* panel = Load(PanelAsset({{"hideAnimCurve", linear}, {"hideAnimTime", 1}}));
    ASSERT_NE(panel, nullptr);
    // Five seconds let the fade-in finish, so the fade-out starts from the authored alphas and
    // showEnds is already 1.
    Frames(20, 0.25);
    ASSERT_EQ(showEnds, 1);
    panel->PlayHideAnim();
    // The tools hold a single curve, and starting the hide replaces the one the fade-in used.
    EXPECT_EQ(panel->MZuiAnimTools->curve, AnimationCurve::Linear(0, 0, 1, 1));
    // Two frames of 0.25 s are half of the 1 s hide time, so each element stands at half its own
    // alpha: 1 to 0.5, 0.5 to 0.25 and 0.25 to 0.125.
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(GraphicOf(panel, "Title")->color().a, 0.5f) << "linear, half way";
    EXPECT_FLOAT_EQ(GraphicOf(panel, "Icon")->color().a, 0.25f);
    EXPECT_FLOAT_EQ(GraphicOf(panel, "Photo")->color().a, 0.125f);
    EXPECT_EQ(hideEnds, 0);
    // Runs to 1.25 s in total, past the end of the fade. Only alpha has dropped: the label keeps
    // its red, green and blue.
    Frames(3, 0.25);
    EXPECT_EQ(Alphas(panel), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(GraphicOf(panel, "Title")->color(), (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(hideEnds, 1);
    EXPECT_EQ(showEnds, 1);
}

TEST_F(PanelCommonTest, AFadeEndingAfterThePanelIsGoneCallsNoHook) {
    PanelUnderTest* panel = Load(PanelAsset());
    ASSERT_NE(panel, nullptr);
    Node* node = &panel->node();
    // One frame starts the fade-in. Then the panel component alone is destroyed, while its node,
    // graphics and animation tools stay.
    Frames(1);
    DestroyImmediate(panel);
    // The end action waits on the scheduler of the node, which outlives the panel.
    Frames(30);
    EXPECT_EQ(showEnds, 0);
    EXPECT_FLOAT_EQ(node->Find("Icon")->GetComponent<Image>()->color().a, 0.5f)
        << "the fade itself belongs to the tools and ran to its end";
}

TEST_F(PanelCommonTest, APanelDrawsAtItsDisplaysPlaceInTheStack) {
    MakeEventSystem();
    std::vector<ViewController*> displays;
    ViewControllerNav* nav = MakeStack(displays);
    PanelUnderTest* top = Load(PanelAsset(), &displays[3]->node());
    PanelUnderTest* below = Load(PanelAsset(), &displays[1]->node());
    ASSERT_NE(top, nullptr);
    ASSERT_NE(below, nullptr);
    // Loaded in the reverse order: hierarchy alone would draw `below` in front.
    top->SetViewController(displays[3]);
    below->SetViewController(displays[1]);
    EXPECT_EQ(top->layer(), 3);
    EXPECT_EQ(top->m_UICanvas->sortingOrder(), 3);
    EXPECT_EQ(below->layer(), 1);
    EXPECT_EQ(below->m_UICanvas->sortingOrder(), 1);
    EXPECT_TRUE(TopHit(ScreenCentre())->IsChildOf(top->node()));

    // After the removal the display is handed to the panel again, and the panel takes its layer
    // from the display's state at that call. Its canvas falls to 0, below the other panel at 1.
    nav->Remove(displays[3]);
    top->SetViewController(displays[3]);
    EXPECT_EQ(top->layer(), 0) << "a display out of the stack draws at 0";
    EXPECT_EQ(top->m_UICanvas->sortingOrder(), 0);
    EXPECT_TRUE(TopHit(ScreenCentre())->IsChildOf(below->node()));
}

TEST_F(PanelCommonTest, AControllerOutsideAnyStackLeavesTheLayerAlone) {
    PanelUnderTest* panel = Load(PanelAsset());
    ASSERT_NE(panel, nullptr);
    panel->setLayer(2);
    // This controller was never loaded by a ViewControllerNav, so it has no place to give. The
    // layer set by hand stays, unlike with a display removed from its stack, and a null controller
    // leaves it alone too.
    auto* loose = Node::Create("Loose")->AddComponent<ViewController>();
    panel->SetViewController(loose);
    EXPECT_EQ(panel->layer(), 2);
    EXPECT_EQ(panel->m_UICanvas->sortingOrder(), 2);
    panel->SetViewController(nullptr);
    EXPECT_EQ(panel->layer(), 2);
}

// Scale, anchors, size and offset are all authored away from a plain full-screen fit, so the test
// can see each of them being reset when the node moves to the second layer.
json SecondLayerChild() {
    return {{"name", "Top"},
            {"scale", {2, 2, 2}},
            {"components",
             {{{"type", "RectTransform"},
               {"anchorMin", {0.2, 0.2}},
               {"anchorMax", {0.4, 0.4}},
               {"sizeDelta", {50, 60}},
               {"anchoredPosition3D", {7, 8, 9}}},
              {{"type", "Image"}, {"m_Color", {1, 1, 1, 1}}}}}};
}

TEST_F(PanelCommonTest, TheSecondLayerDrawsAboveEveryPanelWithItsOwnCamera) {
    MakeEventSystem();
    PanelUnderTest* panel =
        Load(PanelAsset({{"uiSecondLayer", "Top"}}, json::array({SecondLayerChild()})));
    ASSERT_NE(panel, nullptr);
    // A high layer for the panel's own canvas, so that the second layer cannot come out in front
    // merely because the panel sorts low.
    panel->setLayer(50);
    Camera* camera = panel->secondLayerUICam.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->node().name(), "SecondLayerUICamera");
    EXPECT_FLOAT_EQ(camera->depth(), PanelCommon::secondUICameraLayer);
    // Together these give the drawing order: UI camera first, effects camera next, second layer
    // camera last and so on top.
    EXPECT_GT(camera->depth(), PanelCommon::uiFXCamera()->depth());
    EXPECT_GT(PanelCommon::uiFXCamera()->depth(), PanelCommon::uiCamera()->depth());
    EXPECT_EQ(camera->cullingMask(), LayerMask::GetMask({"UI"}));
    EXPECT_NE(camera, PanelCommon::uiCamera());

    Canvas* second = panel->m_SecondUICanvas.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->node().name(), "SecondLayer");
    EXPECT_EQ(second->sortingOrder(), 99);
    EXPECT_EQ(second->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(second->worldCamera(), camera);
    EXPECT_EQ(second->node().layer(), LayerMask::NameToLayer("UI"));
    EXPECT_NE(second->GetComponent<GraphicRaycaster>(), nullptr);

    Node* top = panel->uiSecondLayer.get();
    // The content was moved out of the panel and now hangs directly under the second layer's
    // canvas, stretched to fill it at scale 1.
    ASSERT_EQ(top->parent(), &second->node());
    auto* rect = top->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rect->anchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(rect->sizeDelta(), (Vec2{0, 0}));
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(top->localScale(), (Vec3{1, 1, 1}));

    // The panel's own canvas sorts at 50, yet the second layer is in front of it.
    EXPECT_EQ(TopHit(ScreenCentre()), top);
}

TEST_F(PanelCommonTest, APanelWithoutSecondLayerContentMakesNoSecondLayer) {
    PanelUnderTest* panel = Load(PanelAsset());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->secondLayerUICam);
    EXPECT_FALSE(panel->m_SecondUICanvas);
    // The search covers the scene, not just the panel's fields, so a layer that was made but not
    // stored would show up too.
    EXPECT_EQ(scene().FindNode("SecondLayer"), nullptr);
    EXPECT_EQ(scene().FindNode("SecondLayerUICamera"), nullptr);
}

TEST_F(PanelCommonTest, TheSecondLayerGoesWithTheDisplayAndThePanel) {
    std::vector<ViewController*> displays;
    MakeStack(displays);
    const json asset = PanelAsset({{"uiSecondLayer", "Top"}}, json::array({SecondLayerChild()}));
    PanelUnderTest* shown = Load(asset, &displays[3]->node());
    Node* holder = Node::Create("Holder");
    // Two panels from the same asset: `shown` is given a display below, while `loose` keeps the
    // plain parent it was loaded under.
    PanelUnderTest* loose = Load(asset, holder);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(loose, nullptr);
    shown->SetViewController(displays[3]);
    Frames(1);
    Node* camera = &shown->secondLayerUICam->node();
    Node* layer = &shown->m_SecondUICanvas->node();
    EXPECT_EQ(camera->parent(), &displays[3]->node()) << "under the display";
    EXPECT_EQ(layer->parent(), &displays[3]->node());
    EXPECT_EQ(camera->position(), (Vec3{540, 960, 10})) << "moved keeping its place";
    EXPECT_EQ(loose->secondLayerUICam->node().parent(), holder) << "no display: the parent";
    EXPECT_EQ(loose->m_SecondUICanvas->node().parent(), holder);

    // Disabling the panel hides the second layer's node. That node is no longer a child of the
    // panel, so it has to be switched explicitly.
    shown->setEnabled(false);
    EXPECT_FALSE(layer->activeSelf());
    shown->setEnabled(true);
    EXPECT_TRUE(layer->activeSelf()) << "shown again with the panel";

    // The references turn false when their node is destroyed, whereas the raw pointers would
    // dangle. The second layer lives under the display and not under the panel's node, so
    // destroying that node does not remove it by itself.
    Ref<Node> cameraRef(camera), layerRef(layer);
    Destroy(&shown->node());
    Frames(1);
    EXPECT_FALSE(cameraRef);
    EXPECT_FALSE(layerRef);
    EXPECT_TRUE(displays[3]->node().activeSelf());

    // Destroying the panel alone drops its second layer and forgets it.
    PanelUnderTest* again = Load(asset, holder);
    ASSERT_NE(again, nullptr);
    Ref<Node> againCamera(&again->secondLayerUICam->node());
    EXPECT_TRUE(againCamera->activeSelf());
    // This destroys the component and not its node, so the cleanup must come from the panel's own
    // end.
    Destroy(again);
    Frames(1);
    EXPECT_FALSE(againCamera);
    EXPECT_NE(loose->secondLayerUICam, nullptr) << "the other panel keeps its own";
}

TEST_F(PanelCommonTest, TheBackdropIsADimBlackImageBehindAllContent) {
    Node* parent = Node::Create("Parent");
    // A layer number unlike the panel's own UI layer, so the check below shows which of the two
    // the backdrop takes.
    parent->setLayer(9);
    PanelUnderTest* panel =
        Load(PanelAsset({{"showBackground", true}, {"backgroundAlpha", 0.6}}), parent);
    ASSERT_NE(panel, nullptr);
    Node* black = panel->m_BlackBG.get();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->name(), "black");
    EXPECT_EQ(black->parent(), &panel->node());
    // First among the children means drawn first, which keeps the backdrop behind the title, icon
    // and photo.
    EXPECT_EQ(black->GetSiblingIndex(), 0);
    EXPECT_EQ(black->layer(), 9) << "the layer of the panel's parent";
    EXPECT_EQ(black->localScale(), (Vec3{1, 1, 1}));
    auto* image = black->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color(), (Color{0, 0, 0, 0.6f}));
    auto* rect = black->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rect->anchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(rect->sizeDelta(), (Vec2{0, 0}));
    EXPECT_EQ(rect->anchoredPosition3D(), (Vec3{0, 0, 10}));
    EXPECT_LT(image->depth(), GraphicOf(panel, "Title")->depth()) << "drawn behind";

    // The fade-in brings the backdrop back to its own dimness, not to full black.
    Frames(20);
    EXPECT_FLOAT_EQ(image->color().a, 0.6f);

    PanelUnderTest* root = Load(PanelAsset({{"showBackground", true}}));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_BlackBG->layer(), LayerMask::NameToLayer("UI")) << "no parent";
    EXPECT_FALSE(Load(PanelAsset())->m_BlackBG) << "no backdrop unless asked for";
}

TEST_F(PanelCommonTest, OneBlockerCatchesThePointerUntilReleased) {
    MakeEventSystem();
    PanelUnderTest* panel = Load(PanelAsset({{"showDefaultFadeIn", false}}));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TopHit(ScreenCentre())->name(), "Photo");

    // The second call must find the blocker of the first and add nothing; the count of "Block"
    // children below would otherwise be 2.
    panel->BlockInteract();
    panel->BlockInteract();
    Text* block = panel->m_BlockEventUI.get();
    ASSERT_NE(block, nullptr);
    int blocks = 0;
    for (const auto& child : panel->node().children()) blocks += child->name() == "Block";
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(&block->node(), panel->node().children().back().get()) << "the last child";
    // The blocker is a Text without characters: it shows nothing but still catches the pointer
    // over its rectangle.
    EXPECT_TRUE(block->text().empty());
    EXPECT_EQ(block->rectTransform().anchorMax(), (Vec2{1, 1}));
    EXPECT_EQ(TopHit(ScreenCentre()), &block->node());
    EXPECT_EQ(TopHit({1, 1}), &block->node()) << "over the whole panel";

    // The released blocker is looked for after a frame, by which time its node has been removed
    // and the photo is in front again.
    panel->ReleaseBlock();
    Frames(1);
    EXPECT_EQ(panel->node().Find("Block"), nullptr);
    EXPECT_EQ(TopHit(ScreenCentre())->name(), "Photo");

    panel->BlockInteract();
    ASSERT_NE(panel->m_BlockEventUI.get(), nullptr) << "a new blocker after a release";
    // Released and asked for again within one frame: the new blocker outlives the old.
    panel->ReleaseBlock();
    panel->BlockInteract();
    // Lets the removal of the old blocker take effect; it must not take the new one, or the stored
    // reference to it, along.
    Frames(1);
    ASSERT_NE(panel->m_BlockEventUI.get(), nullptr);
    EXPECT_EQ(TopHit(ScreenCentre()), &panel->m_BlockEventUI->node());
}

}  // namespace
}  // namespace rc
