#pragma once

#include <string>
#include <vector>

#include "engine/ui/UiTestSupport.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/PanelCommon.hpp"

namespace rc::test {

// Everything a pad reported, in order.
struct PadCalls {
    std::vector<Vec2> moves;
    std::vector<Vec2> stays;
    std::vector<Vec2> stops;

    void Bind(JoyPad& pad) {
        pad.onMove = [this](Vec2 v) { moves.push_back(v); };
        pad.onStay = [this](Vec2 v) { stays.push_back(v); };
        pad.onStop = [this](Vec2 v) { stops.push_back(v); };
    }
    void Clear() {
        moves.clear();
        stays.clear();
        stops.clear();
    }
};

// A pad on a canvas drawn by the shared UI camera and scaled like the game's panels, on the
// 540 x 960 headless screen: one screen pixel is two canvas units and two UI-camera units.
class JoyPadTest : public UiTest {
  protected:
    // Pixels to UI-camera (and canvas) units on the headless screen.
    static constexpr float kUnitsPerPixel = 2;

    JoyPadTest() {
        JoyPad::StaticType();
        JoyPadEvent::StaticType();
        MakeEventSystem();
        canvas = MakeCanvas("Canvas", 0, PanelCommon::uiCamera());
        ScaleLikePanels(*canvas, {PanelCommon::defaultUIWidth, PanelCommon::defaultUIHeight},
                        PanelCommon::GetScalerMatch());
    }

    // A pad laid out like the game's: the view near the bottom of the screen with the knob
    // in it, neither catching the pointer. `padCatchesPointer` gives the pad's own object a
    // graphic, as event mode needs: it then covers `padRect` canvas units at the view.
    JoyPad* MakePad(bool stayStopMode, bool relativeMode, bool padCatchesPointer = false,
                    Vec2 padRect = {400, 400}) {
        Node* root = nullptr;
        if (padCatchesPointer) {
            root = &MakeImage(&canvas->node(), "JoyPad", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f},
                              padRect, {0, 420})
                        ->node();
        } else {
            root = Node::Create("JoyPad", &canvas->node());
            auto* rt = root->AddComponent<RectTransform>();
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({1, 1});
            rt->setSizeDelta({0, 0});
        }
        Image* view = padCatchesPointer ? MakeBox(root, "View", {300, 300})
                                        : MakeImage(root, "View", {0.5f, 0}, {0.5f, 0},
                                                    {0.5f, 0.5f}, {300, 300}, {0, 420});
        view->setRaycastTarget(false);
        Image* ball = MakeBox(&view->node(), "Ball", {100, 100});
        ball->setRaycastTarget(false);

        auto* pad = root->AddComponent<JoyPad>();
        pad->joinPadView = &view->node();
        pad->ball = ball;
        pad->stayStopMode = stayStopMode;
        pad->relativeMode = relativeMode;
        root->AddComponent<JoyPadEvent>()->joyPad = pad;
        calls.Bind(*pad);
        return pad;
    }

    // A plain graphic that catches the pointer, like a button: `size` canvas units with its
    // centre at screen pixel `centre`.
    Image* MakeButton(const std::string& name, Vec2 centre, Vec2 size) {
        return MakeImage(&canvas->node(), name, {0, 0}, {0, 0}, {0.5f, 0.5f}, size,
                         centre * kUnitsPerPixel);
    }

    // One frame of `dt` seconds with the given input fed at its start.
    template <class F>
    void FrameFor(double dt, F&& feed) {
        Input::BeginFrame();
        feed();
        clock().Advance(dt);
        engine().Tick();
    }
    void TouchFrame(int finger, Vec2 position, TouchPhase phase) {
        Frame([&] { Input::FeedTouch(finger, position, phase); });
    }

    static Vec2 Knob(const JoyPad& pad) {
        const Vec3 p = pad.ball->node().localPosition();
        return {p.x, p.y};
    }
    static bool ViewShown(const JoyPad& pad) { return pad.joinPadView->activeSelf(); }

    Canvas* canvas = nullptr;
    PadCalls calls;
};

}  // namespace rc::test
