/*
 * Compile-time names for sound clips, in the text form that the play calls of AudioController
 * accept and pass to the loaders of ResourceManager. Code uses the identifier and the asset lookup
 * uses the string; the two often differ, so renaming an identifier leaves the clip as it is, while
 * editing a string asks for another clip. Nothing here checks that a clip exists.
 */
#pragma once

#include <string_view>

namespace rc {

// Names of the sound clips of the asset set, as the loaders of the sound folders take them.
// Only some are played by the game; the rest name clips the asset set carries for later use.
struct Audio {
    // Played by the game.
    static constexpr std::string_view btn_common = "sound_click_ui";
    static constexpr std::string_view ui_scale = "ui_scale";
    static constexpr std::string_view ui_scale_disappear = "ui_scale_disappear";
    static constexpr std::string_view scene_load = "sound_scene_load";
    static constexpr std::string_view sound_win = "sound_win";
    // Holds the same text as sound_win but as a separate literal, so giving one of them another
    // clip leaves the other on the old one.
    static constexpr std::string_view me_win = "sound_win";
    static constexpr std::string_view sound_lose = "sound_lose";
    // Paired with sound_lose in the same way as me_win with sound_win.
    static constexpr std::string_view me_lose = "sound_lose";

    // In the asset set, played by no code.
    static constexpr std::string_view btn_big = "sound_button_click_ui";
    // The string has nothing of the identifier in it, so look for uses under floatTips and for the
    // asset under the string.
    static constexpr std::string_view floatTips = "sfx_button_030";
    static constexpr std::string_view ui_pan = "ui_pan";
    static constexpr std::string_view ui_appear = "ui_appear";
    static constexpr std::string_view num_add = "sound_grow_ui";
    static constexpr std::string_view get_reward = "sound_get_ui";
    static constexpr std::string_view dialog_bubble = "sound_bubble";
    static constexpr std::string_view ui_item_appear = "ui_item_appear";
    static constexpr std::string_view ui_slide = "ui_slide";
    static constexpr std::string_view ui_icon_scale = "ui_icon_scale";
    static constexpr std::string_view sound_count_down = "sound_count_down";
    static constexpr std::string_view sound_go = "sound_go";
    // Not interchangeable with num_add above, in spite of the like name: the string is sound_yes_f
    // here and sound_grow_ui there.
    static constexpr std::string_view addNum = "sound_yes_f";
    static constexpr std::string_view damage = "sound_damage";
    static constexpr std::string_view guard = "sound_guard";
    // A different clip name from ui_item_appear, whose string starts with ui_ instead of sound_.
    static constexpr std::string_view item_appear = "sound_item_appear";
    static constexpr std::string_view item_get = "sound_item_get";
    static constexpr std::string_view sound_heal = "sound_heal";
    static constexpr std::string_view sound_add_skill = "sound_add_skill";
    static constexpr std::string_view sound_fury = "sound_fury";
    static constexpr std::string_view sound_giant = "sound_giant";
    static constexpr std::string_view sound_speed_up = "sound_speed_up";
    static constexpr std::string_view sound_skill_catch = "sound_skill_catch";
    static constexpr std::string_view sound_skill_charge = "sound_skill_charge";
    static constexpr std::string_view sound_hit = "sound_hit";
    static constexpr std::string_view sound_hit_ground = "sound_hit_ground";
    // The capital S belongs to the string; lowering it to match the identifier would make a
    // different name.
    static constexpr std::string_view game_start = "game_Start";
    static constexpr std::string_view achieved = "achieved";
    static constexpr std::string_view sound_jump = "sound_jump";
    static constexpr std::string_view sound_pick_item = "sound_pick_item";
    static constexpr std::string_view sound_down = "sound_down";
    static constexpr std::string_view sound_fever = "sound_fever";
    static constexpr std::string_view sound_fail = "sound_fail";
    static constexpr std::string_view sound_attack = "sound_attack";
    static constexpr std::string_view cough = "sound_cough";
    static constexpr std::string_view cough2 = "sound_cough2";
    static constexpr std::string_view sound_pick_npc = "sound_pick_npc";

    // Kept for the names; they name no clip.
    static constexpr std::string_view humanChildHunt = "";
    static constexpr std::string_view attack = "";
    static constexpr std::string_view coin_disappear = "";
};

}  // namespace rc
