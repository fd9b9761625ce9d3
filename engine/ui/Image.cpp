/*
 * Turns sprites and textures into meshes that fill a graphic's rectangle. Image::OnPopulateMesh
 * picks the sliced, tiled, filled or plain path from m_Type and the active sprite, and each path
 * cuts positions and texture coordinates together so that the picture lines up. SpriteUv supplies
 * the sprite's part of the texture, while pixelsPerUnit is the shared scale from sprite pixels to
 * canvas units for native size, preferred size, borders and tiles. RawImage skips sprites and that
 * scale, and draws its texture through m_UVRect.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

// Accepts an exact, case-sensitive name or one of the integers 0, 1 and 4, and throws
// std::invalid_argument for other input. The target is written only on success, so a failed read
// leaves it as it was.
void from_json(const nlohmann::json& j, FillMethod& m) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Horizontal")
            m = FillMethod::Horizontal;
        else if (s == "Vertical")
            m = FillMethod::Vertical;
        else if (s == "Radial360")
            m = FillMethod::Radial360;
        else
            throw std::invalid_argument("no FillMethod named \"" + s + "\"");
        return;
    }
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        // Checked before the cast, which would otherwise let a number such as 2 through as a
        // method without a name.
        if (v != 0 && v != 1 && v != 4)
            throw std::invalid_argument("no FillMethod numbered " + std::to_string(v));
        m = static_cast<FillMethod>(v);
        return;
    }
    throw std::invalid_argument("expected a FillMethod name or number");
}

void Image::DeclareFields(FieldList<Image>& f) {
    f.Add("m_Sprite", &Image::m_Sprite)
        .Add("m_Type", &Image::m_Type)
        .Add("m_PreserveAspect", &Image::m_PreserveAspect)
        .Add("m_FillMethod", &Image::m_FillMethod)
        .Add("m_FillAmount", &Image::m_FillAmount)
        .Add("m_FillClockwise", &Image::m_FillClockwise)
        .Add("m_FillOrigin", &Image::m_FillOrigin)
        .Add("m_FillCenter", &Image::m_FillCenter)
        .Add("m_PixelsPerUnitMultiplier", &Image::m_PixelsPerUnitMultiplier);
}

// Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2, so 64
// pixels cover 32 units. A reference of 0 or less yields 1 instead of a division by zero.
float Image::pixelsPerUnit() const {
    const float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit : 100;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100;
    return reference > 0 ? spritePpu / reference : 1;
}

void Image::SetNativeSize() {
    const auto& s = activeSprite();
    if (!s) return;
    const float ppu = pixelsPerUnit();
    if (ppu <= 0) return;
    RectTransform& rt = rectTransform();
    // The anchors are brought together first, so that the size delta is the whole size and not an
    // addition to the span between them.
    rt.setAnchorMax(rt.anchorMin());
    rt.setSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
}

const Texture* Image::mainTexture() const {
    const auto& s = activeSprite();
    return s ? s->texture.get() : Graphic::mainTexture();
}

float Image::preferredWidth() const {
    const auto& s = activeSprite();
    return s ? s->rect.width / pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
    const auto& s = activeSprite();
    return s ? s->rect.height / pixelsPerUnit() : 0;
}

Rect Image::SpriteUv() const {
    const auto& s = activeSprite();
    // A missing or empty texture falls back to the full range, which also avoids dividing by zero.
    // Otherwise a sprite at x = 64, 32 wide, in a texture 256 wide gets x = 0.25 and width 0.125.
    if (!s || !s->texture || s->texture->width() <= 0 || s->texture->height() <= 0)
        return {0, 0, 1, 1};
    const auto w = static_cast<float>(s->texture->width());
    const auto h = static_cast<float>(s->texture->height());
    return {s->rect.x / w, s->rect.y / h, s->rect.width / w, s->rect.height / h};
}

Rect Image::DrawingRect() const {
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    const auto& s = activeSprite();
    if (!m_PreserveAspect || !s || s->rect.height <= 0 || r.height <= 0 || r.width <= 0) return r;
    // The sprite keeps its shape: the rectangle shrinks along one axis, about the pivot.
    const float spriteRatio = s->rect.width / s->rect.height;
    const float rectRatio = r.width / r.height;
    const Vec2 pivot = rt.pivot();
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        // The freed height is shared out by the pivot: a 2:1 sprite in a 100 by 100 rectangle
        // becomes 50 high, and with pivot.y at 0.5 its bottom edge moves up by 25.
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    const Rect uv = SpriteUv();
    if (m_Type == ImageType::Sliced && activeSprite() && activeSprite()->hasBorder()) {
        // The border already keeps the sprite's look at any size: no aspect to preserve.
        AddSliced(mesh, rectTransform().rect(), uv);
        return;
    }
    const Rect r = DrawingRect();
    // Tiling needs the sprite's pixel size, hence the sprite test; filling works without one. A
    // sliced image without a border and a tiled one without a sprite end up as the plain quad
    // below.
    if (activeSprite() && m_Type == ImageType::Tiled) {
        AddTiled(mesh, r, uv);
        return;
    }
    if (m_Type == ImageType::Filled) {
        AddFilled(mesh, r, uv);
        return;
    }
    mesh.AddQuad(mainTexture(), {r.x, r.y}, {r.x + r.width, r.y + r.height}, uv, m_Color);
}

// Cuts the rectangle into a 3 by 3 grid: corners keep their size, edges stretch along one axis and
// the centre along both. The caller must have checked that there is an active sprite.
void Image::AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv) const {
    const Sprite& s = *activeSprite();
    const Texture* tex = mainTexture();
    // A stored multiplier bypasses the setter's floor; a non-positive one counts as 1.
    const float ppu =
        pixelsPerUnit() * (m_PixelsPerUnitMultiplier > 0 ? m_PixelsPerUnitMultiplier : 1);
    if (ppu <= 0 || r.width <= 0 || r.height <= 0 || s.rect.width <= 0 || s.rect.height <= 0)
        return;
    // Borders in canvas units; a rectangle too small for two of them shares its size
    // between them in their proportion, as the corners would overlap otherwise.
    float left = s.border.x / ppu, bottom = s.border.y / ppu;
    float right = s.border.z / ppu, top = s.border.w / ppu;
    // For example, borders of 30 and 10 in a width of 20 give k = 0.5 and become 15 and 5.
    if (left + right > r.width) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    // The uv rectangle spans the sprite's pixel rectangle, so a pixel is this much of it.
    const float du = uv.width / s.rect.width, dv = uv.height / s.rect.height;
    // Texture cuts use the full pixel borders even when the drawn borders were shrunk, so a
    // squeezed corner shows its whole picture at a smaller size.
    const float us[4] = {uv.x, uv.x + s.border.x * du, uv.x + uv.width - s.border.z * du,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + s.border.y * dv, uv.y + uv.height - s.border.w * dv,
                         uv.y + uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !m_FillCenter) continue;
            // Drops empty cells, such as the middle column once the left and right borders use up
            // the whole width.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            const Rect part{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            mesh.AddQuad(tex, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, part, m_Color);
        }
}

// Lays tiles from the lower left corner. They are separate quads because the sprite may be just a
// part of its texture, which texture wrapping would repeat as a whole.
void Image::AddTiled(UIMesh& mesh, const Rect& r, const Rect& uv) const {
    const auto& s = activeSprite();
    const float ppu = pixelsPerUnit();
    float tileW = ppu > 0 ? s->rect.width / ppu : 0;
    float tileH = ppu > 0 ? s->rect.height / ppu : 0;
    // Without a usable tile size the loops below could not advance, so the sprite is stretched
    // once over the rectangle.
    if (tileW <= 0 || tileH <= 0 || r.width <= 0 || r.height <= 0) {
        mesh.AddQuad(mainTexture(), {r.x, r.y}, {r.x + r.width, r.y + r.height}, uv, m_Color);
        return;
    }
    // Past this many tiles they grow instead, so a tiny sprite cannot flood the frame.
    constexpr double kMaxTiles = 16384;
    const double tiles = std::ceil(r.width / tileW) * std::ceil(r.height / tileH);
    if (tiles > kMaxTiles) {
        // The square root spreads the growth over both axes: 65536 tiles are 4 times the limit, so
        // both sides double and about a quarter of the tiles remain.
        const auto grow = static_cast<float>(std::sqrt(tiles / kMaxTiles));
        tileW *= grow;
        tileH *= grow;
    }
    for (float y = r.y; y < r.y + r.height; y += tileH) {
        const float h = std::min(tileH, r.y + r.height - y);
        for (float x = r.x; x < r.x + r.width; x += tileW) {
            const float w = std::min(tileW, r.x + r.width - x);
            // The last column and row are cut, not squashed: tiles 40 wide in a width of 100 start
            // at 0, 40 and 80, and the third is 20 wide with half the uv width.
            const Rect part{uv.x, uv.y, uv.width * w / tileW, uv.height * h / tileH};
            mesh.AddQuad(mainTexture(), {x, y}, {x + w, y + h}, part, m_Color);
        }
    }
}

void Image::AddFilled(UIMesh& mesh, const Rect& r, const Rect& uv) const {
    const float f = m_FillAmount;
    if (f <= 0) return;
    const Texture* tex = mainTexture();
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) {
        Vec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
        Rect part = uv;
        // Origin 1 fills from the right or the top; other values fill from the left or the bottom.
        // At 0.25 from the right, a width of 200 is drawn from 150 to 200 with the last quarter of
        // the uv width.
        const bool fromEnd = m_FillOrigin == 1;
        if (m_FillMethod == FillMethod::Horizontal) {
            const float w = r.width * f;
            part.width = uv.width * f;
            if (fromEnd) {
                lo.x = hi.x - w;
                part.x = uv.x + uv.width - part.width;
            } else {
                hi.x = lo.x + w;
            }
        } else {
            const float h = r.height * f;
            part.height = uv.height * f;
            if (fromEnd) {
                lo.y = hi.y - h;
                part.y = uv.y + uv.height - part.height;
            } else {
                hi.y = lo.y + h;
            }
        }
        mesh.AddQuad(tex, lo, hi, part, m_Color);
        return;
    }
    // A full circle needs no cutting: one quad covers the rectangle.
    if (f >= 1) {
        mesh.AddQuad(tex, {r.x, r.y}, {r.x + r.width, r.y + r.height}, uv, m_Color);
        return;
    }
    // Radial: the sector is cut in the unit square [-1, 1]^2 so a quarter of the fill is
    // a quarter of the rectangle whatever its shape, then mapped onto the rectangle.
    const float startDeg[] = {-90, 0, 90, 180};
    const float start = startDeg[std::clamp(m_FillOrigin, 0, 3)];
    const float sign = m_FillClockwise ? -1.0f : 1.0f;
    const float end = start + sign * 360.0f * f;
    auto boundary = [](float deg) {
        const float a = deg * kDeg2Rad;
        const float c = std::cos(a), s = std::sin(a);
        // Dividing by the larger component pushes the direction out to the edge of the square: 45
        // degrees gives (1, 1). A sine and cosine are not both zero, so neither is m.
        const float m = std::max(std::fabs(c), std::fabs(s));
        return Vec2{c / m, s / m};
    };
    std::vector<Vec2> outline{boundary(start)};
    // Corners of the square lie at 45 + 90k degrees; walk them from the start to the end.
    float corner = sign > 0 ? std::floor((start - 45) / 90) * 90 + 135
                            : std::ceil((start - 45) / 90) * 90 - 45;
    // The strict comparison leaves a corner that falls exactly on the end to the push after the
    // loop, so it is not added twice. A clockwise quarter from -90 ends at -180 and passes only
    // -135, giving three outline points and two triangles.
    while (sign > 0 ? corner < end : corner > end) {
        if (corner != start) outline.push_back(boundary(corner));
        corner += sign * 90;
    }
    outline.push_back(boundary(end));
    // One pair of fractions drives both position and texture coordinates, so the picture stays in
    // place as the sector grows.
    auto vertex = [&](Vec2 n) {
        const float tx = (n.x + 1) * 0.5f, ty = (n.y + 1) * 0.5f;
        return UIVertex{{r.x + r.width * tx, r.y + r.height * ty},
                        {uv.x + uv.width * tx, uv.y + uv.height * ty},
                        m_Color};
    };
    auto& v = mesh.Part(tex).vertices;
    const UIVertex center = vertex({0, 0});
    // A fan around the centre, one triangle per pair of neighbouring outline points. The sector
    // must be split at the square's corners, or a triangle would cut straight across them.
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        v.push_back(center);
        v.push_back(vertex(outline[i]));
        v.push_back(vertex(outline[i + 1]));
    }
}

void RawImage::DeclareFields(FieldList<RawImage>& f) {
    f.Add("m_Texture", &RawImage::m_Texture).Add("m_UVRect", &RawImage::m_UVRect);
}

void RawImage::SetNativeSize() {
    if (!m_Texture) return;
    RectTransform& rt = rectTransform();
    rt.setAnchorMax(rt.anchorMin());
    // Texture pixels count directly as canvas units, scaled by the part shown: a width of 256 with
    // a uv width of 0.5 gives 128.
    rt.setSizeDelta({std::round(static_cast<float>(m_Texture->width()) * m_UVRect.width),
                     std::round(static_cast<float>(m_Texture->height()) * m_UVRect.height)});
}

void RawImage::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = rectTransform().rect();
    // Passes its own texture even when null, which draws plain colour.
    mesh.AddQuad(m_Texture.get(), {r.x, r.y}, {r.x + r.width, r.y + r.height}, m_UVRect, m_Color);
}

}  // namespace rc
