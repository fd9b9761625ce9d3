/*
 * Checks that a NumShowAudioPlay, used through IPlayLoopAudio, stores the clip it is given, while
 * starting and stopping the loop leaves the AudioController with no active entry and no child
 * node.
 */
#include "framework/Audio/NumShowAudioPlay.hpp"

#include <gtest/gtest.h>

#include "framework/Audio/AudioController.hpp"
#include "tests/framework/Audio/AudioStoreTest.hpp"

namespace rc::test {
namespace {

using NumShowAudioPlayTest = AudioStoreTest;

TEST_F(NumShowAudioPlayTest, KeepsItsClipAndCountsInSilence) {
    AudioController& audio = *AudioController::instance();
    NumShowAudioPlay player;
    IPlayLoopAudio& loop = player;
    EXPECT_EQ(loop.toPlayAudio(), nullptr);
    auto clip = Clip(1);
    loop.setToPlayAudio(clip);
    EXPECT_EQ(loop.toPlayAudio(), clip);
    loop.PlayLoopAudio(loop.toPlayAudio());
    EXPECT_TRUE(audio.activeList.empty());
    EXPECT_EQ(audio.node().childCount(), 0u);
    // Stopping the loop must not drop the stored clip.
    loop.StopLoopAudio(loop.toPlayAudio());
    EXPECT_EQ(loop.toPlayAudio(), clip);
}

}  // namespace
}  // namespace rc::test
