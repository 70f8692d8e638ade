// Shapes of RenderDevice: outlines are built in user units, mapped to render-target pixels
// and filled with triangles, with a one-pixel ring fading to transparent around every edge
// so shapes look smooth without multisampling.
#include <algorithm>
#include <cmath>

#include "platform/render/RenderDeviceImpl.h"

namespace pw {

namespace {
constexpr float kFeather = 1.f;  // render-target pixels
// Checked before a shape is added, not while it grows, so a shape larger than this still goes in
// whole after the flush.
constexpr size_t kBatchVertices = 60000;
// Longest outline edge, target pixels. The software renderer's cost of a blended triangle is
// its bounding box, so a feather strip along a long slanted edge is split into short pieces.
constexpr float kMaxEdge = 12.f;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
// Whether `m` maps an axis-aligned shape to an axis-aligned one of the same proportions
// (no turn other than half turns, mirroring allowed), so it can be drawn as an upright rect.
bool Upright(const Xform2D& m) {
    // The off-axis terms and the difference of the scales are compared relative to sx, so the
    // answer doesn't depend on the size of the scale. A zero x axis fails the first test.
    const float sx = std::fabs(m.ax.x), sy = std::fabs(m.ay.y);
    return sx > 0.f && std::fabs(m.ax.y) <= 1e-5f * sx && std::fabs(m.ay.x) <= 1e-5f * sx &&
           std::fabs(sx - sy) <= 1e-4f * sx;
}
// Whether `m` keeps circles round: the same scale on both axes and no shear.
bool Similar(const Xform2D& m) {
    // The dot product of the axes is 0 when they are perpendicular. It is a product of two
    // lengths, hence the limit in sx squared.
    const float sx = std::sqrt(m.ax.x * m.ax.x + m.ax.y * m.ax.y),
                sy = std::sqrt(m.ay.x * m.ay.x + m.ay.y * m.ay.y);
    return sx > 0.f && std::fabs(sx - sy) <= 1e-4f * sx &&
           std::fabs(m.ax.x * m.ay.x + m.ax.y * m.ay.y) <= 1e-4f * sx * sx;
}
// The target-pixel rect of an upright shape of `size` centred on the local origin.
void UprightBounds(const Xform2D& m, Vec2 size, Vec2& topLeft, Vec2& pixelSize) {
    // A half turn or a mirroring swaps the mapped corners: a may land at (10, 10) and b at (0, 0).
    // The minimum and the absolute difference give the same rect either way.
    const Vec2 a = m.Apply(size * -0.5f), b = m.Apply(size * 0.5f);
    topLeft = Vec2(std::min(a.x, b.x), std::min(a.y, b.y));
    pixelSize = Vec2(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
// The mean of the points, not of the area, so crowded points pull it towards them. An empty list
// gives (0, 0) instead of a division by zero.
Vec2 Centroid(const std::vector<Vec2>& p) {
    Vec2 c(0.f, 0.f);
    for (const Vec2& q : p) c += q;
    return p.empty() ? c : c / static_cast<float>(p.size());
}
}  // namespace

SDL_Color RenderDevice::Impl::ToSdl(Color c) {
    // Clamped before the conversion, because a float outside the range of Uint8 has no defined
    // result. Adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The index returned counts from the start of the current batch and means nothing after a Flush,
// so room has to be reserved before the first vertex of a shape.
int RenderDevice::Impl::AddVertex(Vec2 p, SDL_Color c) {
    SDL_Vertex v;
    v.position = SDL_FPoint{p.x, p.y};
    v.color = c;
    v.tex_coord = SDL_FPoint{0.f, 0.f};
    verts.push_back(v);
    return static_cast<int>(verts.size()) - 1;
}

// Call this before taking a base index or starting a run. Its Flush empties the vertices, indices
// and runs, and a shape begun earlier would be torn apart. With 59000 vertices waiting, a shape of
// 2001 starts a new batch.
void RenderDevice::Impl::ReserveBatch(size_t vertices) {
    if (verts.size() + vertices > kBatchVertices) Flush();
}

// A run reaches from its first index to the first index of the next run, so call this just before
// adding the indices it should cover. A last run that has no indices yet is retagged instead of
// being left empty. Two neighbours may then carry the same flag, which costs a draw call but
// changes no pixels.
void RenderDevice::Impl::BeginRun(bool opaque) {
    if (runs.empty() || runs.back().opaque != opaque) {
        if (!runs.empty() && runs.back().first == indices.size())
            runs.back().opaque = opaque;
        else
            runs.push_back(Run{indices.size(), opaque});
    }
}

// Draws the runs in the order they were added, so later shapes lie over earlier ones. Code that
// draws by other means has to call this first to keep that order.
void RenderDevice::Impl::Flush() {
    if (!verts.empty() && renderer) {
        // Indices added without BeginRun are drawn as one blended run.
        if (runs.empty()) runs.push_back(Run{0, false});
        for (size_t r = 0; r < runs.size(); ++r) {
            const size_t first = runs[r].first;
            const size_t end = r + 1 < runs.size() ? runs[r + 1].first : indices.size();
            if (end <= first) continue;
            // At alpha 255 blending would give the same colour, so it is switched off for the run
            // and back on afterwards, as the runs that follow count on it.
            if (runs[r].opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            // Indices count from the start of the batch, so each run gets the whole vertex array
            // and only its own slice of indices.
            SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()),
                               indices.data() + first, static_cast<int>(end - first));
            if (runs[r].opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
    }
    // The three lists refer to one another and are emptied together, also when there is no
    // renderer and nothing was drawn.
    verts.clear();
    indices.clear();
    runs.clear();
}

// pieces[i] belongs to the edge from point i to the next, the last edge wrapping to point 0. With
// a second outline of the same size, the longer of the two matching edges sets the count, so both
// can be split alike and their points still pair up.
void RenderDevice::Impl::EdgePieces(const std::vector<Vec2>& a, const std::vector<Vec2>* b,
                                    std::vector<int>& pieces) {
    const size_t n = a.size();
    pieces.resize(n);
    // An edge along an axis has a thin bounding box already: left whole.
    auto slant = [](Vec2 e) { return std::min(std::fabs(e.x), std::fabs(e.y)) >= 2.f ? Length(e) : 0.f; };
    for (size_t i = 0; i < n; ++i) {
        float len = slant(a[(i + 1) % n] - a[i]);
        if (b && b->size() == n) len = std::max(len, slant((*b)[(i + 1) % n] - (*b)[i]));
        // A slanted edge of 30 pixels gives ceil(2.5) = 3 pieces. Edges left whole and edges of
        // zero length have len 0 and still count as one piece.
        pieces[i] = std::max(1, static_cast<int>(std::ceil(len / kMaxEdge)));
    }
}

// Corners keep their given normals, while added points get the plain edge normal of length 1. A
// miter also puts the corner's feather point one pixel from the edge line, so the outer border of
// the feather stays straight. The output lists are cleared first and must not be the input lists.
void RenderDevice::Impl::Densify(const std::vector<Vec2>& p, const std::vector<Vec2>& nrm,
                                 const std::vector<int>& pieces, std::vector<Vec2>& outP,
                                 std::vector<Vec2>& outN) {
    const size_t n = p.size();
    outP.clear();
    outN.clear();
    for (size_t i = 0; i < n; ++i) {
        outP.push_back(p[i]);
        outN.push_back(nrm[i]);
        if (pieces[i] <= 1) continue;
        const Vec2 a = p[i], e = p[(i + 1) % n] - p[i];
        const float len = Length(e);
        // The edge's own normal, on the side the outline's normals point to.
        Vec2 en = len > 1e-6f ? Vec2(e.y, -e.x) / len : nrm[i];
        // The winding isn't known here, so the side is taken from the normals at both ends of the
        // edge. If they cancel out, the edge normal stays as computed.
        const Vec2 side = nrm[i] + nrm[(i + 1) % n];
        if (en.x * side.x + en.y * side.y < 0.f) en = en * -1.f;
        // Both ends are left out: k = 0 is the corner just added, and the far end is added as the
        // next corner. Three pieces add points at 1/3 and 2/3.
        for (int k = 1; k < pieces[i]; ++k) {
            outP.push_back(a + e * (static_cast<float>(k) / static_cast<float>(pieces[i])));
            outN.push_back(en);
        }
    }
}

void RenderDevice::Impl::ToTarget(std::vector<Vec2>& points) const {
    for (Vec2& p : points) p = full.Apply(p);
}

// Gives each point an outward normal, lengthened at corners so that an offset along it stays
// parallel to both edges. The sign of the summed cross products, twice the area, tells the
// winding, so outlines reversed by a mirroring transform work too. For the square (0,0), (1,0),
// (1,1), (0,1) the sum is +2 and the first edge gets (0, -1), away from the inside.
void RenderDevice::Impl::OutlineNormals(const std::vector<Vec2>& p, std::vector<Vec2>& out) {
    const size_t n = p.size();
    out.resize(n);
    float area = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        area += a.x * b.y - a.y * b.x;
    }
    const float sign = area >= 0.f ? 1.f : -1.f;
    auto edgeNormal = [&](Vec2 e) {
        const float len = Length(e);
        return len > 1e-6f ? Vec2(e.y, -e.x) * (sign / len) : Vec2(0.f, 0.f);
    };
    for (size_t i = 0; i < n; ++i) {
        // Neighbours that differ from this point (outlines may repeat a point).
        size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        // The limit of n steps ends the search when all points coincide. Both edge normals are
        // then zero, and so is the result.
        for (size_t k = 0; k < n && Length(p[i] - p[prev]) <= 1e-6f; ++k) prev = (prev + n - 1) % n;
        for (size_t k = 0; k < n && Length(p[next] - p[i]) <= 1e-6f; ++k) next = (next + 1) % n;
        const Vec2 n0 = edgeNormal(p[i] - p[prev]);
        const Vec2 n1 = edgeNormal(p[next] - p[i]);
        Vec2 m = n0 + n1;
        const float len = Length(m);
        // The edges double back on each other and their normals cancel, so there is no miter
        // direction. The normal of the next edge stands in.
        if (len < 1e-6f) {
            out[i] = n1;
            continue;
        }
        m /= len;
        // At a right angle the cosine is 0.707 and the normal becomes 1.414 long, which keeps the
        // feather a full pixel wide along both edges. The cap of 0.4 limits the length to 2.5, so
        // a sharp tip doesn't grow a long spike.
        const float cosHalf = std::max(m.x * n1.x + m.y * n1.y, 0.4f);  // miter, capped at sharp corners
        out[i] = m / cosHalf;
    }
}

void RenderDevice::Impl::FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color c) {
    FillFan(centre, outline, c, c);
}

void RenderDevice::Impl::FillFan(Vec2 centre, const std::vector<Vec2>& outline, SDL_Color centreColor,
                                 SDL_Color rimColor) {
    if (outline.size() < 3 || (centreColor.a == 0 && rimColor.a == 0)) return;
    OutlineNormals(outline, normals);  // of the outline as given: its corners keep their miters
    EdgePieces(outline, nullptr, edgePieces);
    Densify(outline, normals, edgePieces, dense, denseNormals);
    const std::vector<Vec2>& rim = dense;
    const size_t n = rim.size();
    const bool opaque = centreColor.a == 255 && rimColor.a == 255;
    const bool even = centreColor.r == rimColor.r && centreColor.g == rimColor.g &&
                      centreColor.b == rimColor.b && centreColor.a == rimColor.a;
    // The software renderer walks every pixel of a triangle's bounding box (and blends
    // through a temporary surface of that size), and a fan's reach from the centre to the rim
    // makes those boxes many times the shape: one even colour is filled row by row, before the
    // feathered rim is batched (the fill draws at once).
    if (even) FillSpans(outline, centreColor);
    ReserveBatch(2 * n + 1);
    SDL_Color clear = rimColor;
    clear.a = 0;
    const int ci = AddVertex(centre, centreColor);
    const int base = static_cast<int>(verts.size());
    for (size_t i = 0; i < n; ++i) {
        AddVertex(rim[i], rimColor);
        AddVertex(rim[i] + denseNormals[i] * kFeather, clear);
    }
    const int count = static_cast<int>(n);
    if (!even) {
        BeginRun(opaque);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            indices.insert(indices.end(), {ci, base + 2 * i, base + 2 * j});
        }
    }
    BeginRun(false);
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const int si = base + 2 * i, sj = base + 2 * j;
        indices.insert(indices.end(), {si, sj, sj + 1, si, sj + 1, si + 1});
    }
}

void RenderDevice::Impl::FillSpans(const std::vector<Vec2>& outline, SDL_Color c,
                                   const std::vector<Vec2>* hole) {
    float minY = outline[0].y, maxY = outline[0].y;
    for (const Vec2& p : outline) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    auto cross = [&](const std::vector<Vec2>& o, float yc) {
        const size_t m = o.size();
        for (size_t i = 0; i < m; ++i) {
            const Vec2 a = o[i], b = o[(i + 1) % m];
            if ((a.y <= yc) == (b.y <= yc)) continue;
            crossings.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    };
    SDL_Rect view{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &view);
    const int y0 = std::max(static_cast<int>(std::floor(minY)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil(maxY)), view.h);
    spans.clear();
    for (int y = y0; y < y1; ++y) {
        // Pixels whose centres are inside (even-odd), as the triangles would fill them.
        const float yc = static_cast<float>(y) + 0.5f;
        crossings.clear();
        cross(outline, yc);
        if (hole) cross(*hole, yc);
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const int x0 = static_cast<int>(std::ceil(crossings[k] - 0.5f));
            const int x1 = static_cast<int>(std::ceil(crossings[k + 1] - 0.5f));
            if (x1 > x0) spans.push_back(SDL_Rect{x0, y, x1 - x0, 1});
        }
    }
    if (spans.empty()) return;
    Flush();
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRects(renderer, spans.data(), static_cast<int>(spans.size()));
    if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void RenderDevice::Impl::FillBand(const std::vector<Vec2>& outerIn, const std::vector<Vec2>& innerIn,
                                  SDL_Color c) {
    if (outerIn.size() < 3 || innerIn.size() != outerIn.size() || c.a == 0) return;
    OutlineNormals(outerIn, normals);
    OutlineNormals(innerIn, normals2);
    EdgePieces(outerIn, &innerIn, edgePieces);
    Densify(outerIn, normals, edgePieces, dense, denseNormals);
    Densify(innerIn, normals2, edgePieces, dense2, denseNormals2);
    const std::vector<Vec2>& outer = dense;
    const std::vector<Vec2>& inner = dense2;
    const size_t n = outer.size();
    // A wide band's quads reach across it, and the software renderer walks (and blends
    // through) every triangle's bounding box: such a band is filled row by row, only its
    // feathered edges as triangles (a full-output vignette of wide rings: a tenth of the time).
    float wide = 0.f;
    for (size_t i = 0; i < outerIn.size(); ++i) {
        const Vec2 d = outerIn[i] - innerIn[i];
        wide = std::max(wide, d.x * d.x + d.y * d.y);
    }
    const bool spanned = wide >= kSpannedBand * kSpannedBand;
    if (spanned) FillSpans(outerIn, c, &innerIn);
    ReserveBatch(4 * n);
    SDL_Color clear = c;
    clear.a = 0;
    const int base = static_cast<int>(verts.size());
    for (size_t i = 0; i < n; ++i) {
        AddVertex(outer[i], c);
        AddVertex(outer[i] + denseNormals[i] * kFeather, clear);
        AddVertex(inner[i], c);
        AddVertex(inner[i] - denseNormals2[i] * kFeather, clear);
    }
    const int count = static_cast<int>(n);
    if (!spanned) {
        BeginRun(c.a == 255);
        for (int i = 0; i < count; ++i) {
            const int a = base + 4 * i, b = base + 4 * ((i + 1) % count);
            indices.insert(indices.end(), {a, b, b + 2, a, b + 2, a + 2});
        }
    }
    BeginRun(false);
    for (int i = 0; i < count; ++i) {
        const int a = base + 4 * i, b = base + 4 * ((i + 1) % count);
        // outer feather, inner feather
        indices.insert(indices.end(),
                       {a, b, b + 1, a, b + 1, a + 1, a + 2, b + 2, b + 3, a + 2, b + 3, a + 3});
    }
}

// ---------------------------------------------------------------------------------------

void RenderDevice::FillRect(const RectF& r, Color c) {
    FillRoundedRect(r, 0.f, c);
}

void RenderDevice::FillRoundedRect(const RectF& r, float cornerRadius, Color c) {
    FillRoundedRect(r.center(), r.size(), cornerRadius, 0.f, c);
}

void RenderDevice::FillRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, float rotationDegrees,
                                   Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f) return;
    const Xform2D local = Xform2D::TRS(centre, rotationDegrees, Vec2(1.f, 1.f));
    const float scale = d.full.UniformScale();
    // An upright shape is first offered to PlainRect and MaskedRoundedRect. When they return
    // false, or the shape is turned or stretched, the outline is built and filled as a fan.
    if (const Xform2D up = d.full * local; Upright(up)) {
        Vec2 topLeft, pixels;
        UprightBounds(up, Vec2(std::fabs(size.x), std::fabs(size.y)), topLeft, pixels);
        // The radius is in pixels here and can't exceed half the shorter side: 30 on a rect of 40
        // by 20 becomes 10. Below half a pixel the rounding would hardly show, so a plain rect is
        // tried.
        const float radius = std::clamp(cornerRadius * scale, 0.f, 0.5f * std::min(pixels.x, pixels.y));
        if (radius < 0.5f && d.PlainRect(topLeft, pixels, Impl::ToSdl(c))) return;
        if (d.MaskedRoundedRect(topLeft, pixels, radius, 0.f, Impl::ToSdl(c))) return;
    }
    // The outline is in user units, but its segment count comes from the radius in pixels, so
    // corners stay smooth when zoomed in.
    geometry::RoundedRect(d.pts, Vec2(0.f, 0.f), size * 0.5f, cornerRadius,
                          geometry::CornerSegments(cornerRadius * scale));
    const Xform2D m = d.full * local;
    for (Vec2& p : d.pts) p = m.Apply(p);
    d.FillFan(m.Apply(Vec2(0.f, 0.f)), d.pts, Impl::ToSdl(c));
}

void RenderDevice::StrokeRoundedRect(const RectF& r, float cornerRadius, float width, Color c) {
    StrokeRoundedRect(r.center(), r.size(), cornerRadius, 0.f, width, c);
}

void RenderDevice::StrokeRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, float rotationDegrees,
                                     float width, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || width <= 0.f) return;
    const Vec2 half(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f);
    // The stroke lies wholly inside the given size. At half the shorter side it closes the hole,
    // as width 5 does on 20 by 10, and the shape is simply filled.
    if (width >= std::min(half.x, half.y)) {
        FillRoundedRect(centre, size, cornerRadius, rotationDegrees, c);
        return;
    }
    const float radius = std::clamp(cornerRadius, 0.f, std::min(half.x, half.y));
    if (const Xform2D up = d.full * Xform2D::TRS(centre, rotationDegrees, Vec2(1.f, 1.f)); Upright(up)) {
        Vec2 topLeft, pixels;
        UprightBounds(up, half * 2.f, topLeft, pixels);
        const float scale = d.full.UniformScale();
        if (d.MaskedRoundedRect(topLeft, pixels, radius * scale, width * scale, Impl::ToSdl(c))) return;
    }
    // One count for both outlines, because FillBand draws nothing when their sizes differ.
    const int segs = geometry::CornerSegments(radius * d.full.UniformScale());
    geometry::RoundedRect(d.pts, Vec2(0.f, 0.f), half, radius, segs);
    // The inner edge keeps the outer's point count: its radius never reaches 0 unless the
    // outer one is 0.
    const float innerRadius = radius > 0.f ? std::max(radius - width, radius * 1e-3f) : 0.f;
    // Taking the width off the radius keeps the band equally thick around the corners: radius 8
    // and width 3 leave 5. With radius 2 the inner radius is 0.002, nearly a sharp corner but with
    // all its points.
    geometry::RoundedRect(d.pts2, Vec2(0.f, 0.f), half - Vec2(width, width), innerRadius, segs);
    const Xform2D m = d.full * Xform2D::TRS(centre, rotationDegrees, Vec2(1.f, 1.f));
    for (Vec2& p : d.pts) p = m.Apply(p);
    for (Vec2& p : d.pts2) p = m.Apply(p);
    d.FillBand(d.pts, d.pts2, Impl::ToSdl(c));
}

void RenderDevice::FillCircle(Vec2 centre, float radius, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || radius <= 0.f) return;
    // A circle is a rounded square whose corners meet: drawn from the same kept masks.
    if (Similar(d.full)) {
        // Unlike a rect, a circle looks the same when turned, so equal scales are enough here and
        // the transform need not be upright.
        const float r = radius * d.full.UniformScale();
        if (d.MaskedRoundedRect(d.full.Apply(centre) - Vec2(r, r), Vec2(2.f * r, 2.f * r), r, 0.f,
                                Impl::ToSdl(c)))
            return;
    }
    // Reached too when the transform stretches or shears. The points are mapped after the circle
    // is built, so it comes out as the right ellipse.
    geometry::Circle(d.pts, centre, radius, geometry::CircleSegments(radius * d.full.UniformScale()));
    d.ToTarget(d.pts);
    d.FillFan(d.full.Apply(centre), d.pts, Impl::ToSdl(c));
}

void RenderDevice::StrokeCircle(Vec2 centre, float radius, float width, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || radius <= 0.f || width <= 0.f) return;
    // The stroke runs inwards from the radius, so a width of at least the radius leaves no hole.
    if (width >= radius) {
        FillCircle(centre, radius, c);
        return;
    }
    if (Similar(d.full)) {
        const float scale = d.full.UniformScale(), r = radius * scale;
        if (d.MaskedRoundedRect(d.full.Apply(centre) - Vec2(r, r), Vec2(2.f * r, 2.f * r), r, width * scale,
                                Impl::ToSdl(c)))
            return;
    }
    const int segs = geometry::CircleSegments(radius * d.full.UniformScale());
    geometry::Circle(d.pts, centre, radius, segs);
    geometry::Circle(d.pts2, centre, radius - width, segs);
    d.ToTarget(d.pts);
    d.ToTarget(d.pts2);
    d.FillBand(d.pts, d.pts2, Impl::ToSdl(c));
}

// Alpha isn't tested here because either colour may be transparent on its own. FillFan drops the
// case where both are.
void RenderDevice::FillRadialGradient(Vec2 centre, float radius, Color inner, Color outer) {
    Impl& d = *impl_;
    if (!d.open || radius <= 0.f) return;
    geometry::Circle(d.pts, centre, radius, geometry::CircleSegments(radius * d.full.UniformScale()));
    d.ToTarget(d.pts);
    d.FillFan(d.full.Apply(centre), d.pts, Impl::ToSdl(inner), Impl::ToSdl(outer));
}

void RenderDevice::FillCapsule(Vec2 centre, Vec2 size, float rotationDegrees, Color c) {
    FillRoundedRect(centre, size, 0.5f * std::min(std::fabs(size.x), std::fabs(size.y)), rotationDegrees, c);
}

void RenderDevice::FillPolygon(const Vec2* points, int count, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || !points || count < 3) return;
    // Copied into the shared scratch list, since mapping works in place and the caller's points
    // must stay as they are.
    d.pts.assign(points, points + count);
    d.ToTarget(d.pts);
    d.FillFan(Centroid(d.pts), d.pts, Impl::ToSdl(c));
}

void RenderDevice::FillPolygon(const Vec2* points, int count, Vec2 position, float rotationDegrees,
                               Vec2 scale, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || !points || count < 3) return;
    // The polygon's own placement is applied first and the device transform after it, in one
    // matrix.
    const Xform2D m = d.full * Xform2D::TRS(position, rotationDegrees, scale);
    d.pts.assign(points, points + count);
    for (Vec2& p : d.pts) p = m.Apply(p);
    d.FillFan(Centroid(d.pts), d.pts, Impl::ToSdl(c));
}

void RenderDevice::FillGear(Vec2 centre, const GearShape& gear, float rotationDegrees, Color c) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || gear.outerRadius <= 0.f) return;
    const float scale = d.full.UniformScale();
    const int teeth = std::max(gear.teeth, 1);
    // Half of one tooth's share of the root circle, in pixels. A root radius of 40 pixels with 12
    // teeth gives about 10.5, so arc is 2. Tiny gears get 1 and huge ones stop at 8.
    const float gapPixels = 6.2831853f * gear.rootRadius * scale / static_cast<float>(teeth) * 0.5f;
    const int arc = std::clamp(static_cast<int>(gapPixels / 5.f), 1, 8);
    geometry::Gear(d.pts, gear, arc);
    const Xform2D m = d.full * Xform2D::TRS(centre, rotationDegrees, Vec2(1.f, 1.f));
    // Kept just inside the root circle so that the band keeps some thickness.
    const float hole = std::min(gear.holeRadius, gear.rootRadius * 0.98f);
    if (hole > 0.f) {
        d.pts2.resize(d.pts.size());
        for (size_t i = 0; i < d.pts.size(); ++i) {
            const float len = Length(d.pts[i]);
            // Each hole point lies on the ray from the gear's centre through its outline point,
            // which gives FillBand its matching pairs. This has to happen before the mapping,
            // while the centre is still the origin.
            d.pts2[i] = len > 0.f ? d.pts[i] * (hole / len) : Vec2(0.f, 0.f);
        }
        for (Vec2& p : d.pts2) p = m.Apply(p);
        for (Vec2& p : d.pts) p = m.Apply(p);
        d.FillBand(d.pts, d.pts2, Impl::ToSdl(c));
        return;
    }
    for (Vec2& p : d.pts) p = m.Apply(p);
    d.FillFan(m.Apply(Vec2(0.f, 0.f)), d.pts, Impl::ToSdl(c));
}

void RenderDevice::DrawLine(Vec2 a, Vec2 b, float width, Color c, bool roundCaps) {
    Impl& d = *impl_;
    if (!d.open || c.a <= 0.f || width <= 0.f) return;
    const Vec2 dir = b - a;
    const float len = Length(dir);
    const float r = width * 0.5f;
    // Too short to have a direction. With round caps it is a dot, otherwise nothing.
    if (len < 1e-6f) {
        if (roundCaps) FillCircle(a, r, c);
        return;
    }
    const Vec2 u = dir / len;
    const Vec2 n(-u.y, u.x);
    d.pts.clear();
    if (roundCaps) {
        const int half = std::max(2, geometry::CircleSegments(r * d.full.UniformScale()) / 2);
        const float base = std::atan2(u.y, u.x);
        for (int k = 0; k <= half; ++k) {
            // Half a turn around b, from one side of the line through its forward direction to the
            // other. The second loop goes on in the same sense around a, so the outline never
            // crosses itself, and the long sides are the edges between the arcs.
            const float t = base + 1.5707963f - 3.1415927f * static_cast<float>(k) / static_cast<float>(half);
            d.pts.push_back(b + Vec2(std::cos(t), std::sin(t)) * r);
        }
        for (int k = 0; k <= half; ++k) {
            const float t = base - 1.5707963f - 3.1415927f * static_cast<float>(k) / static_cast<float>(half);
            d.pts.push_back(a + Vec2(std::cos(t), std::sin(t)) * r);
        }
    } else {
        d.pts.insert(d.pts.end(), {a + n * r, b + n * r, b - n * r, a - n * r});
    }
    d.ToTarget(d.pts);
    d.FillFan(d.full.Apply((a + b) * 0.5f), d.pts, Impl::ToSdl(c));
}

void RenderDevice::DrawPolyline(const Vec2* points, int count, float width, Color c, bool closed) {
    if (!points || count < 2) return;
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) DrawLine(points[i], points[(i + 1) % count], width, c, false);
    // Round joints so the segments meet without notches.
    const int first = closed ? 0 : 1, last = closed ? count : count - 1;
    // An open line of four points gets joints at points 1 and 2 and keeps flat ends. A closed one
    // gets a joint at every point.
    for (int i = first; i < last; ++i) FillCircle(points[i], width * 0.5f, c);
}

void RenderDevice::FillVerticalGradient(const RectF& r, Color top, Color bottom) {
    Impl& d = *impl_;
    if (!d.open || r.w <= 0.f || r.h <= 0.f) return;
    // The four corners are added directly, without a feather ring, so the edges stay hard.
    d.ReserveBatch(4);
    const SDL_Color t = Impl::ToSdl(top), b = Impl::ToSdl(bottom);
    const int base = static_cast<int>(d.verts.size());
    d.AddVertex(d.full.Apply(Vec2(r.x, r.y)), t);
    d.AddVertex(d.full.Apply(Vec2(r.x + r.w, r.y)), t);
    d.AddVertex(d.full.Apply(Vec2(r.x + r.w, r.y + r.h)), b);
    d.AddVertex(d.full.Apply(Vec2(r.x, r.y + r.h)), b);
    d.BeginRun(t.a == 255 && b.a == 255);
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace pw
