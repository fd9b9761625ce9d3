/*
 * Turns a screen size or density into the scale of the canvas on the same node. Each setter stores
 * its value, some after limiting its range, and then calls Apply, which has the canvas place
 * itself anew. The two Compute methods change nothing and derive their numbers from the current
 * settings. Disabling the component puts fixed defaults back on the canvas.
 */
#include "engine/ui/CanvasScaler.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"

namespace rc {

void CanvasScaler::DeclareFields(FieldList<CanvasScaler>& f) {
    f.Add("m_UiScaleMode", &CanvasScaler::m_UiScaleMode)
        .Add("m_ReferencePixelsPerUnit", &CanvasScaler::m_ReferencePixelsPerUnit)
        .Add("m_ScaleFactor", &CanvasScaler::m_ScaleFactor)
        .Add("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution)
        .Add("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode)
        .Add("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight)
        .Add("m_PhysicalUnit", &CanvasScaler::m_PhysicalUnit)
        .Add("m_FallbackScreenDPI", &CanvasScaler::m_FallbackScreenDPI)
        .Add("m_DefaultSpriteDPI", &CanvasScaler::m_DefaultSpriteDPI);
}

void CanvasScaler::setUiScaleMode(ScaleMode mode) {
    m_UiScaleMode = mode;
    Apply();
}

void CanvasScaler::setReferenceResolution(Vec2 value) {
    // A zero reference would make the ratios infinite; the editor keeps it above zero too.
    m_ReferenceResolution = {std::max(value.x, 0.00001f), std::max(value.y, 0.00001f)};
    Apply();
}

void CanvasScaler::setScreenMatchMode(ScreenMatchMode mode) {
    m_ScreenMatchMode = mode;
    Apply();
}

void CanvasScaler::setMatchWidthOrHeight(float value) {
    m_MatchWidthOrHeight = Mathf::Clamp01(value);
    Apply();
}

void CanvasScaler::setScaleFactor(float value) {
    m_ScaleFactor = std::max(value, 0.01f);
    Apply();
}

void CanvasScaler::setReferencePixelsPerUnit(float value) {
    m_ReferencePixelsPerUnit = value;
    Apply();
}

void CanvasScaler::setPhysicalUnit(Unit unit) {
    m_PhysicalUnit = unit;
    Apply();
}

void CanvasScaler::setFallbackScreenDPI(float dpi) {
    m_FallbackScreenDPI = dpi;
    Apply();
}

void CanvasScaler::setDefaultSpriteDPI(float dpi) {
    // A divisor in ComputeReferencePixelsPerUnit, hence the floor of 1.
    m_DefaultSpriteDPI = std::max(dpi, 1.0f);
    Apply();
}

namespace {
// How many of the unit make up one inch; dividing a screen's dots per inch by it gives pixels per
// unit.
float TargetDpi(Unit unit) {
    switch (unit) {
        case Unit::Centimeters:
            return 2.54f;
        case Unit::Millimeters:
            return 25.4f;
        case Unit::Inches:
            return 1;
        case Unit::Points:
            return 72;
        case Unit::Picas:
            return 6;
    }
    return 1;
}
}  // namespace

float CanvasScaler::ComputeScaleFactor(Vec2 screenSize, float screenDpi) const {
    switch (m_UiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return m_ScaleFactor;
        case ScaleMode::ConstantPhysicalSize: {
            // A density of zero or less counts as unknown. At 96 dpi with Points the factor is 96
            // / 72, about 1.33.
            const float dpi = screenDpi > 0 ? screenDpi : m_FallbackScreenDPI;
            return dpi / TargetDpi(m_PhysicalUnit);
        }
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // Without an area there is no usable ratio, and log2 of zero below would be minus infinity.
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1;
    const float ratioX = screenSize.x / std::max(m_ReferenceResolution.x, 0.00001f);
    const float ratioY = screenSize.y / std::max(m_ReferenceResolution.y, 0.00001f);
    // With 800x600 as reference, a 1600x900 screen has ratios 2 and 1.5: Expand takes 1.5, Shrink
    // takes 2.
    switch (m_ScreenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(ratioX, ratioY);
        case ScreenMatchMode::Shrink:
            return std::max(ratioX, ratioY);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // A 1600x600 screen against 800x600 gives logs 1 and 0; a match of 0.5 then yields 2 ^ 0.5,
    // about 1.41.
    const float logWidth = std::log2(ratioX);
    const float logHeight = std::log2(ratioY);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, m_MatchWidthOrHeight));
}

float CanvasScaler::ComputeReferencePixelsPerUnit() const {
    // With the defaults of 100 and 96 dpi, Points give 100 * 72 / 96 = 75.
    if (m_UiScaleMode == ScaleMode::ConstantPhysicalSize)
        return m_ReferencePixelsPerUnit * TargetDpi(m_PhysicalUnit) / m_DefaultSpriteDPI;
    return m_ReferencePixelsPerUnit;
}

void CanvasScaler::Apply() {
    // While inactive the setters only store their values; OnEnable applies them later.
    if (!isActiveAndEnabled()) return;
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->UpdateRootTransform();
}

void CanvasScaler::OnDisable() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->setScaleFactor(1);
        canvas->setReferencePixelsPerUnit(100);
    }
}

}  // namespace rc
