/*
 * Plays image sequences on a SplashPanel frame by frame and checks when each image shows, hides
 * and gives way to the next, and how its alpha, size and scale change meanwhile. The timing test
 * goes through Run, which turns the panel's log lines and its end callback into one list of time
 * marks. The other tests set the panel up by hand, from a detached template, or through its
 * reflected field. In the tests that play a sequence, launchImages must be filled before Init,
 * which starts it and takes the callback for its end.
 */
#include "game/Shell/SplashPanel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "framework/Utils/DevelopmentLog.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Frames of 1/16 s are exact in binary, so each due time falls within one known frame.
constexpr double kFrame = 1.0 / 16.0;

class SplashPanelTest : public test::EngineTest {
  protected:
    // The real time of every "显示Image" / "隐藏Image" line and of the end, in order.
    struct Mark {
        std::string what;
        double at;
    };
    // The sprites are null, as only the timing counts here. The frames asked for have to outlast
    // the whole sequence, because the end callback writes into a vector local to this call.
    std::vector<Mark> Run(std::vector<float> showTimes, int frames) {
        test::DevelopmentLog dev(true);
        LogCapture log;
        auto* panel = Node::Create("LaunchPanel")->AddComponent<SplashPanel>();
        for (float t : showTimes) panel->launchImages.push_back({nullptr, t});
        std::vector<Mark> marks;
        panel->Init([&] { marks.push_back({"end", Time::realtimeSinceStartupAsDouble()}); });
        // Counts the log records already looked at, so each line gives one mark. It starts at 0
        // and so also picks up lines logged by Init itself, stamped after the first frame.
        size_t seen = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1, kFrame);
            // The end callback has already added its mark while the frame ran, so a hide line
            // logged in that same frame would land after it. The 0.2 s fade between the two keeps
            // them in separate frames.
            for (; seen < log.records().size(); ++seen) {
                const std::string& m = log.records()[seen].message;
                if (m.rfind("显示Image:", 0) == 0)
                    marks.push_back({"show", Time::realtimeSinceStartupAsDouble()});
                if (m.rfind("隐藏Image:", 0) == 0)
                    marks.push_back({"hide", Time::realtimeSinceStartupAsDouble()});
            }
        }
        return marks;
    }
};

// With nothing to show, Init calls the callback before it returns. The ten frames then prove that
// it is not called a second time.
TEST_F(SplashPanelTest, WithoutImagesTheEndComesAtOnce) {
    int ended = 0;
    auto* panel = Node::Create("LaunchPanel")->AddComponent<SplashPanel>();
    panel->Init([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    Frames(10);
    EXPECT_EQ(ended, 1);
}

TEST_F(SplashPanelTest, ImagesShowFadeAndFollowEachOtherInRealTime) {
    Time::setTimeScale(0);  // time scaling does not stretch the sequence
    const std::vector<Mark> marks = Run({1.5f, 2.0f}, 80);
    // Set back before the first ASSERT, which would otherwise leave the test with time still
    // stopped.
    Time::setTimeScale(1);
    ASSERT_EQ(marks.size(), 5u);
    const std::vector<std::string> order = {"show", "hide", "show", "hide", "end"};
    for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].what, order[i]) << i;
    // Fully shown for its time, a 0.2 s fade, then the next image; each measured from the
    // frame its image began on, and each within one frame of its due time.
    struct Due {
        size_t mark, from;
        double after;
    };
    // The second image is measured from its own start, mark 2, so the lateness of the first does
    // not add up. For example 1.7 s is 27.2 frames, so the second show falls on the 28th frame, at
    // 1.75 s, inside the limit of 1.7625 s.
    for (const Due& d : {Due{1, 0, 1.5}, Due{2, 0, 1.7}, Due{3, 2, 2.0}, Due{4, 2, 2.2}}) {
        const double elapsed = marks[d.mark].at - marks[d.from].at;
        // 1.5 s is exactly 24 frames, so the elapsed time may equal the due time; the small margin
        // lets that pass the strict comparison.
        EXPECT_GT(elapsed, d.after - 1e-6) << marks[d.mark].what << " " << d.mark;
        EXPECT_LE(elapsed, d.after + kFrame) << marks[d.mark].what << " " << d.mark;
    }
    // 1.5 + 0.2 + 2.0 + 0.2 makes 3.9 s, and either image may end up to one frame late. Here 1.75
    // + 2.25 gives 4.0 s, within the 0.125 s allowed.
    EXPECT_NEAR(marks[4].at - marks[0].at, 3.9, 2 * kFrame) << "the level about 3.9 s later";
}

TEST_F(SplashPanelTest, TheImageStartsTransparentFadesInAtNativeSizeAndZoomsOnFromWhereItWas) {
    auto tmpl = Node::CreateDetached("LaunchPanel");
    Node* logo = Node::Create("Logo", tmpl.get());
    logo->AddComponent<Image>()->setColor({1, 1, 1, 1});
    auto* p = tmpl->AddComponent<SplashPanel>();
    p->splashImg = logo->GetComponent<Image>();
    // The two sprites differ in both width and height, so the size alone tells which one is
    // applied.
    auto wide = std::make_shared<Sprite>(std::make_shared<Texture>(300, 100));
    auto tall = std::make_shared<Sprite>(std::make_shared<Texture>(100, 200));
    p->launchImages = {{wide, 1.0f}, {tall, 1.0f}};
    SplashPanel* panel = Instantiate(*tmpl)->GetComponent<SplashPanel>();
    Image* image = panel->splashImg.get();
    panel->Init([] {});
    Frames(1, kFrame);
    EXPECT_LT(image->color().a, 0.5f) << "transparent on its first frame, fading in";
    EXPECT_EQ(image->sprite(), wide);
    EXPECT_EQ(image->rectTransform().sizeDelta(), (Vec2{300, 100})) << "native size";
    // Four frames after the first make 0.25 s, just past the 0.2 s fade-in.
    Frames(4, kFrame);
    EXPECT_FLOAT_EQ(image->color().a, 1) << "fully shown after 0.2 s";
    const float early = image->node().localScale().x;
    // With the four before, sixteen frames have passed since the first, which is exactly 1 s: the
    // zoom is done and the fade-out has not yet lowered the alpha.
    Frames(12, kFrame);  // the end of the 1 s show time
    EXPECT_NEAR(image->node().localScale().x, 1.2f, 0.02f) << "zoomed to 1.2 over its show time";
    EXPECT_GT(image->node().localScale().x, early);
    EXPECT_FLOAT_EQ(image->color().a, 1);
    // 0.125 s into the 0.2 s fade, so the alpha is between its two ends. Two more frames reach
    // 0.25 s and the second image is on.
    Frames(2, kFrame);
    EXPECT_LT(image->color().a, 1) << "fading out";
    Frames(2, kFrame);
    EXPECT_EQ(image->sprite(), tall);
    EXPECT_EQ(image->rectTransform().sizeDelta(), (Vec2{100, 200}));
    EXPECT_NEAR(image->node().localScale().x, 1.2f, 0.02f)
        << "the next image starts at the scale the zoom left";
}

TEST_F(SplashPanelTest, WithoutAnAssignedImageTheFirstImageBelowIsUsedAsItIs) {
    Node* root = Node::Create("LaunchPanel");
    Node* child = Node::Create("Picture", root);
    // An alpha of 0.7 is neither hidden nor fully shown, so any change made to the image would be
    // seen. Init is not called here.
    child->AddComponent<Image>()->setColor({1, 1, 1, 0.7f});
    auto* panel = root->AddComponent<SplashPanel>();
    Frames(1);
    ASSERT_EQ(panel->splashImg.get(), child->GetComponent<Image>());
    EXPECT_FLOAT_EQ(panel->splashImg->color().a, 0.7f);
}

TEST_F(SplashPanelTest, ImagesLoadFromATemplateField) {
    auto tmpl = Node::CreateDetached("LaunchPanel");
    auto* panel = tmpl->AddComponent<SplashPanel>();
    const FieldInfo* field = SplashPanel::StaticType().FindField("launchImages");
    ASSERT_NE(field, nullptr);
    // The resolver answers null to every reference, which is enough because the only sprite in the
    // data is null.
    LoadContext ctx(tmpl.get(), [](std::string_view, std::type_index) { return nullptr; });
    field->read(*panel, nlohmann::json::parse(R"([{"sprite": null, "showTime": 1.5}, {}])"), ctx);
    ASSERT_EQ(panel->launchImages.size(), 2u);
    EXPECT_FLOAT_EQ(panel->launchImages[0].showTime, 1.5f);
    EXPECT_EQ(panel->launchImages[0].sprite, nullptr);
    EXPECT_FLOAT_EQ(panel->launchImages[1].showTime, 0);
    // An entry that is not an object is refused with an exception, while an empty object is
    // accepted and keeps a show time of 0.
    EXPECT_THROW(field->read(*panel, nlohmann::json::parse(R"([3])"), ctx), std::exception);
}

}  // namespace
}  // namespace rc
