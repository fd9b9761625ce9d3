/*
 * Touches each listed component type's StaticType() once per run of the list, which is what makes
 * the type findable by name before code has used it. RegisterEngineTypes hands the types in small
 * groups to the Register template, which does the calls; neither keeps any state of its own here.
 */
#include "engine/EngineTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/ProceduralRig.hpp"
#include "engine/anim/RiderFit.hpp"
#include "engine/anim/WheelSpin.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/CharacterJoint.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutElement.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

namespace rc {

namespace {
// The comma fold calls StaticType() for the listed types from left to right and drops the results:
// only the side effect is wanted. The call needs the complete type, so a type added below also
// needs its header included above.
template <class... T>
void Register() {
    (T::StaticType(), ...);
}
}  // namespace

// Every new Engine runs the list again, so StaticType() has to stand repeated calls. The grouping
// is for the reader only; one long list would register the same types.
void RegisterEngineTypes() {
    Register<Animator, ProceduralRig>();
    Register<AudioListener, AudioSource>();
    Register<Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, CharacterJoint>();
    Register<Camera, Light, MeshFilter, MeshRenderer, SpriteRenderer>();
    Register<RectTransform, Canvas, CanvasScaler, GraphicRaycaster, EventSystem,
             StandaloneInputModule>();
    Register<Image, RawImage, Text, Shadow, Outline, Button, Toggle, ToggleGroup, Slider>();
    Register<LayoutElement, HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup>();
    Register<CanvasGroup, RectMask2D, ScrollRect>();
    Register<ModelRenderer, WheelSpin, BlobShadow, SkyDome, RideSurface, RiderFit>();
}

}  // namespace rc
