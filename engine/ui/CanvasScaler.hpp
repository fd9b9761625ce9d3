#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/ui/EnumJson.hpp"

namespace rc {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };
RC_UI_ENUM_JSON(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize")
RC_UI_ENUM_JSON(ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")
RC_UI_ENUM_JSON(Unit, "Centimeters", "Millimeters", "Inches", "Points", "Picas")

// Sets the scale factor of the root canvas on its node from the screen size, so a layout
// made for one reference resolution fits every screen.
//
// With ScaleWithScreenSize and MatchWidthOrHeight the factor is
//   2 ^ lerp(log2(width / refWidth), log2(height / refHeight), matchWidthOrHeight):
// 0 keeps the reference width across the screen, 1 the reference height, and values in
// between average the two on a log scale (so 0.5 of a screen twice as wide and half as
// tall as the reference gives 1). Expand fits the whole reference rectangle on screen,
// Shrink fills the screen with it.
//
// Every change re-places the canvas at once, so widgets positioned in world space right
// after a canvas is set up land where they will be drawn.
class CanvasScaler : public Component {
    RC_COMPONENT(CanvasScaler, Component)

  public:
    static void DeclareFields(FieldList<CanvasScaler>& f);

    void OnEnable() override { Apply(); }
    // Without its scaler a canvas goes back to one pixel per unit.
    void OnDisable() override;

    ScaleMode uiScaleMode() const { return m_UiScaleMode; }
    void setUiScaleMode(ScaleMode mode);
    Vec2 referenceResolution() const { return m_ReferenceResolution; }
    void setReferenceResolution(Vec2 value);
    ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
    void setScreenMatchMode(ScreenMatchMode mode);
    float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void setMatchWidthOrHeight(float value);
    // ConstantPixelSize: the factor itself.
    float scaleFactor() const { return m_ScaleFactor; }
    void setScaleFactor(float value);
    float referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void setReferencePixelsPerUnit(float value);
    // ConstantPhysicalSize: the unit layouts are measured in, and the densities assumed
    // when the screen reports none and for sprites.
    Unit physicalUnit() const { return m_PhysicalUnit; }
    void setPhysicalUnit(Unit unit);
    float fallbackScreenDPI() const { return m_FallbackScreenDPI; }
    void setFallbackScreenDPI(float dpi);
    float defaultSpriteDPI() const { return m_DefaultSpriteDPI; }
    void setDefaultSpriteDPI(float dpi);

    // The canvas scale factor for a screen (or camera viewport) of `screenSize` pixels.
    float ComputeScaleFactor(Vec2 screenSize, float screenDpi) const;
    // Reference pixels per unit the canvas gets under the current mode.
    float ComputeReferencePixelsPerUnit() const;

  private:
    void Apply();

    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    float m_ReferencePixelsPerUnit = 100;
    float m_ScaleFactor = 1;
    Vec2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0;
    Unit m_PhysicalUnit = Unit::Points;
    float m_FallbackScreenDPI = 96;
    float m_DefaultSpriteDPI = 96;
};

}  // namespace rc
