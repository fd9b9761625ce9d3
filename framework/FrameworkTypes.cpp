/*
 * Goes through the framework's component types one by one, calling StaticType() on each after the
 * engine's types have been registered, so that the prefab loader knows them.
 */
#include "framework/FrameworkTypes.hpp"

#include "engine/EngineTypes.hpp"
#include "framework/Anim/SelfRotate.hpp"
#include "framework/Anim/ZRendererAnim.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Audio/ButtonSFX.hpp"
#include "framework/Audio/Pool.hpp"
#include "framework/Build/ConfigChannelData.hpp"
#include "framework/Localization/LocalizationText.hpp"
#include "framework/UI/AlphaShowHideUI.hpp"
#include "framework/UI/BattleWidgetInfoController.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/JoyPadStick.hpp"
#include "framework/UI/KeyButton.hpp"
#include "framework/UI/ListTogglesGroup.hpp"
#include "framework/UI/NumShow.hpp"
#include "framework/UI/NumShowToast.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "framework/UI/RewardAnim.hpp"
#include "framework/UI/SettingPanelToggle.hpp"
#include "framework/UI/SliderAnim.hpp"
#include "framework/UI/TextureSheetAnim.hpp"
#include "framework/UI/TipsBase.hpp"
#include "framework/UI/WidgetCache.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "framework/View/ViewControllerNav.hpp"

namespace rc {

// The list is kept by hand: a new component needs its header included above and a line here. What
// StaticType() returns is dropped, so the calls are made only for their effect and the caller gets
// no result to check.
void RegisterFrameworkTypes() {
    // Stays first, so that the engine's types are in place before a framework type is touched.
    RegisterEngineTypes();
    SelfRotate::StaticType();
    ZRendererAnim::StaticType();
    ZRoleAnim::StaticType();
    ZTransformAnim::StaticType();
    ZTranslateAnim::StaticType();
    ZUIAnimTools::StaticType();
    AudioController::StaticType();
    ButtonSFX::StaticType();
    Pool::StaticType();
    JoyPad::StaticType();
    JoyPadEvent::StaticType();
    JoyPadStick::StaticType();
    KeyButton::StaticType();
    AlphaShowHideUI::StaticType();
    PanelCommon::StaticType();
    DelayDestroy::StaticType();
    DoActionDelay::StaticType();
    NormalSceneLoadingAnim::StaticType();
    ViewControllerNav::StaticType();
    LocalizationText::StaticType();
    // TextFont is implemented together with LocalizationText, so it has no include of its own
    // above.
    TextFont::StaticType();
    ListToggleItem::StaticType();
    ListTogglesGroup::StaticType();
    SettingPanelToggle::StaticType();
    TipsBase::StaticType();
    // Like QelFPS below, this type has no include bearing its name; its declaration arrives
    // through one of the other headers, so dropping an include that looks unused can break a line
    // here.
    ToastTips::StaticType();
    ConfigChannelData::StaticType();
    MainSceneUIChangeAnim::StaticType();
    NumShow::StaticType();
    SpriteNum::StaticType();
    SliderAnim::StaticType();
    SliderValueChange::StaticType();
    ImageSheetAnim::StaticType();
    QelFPS::StaticType();
    RewardAnim::StaticType();
    WidgetCache::StaticType();
    BattleWidgetInfoController::StaticType();
    NumShowToast::StaticType();
}

}  // namespace rc
