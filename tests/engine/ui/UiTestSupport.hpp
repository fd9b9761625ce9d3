#pragma once

#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RectTransformUtility.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "engine/window/Screen.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// A scene with a screen of known size and clean input (the engine's own), and builders for
// UI trees.
class UiTest : public EngineTest {
  protected:
    // A root canvas with a raycaster; overlay unless a camera is given.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, Camera* camera = nullptr) {
        Node* n = Node::Create(name);
        auto* canvas = n->AddComponent<Canvas>();
        if (camera) {
            canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
            canvas->setWorldCamera(camera);
        }
        canvas->setSortingOrder(sortingOrder);
        n->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    // The canvas set up the way the game's panels set theirs up: scale with screen size
    // over a reference resolution, matching width or height.
    static void ScaleLikePanels(Canvas& canvas, Vec2 reference, float match) {
        auto* scaler = canvas.node().AddComponent<CanvasScaler>();
        scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->setScreenMatchMode(ScreenMatchMode::MatchWidthOrHeight);
        scaler->setReferenceResolution(reference);
        scaler->setMatchWidthOrHeight(match);
    }

    // An image under `parent` with anchors, pivot, size and anchored position.
    static Image* MakeImage(Node* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                            Vec2 pivot, Vec2 sizeDelta, Vec2 position) {
        Node* n = Node::Create(name, parent);
        auto* image = n->AddComponent<Image>();
        auto* rt = n->GetComponent<RectTransform>();
        rt->setAnchorMin(anchorMin);
        rt->setAnchorMax(anchorMax);
        rt->setPivot(pivot);
        rt->setSizeDelta(sizeDelta);
        rt->setAnchoredPosition(position);
        return image;
    }
    // A centred image of `size` at `position` from its parent's centre.
    static Image* MakeBox(Node* parent, const std::string& name, Vec2 size, Vec2 position = {}) {
        return MakeImage(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    }

    // The UI camera the game's panels share for a 1080 x 1920 layout.
    static Camera* MakeUiCamera(float depth = 5) {
        Node* n = Node::Create("UICamera");
        auto* camera = n->AddComponent<Camera>();
        camera->setOrthographic(true);
        camera->setOrthographicSize(960);
        camera->setDepth(depth);
        camera->setClearFlags(CameraClearFlags::Depth);
        n->setPosition({540, 960, 10});
        return camera;
    }

    static EventSystem* MakeEventSystem() {
        Node* n = Node::Create("EventSystem");
        auto* system = n->AddComponent<EventSystem>();
        n->AddComponent<StandaloneInputModule>();
        return system;
    }

    // The screen rectangle of a UI rectangle drawn by `camera` (null: overlay).
    static Rect ScreenRect(const RectTransform& rt, const Camera* camera) {
        const auto corners = RectTransformUtility::GetWorldCorners(rt);
        const Vec2 lo = RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
        const Vec2 hi = RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    // One frame with the given input fed at its start (the window's input system does the
    // same in the game).
    template <class F>
    void Frame(F&& feed) {
        Input::BeginFrame();
        feed();
        clock().Advance(1.0 / 60);
        engine().Tick();
    }
    // A mouse frame: moves to `position`, and presses (1) or releases (0) the left button.
    void MouseFrame(Vec2 position, int pressed = -1) {
        Frame([&] {
            Input::FeedMouseMove(position);
            if (pressed == 1) Input::FeedMouseButton(0, true);
            if (pressed == 0) Input::FeedMouseButton(0, false);
        });
    }
    // Frames without new input.
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i) Frame([] {});
    }
    // Press and release at one point, a frame each.
    void Click(Vec2 position) {
        MouseFrame(position, 1);
        MouseFrame(position, 0);
    }

    // Names of the nodes hit at a screen point, front-most first.
    static std::vector<std::string> HitNames(Vec2 point) {
        EventSystem* system = EventSystem::current();
        std::vector<std::string> names;
        if (!system) return names;
        PointerEventData data;
        data.position = point;
        std::vector<RaycastResult> results;
        system->RaycastAll(data, results);
        for (const auto& r : results) names.push_back(r.gameObject ? r.gameObject->name() : "?");
        return names;
    }
};

}  // namespace rc::test
