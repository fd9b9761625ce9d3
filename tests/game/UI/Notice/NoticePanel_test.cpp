/*
 * Exercises the notice box on a bare engine, without booting the game: its buttons, messages,
 * callbacks, animations, sounds and the short forms of its data. The fixture registers the game
 * types, points the preferences at a temporary directory and builds a panel in code. Tests hand a
 * NoticePanelData to Init, call the click methods directly and step frames, 60 to the second,
 * while callbacks note their names in one list whose content and order are then compared. The
 * preferences path and the localization instance are shared by the whole process, so they are set
 * up before and put back after each test.
 */
#include "game/UI/Notice/NoticePanel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Localization/Localization.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Compared with the clip paths that Sounds() returns, so it has to be written as a resource path.
constexpr const char* kDisappear = "Shared/UI/Sound/ui_scale_disappear";

class NoticePanelTest : public test::EngineTest {
  protected:
    // The order matters. The store path is set before the localization is reset, so an instance
    // made later reads its language from the temporary store, and the audio system is in place
    // before a panel exists that can play sounds. The box is found by name even though it is
    // already switched off by then.
    NoticePanelTest() {
        RegisterGameTypes();
        PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
        Localization::ResetInstance();
        engine().AddSystem(&audio);
        panel = Build();
        box_ = panel->node().Find("Box");
    }
    // Built as the panel template is, so the references are set before creation; like the
    // shipped template it turns the default fade-in off unless `askForFadeIn`.
    static NoticePanel* Build(bool showBackground = false, bool askForFadeIn = false) {
        // The template stays detached while it is wired, and what is returned is the instantiated
        // copy. `tmpl` is released on return, so the references in the copy must point at the
        // copy's own nodes, and tests look nodes up from the returned panel.
        auto tmpl = Node::CreateDetached("NoticePanel");
        Node* box = Node::Create("Box", tmpl.get());
        Node* bar = Node::Create("TitleBar", box);
        Node* title = Node::Create("Title", bar);
        Node* content = Node::Create("Content", box);
        Node* left = Node::Create("BtnCancel", box);
        Node* right = Node::Create("BtnConfirm", box);
        auto* p = tmpl->AddComponent<NoticePanel>();
        // Sets the widget parent through the reflected field reader, as loading a stored panel
        // would: "Box" is resolved as a node name below `tmpl`. The lambda answers requests for
        // assets with null, which is enough because this field refers to a node.
        const LoadContext ctx(tmpl.get(),
                              [](std::string_view, std::type_index) { return nullptr; });
        NoticePanel::StaticType().FindField("m_WidgetsParent")->read(*p, "Box", ctx);
        p->titleText = title->AddComponent<Text>();
        p->contentText = content->AddComponent<Text>();
        p->btnLeftText = Node::Create("Label", left)->AddComponent<Text>();
        p->btnRightText = Node::Create("Label", right)->AddComponent<Text>();
        p->leftBtnGo = left;
        p->rightBtnGo = right;
        p->showBackground = showBackground;
        p->showDefaultFadeIn = askForFadeIn;
        // Straight curves from 0 to 1 make the scale proportional to elapsed time, so the tests
        // can work out how large the box is at a given frame.
        p->largenCurve = AnimationCurve::Linear(0, 0, 1, 1);
        p->smallenCurve = AnimationCurve::Linear(0, 0, 1, 1);
        return Instantiate(*tmpl)->GetComponent<NoticePanel>();
    }
    // The audio system is a member of this class and would be destroyed before the base's engine,
    // so it is taken out of the engine and the engine is torn down while it still exists. The
    // store path is moved away here too, since `dir` and its directory go once this body has
    // ended.
    ~NoticePanelTest() override {
        engine().RemoveSystem(&audio);
        engine_.reset();
        PlayerPrefs::SetStorePath("");
        Localization::ResetInstance();
    }
    // The interface sounds started so far, by clip name.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> names;
        // Reads the controller's active list, so a sound that has been taken off that list is no
        // longer reported. Without a controller the result is empty, and entries lacking a source
        // or a clip are skipped.
        if (AudioController* c = AudioController::instance())
            for (const auto& s : c->activeList)
                if (s && s->clip()) names.push_back(s->clip()->path());
        return names;
    }
    bool Playing(const std::string& clip) const {
        const auto names = Sounds();
        return std::find(names.begin(), names.end(), clip) != names.end();
    }
    float BoxScale() const { return box_->localScale().x; }
    static std::string Label(const Ref<Text>& t) { return t ? t->text() : "?"; }

    test::TempDir dir;
    AudioSystem audio;
    NoticePanel* panel = nullptr;
    Node* box_ = nullptr;
    std::vector<std::string> calls;
    // The returned action keeps its own copy of the word but refers to the fixture through `this`,
    // so it may be run only while the test is alive.
    NoticePanelData::Action Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(NoticePanelTest, TheBoxStartsHidden) {
    ASSERT_NE(box_, nullptr);
    // Build leaves the box switched on, so its being hidden here is the panel's own work at
    // creation.
    EXPECT_FALSE(box_->activeSelf());
    EXPECT_FALSE(panel->isShowingNotice());
}

TEST_F(NoticePanelTest, ANoticeShowsItsTextsAndOnlyTheButtonsItHasLabelsFor) {
    // The label for the right, confirming button comes before the left one. Here the left label is
    // empty, and that alone hides the left button although a cancel callback is given.
    panel->Init(NoticePanelData("T", "C", "Yes", "", Note("yes"), Note("no")));
    EXPECT_TRUE(box_->activeSelf());
    EXPECT_TRUE(panel->isShowingNotice());
    EXPECT_EQ(Label(panel->titleText), "T");
    EXPECT_EQ(Label(panel->contentText), "C");
    EXPECT_EQ(Label(panel->btnRightText), "Yes");
    EXPECT_TRUE(panel->rightBtnGo->activeSelf());
    EXPECT_FALSE(panel->leftBtnGo->activeSelf());
    panel->Init(NoticePanelData("T", "C", "Yes", "No", Note("yes"), Note("no")));
    EXPECT_TRUE(panel->leftBtnGo->activeSelf());
    EXPECT_EQ(Label(panel->btnLeftText), "No");
}

TEST_F(NoticePanelTest, ButtonsCloseFirstUnlessTheNoticeKeepsItselfOpen) {
    panel->Init(NoticePanelData("T", "C", "Yes", "No", Note("yes"), Note("no")));
    panel->OnClickConfirm();
    // The showing flag drops at the click, but the box stays active until its pop-out has run,
    // hence the half second of frames before it is checked.
    EXPECT_FALSE(panel->isShowingNotice());
    Frames(30);
    EXPECT_FALSE(box_->activeSelf()) << "gone at the end of the pop-out";
    // The last argument is `selfClose`. With false the click still runs its callback, and closing
    // is left to the caller.
    panel->Init(NoticePanelData("T", "C", "Yes", "No", Note("yes"), Note("no"), false));
    panel->OnClickCancel();
    EXPECT_TRUE(box_->activeSelf()) << "selfClose false: the callback runs, the panel stays";
    EXPECT_TRUE(panel->isShowingNotice());
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(NoticePanelTest, AMessageIsShownOnceAndHiddenWithItsCancelAction) {
    panel->HideMsg();
    EXPECT_TRUE(calls.empty()) << "no message shown: not even the cancel callback";
    NoticePanelData msg("first", true);
    // The message form takes no callbacks, so the cancel action is set on the field.
    msg.onCancel = Note("cancel");
    panel->Init(msg);
    EXPECT_TRUE(panel->isShowingMsg());
    EXPECT_TRUE(box_->activeSelf());
    EXPECT_FALSE(panel->leftBtnGo->activeSelf());
    EXPECT_FALSE(panel->rightBtnGo->activeSelf());
    panel->Init(NoticePanelData("second", true));
    EXPECT_EQ(Label(panel->contentText), "second") << "a second message only replaces the texts";
    EXPECT_TRUE(panel->isShowingMsg());
    // Init replaced the whole data, and the second message carries no cancel action. Hiding it
    // therefore notes nothing, though the first message had one.
    panel->HideMsg();
    EXPECT_FALSE(panel->isShowingMsg());
    Frames(30);
    EXPECT_FALSE(box_->activeSelf());
    EXPECT_TRUE(calls.empty()) << "the second message replaced the callbacks";
}

TEST_F(NoticePanelTest, AddedCallbacksRunAfterTheOldOnes) {
    panel->Init(NoticePanelData("T", "C", "Yes", "No", Note("yes"), Note("no")));
    panel->AddOnClickCallBack(Note("yes2"), Note("no2"));
    panel->OnClickConfirm();
    // The confirm click has already closed the notice, yet Close() still runs the cancel pair.
    // That lets one test see the order of both chains.
    panel->Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"yes", "yes2", "no", "no2"}));
}

TEST_F(NoticePanelTest, AConfirmActionMayShowTheNextNotice) {
    panel->Init(NoticePanelData(
        "T", "C", "Next", "",
        [this] {
            // Init replaces the data holding the action that is running at this moment. The line
            // after it still uses the captured `this`, so the panel has to keep the running action
            // alive until it returns. The panel must also close before calling the action, or the
            // closing would take down the notice shown here.
            panel->Init(NoticePanelData("T2", "C2", "OK", "", Note("second"), nullptr));
            calls.push_back("first");
        },
        nullptr));
    panel->OnClickConfirm();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(panel->isShowingNotice());
    EXPECT_EQ(Label(panel->titleText), "T2");
    panel->OnClickConfirm();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NoticePanelTest, TheNoticeIsAPanelDrawnOverEveryCameraAndWaitsToBeAsked) {
    // Build adds neither a canvas nor animation tools, so both must come with the component
    // itself.
    auto* canvas = panel->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceOverlay);
    EXPECT_NE(panel->MZuiAnimTools.get(), nullptr);
    Frames(30);
    EXPECT_FALSE(box_->activeSelf()) << "no pop-in of its own when it starts";

    NoticePanel* popping = Build(false, true);
    // One frame is enough to start the component and its default fade-in. Init was not called, so
    // the box is visible while no notice counts as showing.
    Frames(1);
    EXPECT_TRUE(popping->node().Find("Box")->activeSelf())
        << "an asset that asks for the default fade-in pops the box in at start";
    EXPECT_FALSE(popping->isShowingNotice());
}

TEST_F(NoticePanelTest, TheShippedTemplateDoesNotPopInByItself) {
    Resources::SetRoot({});
    auto prefab = Resources::Load<Prefab>("Scene/Common/UI/NoticePanel");
    ASSERT_TRUE(prefab);
    Node* shipped = Instantiate(*prefab);
    ASSERT_TRUE(shipped);
    auto* notice = shipped->GetComponent<NoticePanel>();
    ASSERT_TRUE(notice);
    // Build sets this flag itself; here it is read from the stored asset, so a change to the
    // template shows up in this test.
    EXPECT_FALSE(notice->showDefaultFadeIn);
    Frames(30);
    EXPECT_FALSE(shipped->Find("Box")->activeSelf());
}

TEST_F(NoticePanelTest, TheBackdropShowsAndHidesWithTheNoticeButNotWithAMessage) {
    NoticePanel* dimmed = Build(true);
    // Build makes no node of this name. The panel creates it when `showBackground` is set, and
    // hides it until a notice is shown.
    Node* black = dimmed->node().Find("black");
    ASSERT_NE(black, nullptr);
    EXPECT_FALSE(black->activeSelf()) << "hidden at creation";
    // Both callbacks are null, and the click below must close the notice all the same.
    dimmed->Init(NoticePanelData("T", "C", "Yes", "", nullptr, nullptr));
    EXPECT_TRUE(black->activeSelf());
    dimmed->OnClickConfirm();
    Frames(30);
    EXPECT_FALSE(black->activeSelf());
    dimmed->Init(NoticePanelData("status", true));
    EXPECT_TRUE(dimmed->node().Find("Box")->activeSelf());
    EXPECT_FALSE(black->activeSelf()) << "a message has no backdrop";
}

TEST_F(NoticePanelTest, ANoticePopsInAndOutWithItsSounds) {
    EXPECT_EQ(BoxScale(), 0);
    panel->Init(NoticePanelData("T", "C", "Yes", "", nullptr, nullptr));
    // Checked without stepping a frame: the opening sound starts inside Init, and it is the only
    // one.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Shared/UI/Sound/ui_scale"}));
    Frames(6);  // 0.1 s of the 0.2 s pop-in
    EXPECT_GT(BoxScale(), 0.2f);
    EXPECT_LT(BoxScale(), 0.8f);
    // Now 18 frames, 0.3 s, have passed, which is beyond the 0.2 s pop-in, so the scale must have
    // settled at exactly 1.
    Frames(12);
    EXPECT_FLOAT_EQ(BoxScale(), 1);

    panel->OnClickConfirm();
    Frames(10);  // 0.17 s
    EXPECT_FALSE(Playing(kDisappear)) << "the disappear sound waits 0.18 s";
    EXPECT_TRUE(box_->activeSelf());
    // Twelve frames after the click make 0.2 s, just past the 0.18 s delay. The check two lines
    // up, at ten frames, is the other side of that limit.
    Frames(2);
    EXPECT_TRUE(Playing(kDisappear));
    Frames(20);
    EXPECT_FLOAT_EQ(BoxScale(), 0);
    EXPECT_FALSE(box_->activeSelf());
}

TEST_F(NoticePanelTest, ANewNoticeDuringThePopOutStaysUpAndTheDisappearSoundStillPlays) {
    panel->Init(NoticePanelData("T", "C", "Yes", "", nullptr, nullptr));
    Frames(20);
    panel->OnClickConfirm();
    Frames(3);
    // Init comes 0.05 s into the pop-out, before its sound is due. Nine more frames reach 0.2 s
    // after the click, so the sound's delay has to run independently of the interrupted animation.
    panel->Init(NoticePanelData("T2", "C2", "Yes", "", nullptr, nullptr));
    Frames(9);
    EXPECT_TRUE(Playing(kDisappear)) << "the cut-short pop-out still sounds on time";
    // Far longer than the rest of the old pop-out, so a leftover step that switches the box off
    // would have shown itself by now.
    Frames(40);
    EXPECT_TRUE(box_->activeSelf()) << "the earlier pop-out does not switch the new notice off";
    EXPECT_FLOAT_EQ(BoxScale(), 1);
}

TEST_F(NoticePanelTest, AMessageShownWhileANoticeGoesStaysUp) {
    panel->Init(NoticePanelData("T", "C", "Yes", "", nullptr, nullptr));
    Frames(20);
    panel->OnClickConfirm();
    Frames(3);
    panel->Init(NoticePanelData("loading", true));
    // No frame has passed since Init, so the scale must be set directly and the running pop-out
    // ended, or the box would go on shrinking.
    EXPECT_FLOAT_EQ(BoxScale(), 1) << "a message appears at full size at once";
    Frames(40);
    EXPECT_TRUE(box_->activeSelf());
    EXPECT_TRUE(panel->isShowingMsg());
    // The title's parent is the title bar, so the whole bar is hidden and not just its text.
    EXPECT_FALSE(panel->titleText->node().parent()->activeSelf()) << "a message has no title";
}

TEST_F(NoticePanelTest, ShortFormsTakeTheLocalizedTitleAndButton) {
    // The expected words are read from the tables, so the test holds in whatever language is
    // current.
    const std::string news = Localization::instance().GetValue("news");
    const std::string confirm = Localization::instance().GetValue("confirm");
    NoticePanelData one("body", Note("ok"));
    EXPECT_EQ(one.title, news);
    EXPECT_EQ(one.btnRightTxt, confirm);
    EXPECT_TRUE(one.btnLeftTxt.empty());
    EXPECT_FALSE(one.onCancel);
    EXPECT_TRUE(one.selfClose);
    EXPECT_FALSE(one.onlyMsg);
    // The type of the second argument picks the form: a bool makes a message without buttons, an
    // action makes a notice with a confirm button.
    NoticePanelData msg("body", true);
    EXPECT_TRUE(msg.onlyMsg);
    EXPECT_EQ(msg.title, news);
    NoticePanelData button("T", "C", "Go", Note("go"));
    EXPECT_EQ(button.btnRightTxt, "Go");
    EXPECT_TRUE(button.btnLeftTxt.empty());
    // With seven arguments the second content comes third and pushes the button labels back one
    // place; the right label still precedes the left.
    NoticePanelData full("T", "C", "second", "Yes", "No", nullptr, nullptr);
    EXPECT_EQ(full.secondContent, "second");
    EXPECT_EQ(full.btnLeftTxt, "No");
}

}  // namespace
}  // namespace rc
