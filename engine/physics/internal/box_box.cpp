// Box-box manifolds by separating axes: the 6 face normals and 9 edge cross products are tested,
// face contacts clip the incident face against the reference face's sides (up to 4 points kept),
// edge contacts give the closest points of the two edges. Feature ids encode the reference face,
// incident face and clipped vertex so warm starting can match points between steps.
#include <cmath>
#include <limits>

#include "engine/physics/internal/narrowphase.h"

namespace engine::physics::detail {
namespace {

constexpr float kFaceTolerance = 0.001f;
constexpr float kEdgeTolerance = 0.005f;

// Half the length of the box projected on direction n.
[[gnu::always_inline]] inline float ProjectedRadius(const BoxFrame& box, const vec3& n) {
    return box.e.x * std::fabs(Dot(box.axis[0], n)) + box.e.y * std::fabs(Dot(box.axis[1], n)) +
           box.e.z * std::fabs(Dot(box.axis[2], n));
}

// Gap between the boxes along face axis i of `a` (d runs from a's centre to b's); positive when
// they are apart along it.
[[gnu::always_inline]] inline float FaceSeparation(const BoxFrame& a, const BoxFrame& b,
                                                   const vec3& d, int i) {
    return std::fabs(Dot(d, a.axis[i])) - a.e[i] - ProjectedRadius(b, a.axis[i]);
}

// Gap along the cross product of a's edge i and b's edge j, turned to point from a to b, in *s
// with the unit axis in *axis; false for nearly parallel edges, which the face axes cover.
[[gnu::always_inline]] inline bool EdgeSeparation(const BoxFrame& a, const BoxFrame& b,
                                                  const vec3& d, int i, int j, vec3* axisOut,
                                                  float* s) {
    vec3 axis = Cross(a.axis[i], b.axis[j]);
    float len = Length(axis);
    if (len < 1e-4f) return false;
    axis = axis * (1.0f / len);
    if (Dot(axis, d) < 0.0f) axis = -axis;
    *s = Dot(d, axis) - ProjectedRadius(a, axis) - ProjectedRadius(b, axis);
    *axisOut = axis;
    return true;
}

struct ClipVertex {
    vec3 p;
    uint32_t id;
};

// Keeps the part of the polygon with dot(p, n) <= offset; new vertices get ids from the plane.
int ClipPolygon(const ClipVertex* in, int count, const vec3& n, float offset, uint32_t plane,
                ClipVertex* out) {
    int outCount = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % count];
        float da = Dot(a.p, n) - offset;
        float db = Dot(b.p, n) - offset;
        if (da <= 0.0f) out[outCount++] = a;
        if ((da <= 0.0f) != (db <= 0.0f)) {
            float t = da / (da - db);
            out[outCount++] = {a.p + (b.p - a.p) * t, 8u + plane * 8u + (a.id & 7u)};
        }
    }
    return outCount;
}

// Picks 4 of n points: deepest, farthest from it, then the two that span the largest area.
int ReducePoints(ManifoldPoint* points, int count, const vec3& normal) {
    if (count <= 4) return count;
    ManifoldPoint chosen[4];
    int i0 = 0;
    for (int i = 1; i < count; ++i) {
        if (points[i].separation < points[i0].separation) i0 = i;
    }
    int i1 = -1;
    float best = -1.0f;
    for (int i = 0; i < count; ++i) {
        float d = LengthSquared(points[i].point - points[i0].point);
        if (d > best) {
            best = d;
            i1 = i;
        }
    }
    int i2 = -1;
    int i3 = -1;
    float maxArea = 0.0f;
    float minArea = 0.0f;
    for (int i = 0; i < count; ++i) {
        vec3 e1 = points[i1].point - points[i0].point;
        vec3 e2 = points[i].point - points[i0].point;
        float area = Dot(Cross(e1, e2), normal);
        if (area > maxArea) {
            maxArea = area;
            i2 = i;
        }
        if (area < minArea) {
            minArea = area;
            i3 = i;
        }
    }
    int n = 0;
    chosen[n++] = points[i0];
    if (i1 != i0) chosen[n++] = points[i1];
    if (i2 >= 0) chosen[n++] = points[i2];
    if (i3 >= 0) chosen[n++] = points[i3];
    for (int i = 0; i < n; ++i)
        points[i] = chosen[i];
    return n;
}

// Face contact: the incident face clipped against the reference face of `ref`.
void FaceContact(const BoxFrame& ref, const BoxFrame& inc, int refAxis, float refSign, bool refIsA,
                 float speculative, Manifold* out) {
    vec3 nRef = ref.axis[refAxis] * refSign;
    // Incident face: the face of the other box most opposed to the reference normal.
    int incAxis = 0;
    float bestDot = 0.0f;
    for (int k = 0; k < 3; ++k) {
        float d = std::fabs(Dot(inc.axis[k], nRef));
        if (d > bestDot) {
            bestDot = d;
            incAxis = k;
        }
    }
    float incSign = Dot(inc.axis[incAxis], nRef) > 0.0f ? -1.0f : 1.0f;
    int u = (incAxis + 1) % 3;
    int v = (incAxis + 2) % 3;
    vec3 faceCenter = inc.c + inc.axis[incAxis] * (incSign * inc.e[incAxis]);
    vec3 du = inc.axis[u] * inc.e[u];
    vec3 dv = inc.axis[v] * inc.e[v];
    ClipVertex poly[8] = {{faceCenter + du + dv, 0},
                          {faceCenter - du + dv, 1},
                          {faceCenter - du - dv, 2},
                          {faceCenter + du - dv, 3}};
    ClipVertex scratch[8];
    int count = 4;
    int r1 = (refAxis + 1) % 3;
    int r2 = (refAxis + 2) % 3;
    const int sides[4] = {r1, r1, r2, r2};
    const float signs[4] = {1.0f, -1.0f, 1.0f, -1.0f};
    ClipVertex* src = poly;
    ClipVertex* dst = scratch;
    for (uint32_t plane = 0; plane < 4 && count > 0; ++plane) {
        vec3 n = ref.axis[sides[plane]] * signs[plane];
        float offset = Dot(ref.c, n) + ref.e[sides[plane]];
        count = ClipPolygon(src, count, n, offset, plane, dst);
        ClipVertex* t = src;
        src = dst;
        dst = t;
    }
    uint32_t featureBase = (refIsA ? 0u : 1u) << 15 |
                           uint32_t(refAxis * 2 + (refSign > 0.0f ? 1 : 0)) << 12 |
                           uint32_t(incAxis * 2 + (incSign > 0.0f ? 1 : 0)) << 9;
    float refOffset = Dot(ref.c, nRef) + ref.e[refAxis];
    ManifoldPoint points[8];
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        float separation = Dot(src[i].p, nRef) - refOffset;
        if (separation > speculative) continue;
        ManifoldPoint& mp = points[kept++];
        mp.point = src[i].p - nRef * (0.5f * separation);
        mp.separation = separation;
        mp.id = featureBase | src[i].id;
    }
    vec3 normal = refIsA ? nRef : -nRef;
    kept = ReducePoints(points, kept, normal);
    out->normal = normal;
    out->pointCount = kept;
    for (int i = 0; i < kept; ++i)
        out->points[i] = points[i];
}

// Support edge of a box along direction n: centre of the edge parallel to axis `edge`.
vec3 SupportEdgeCenter(const BoxFrame& box, int edge, const vec3& n) {
    vec3 p = box.c;
    for (int k = 0; k < 3; ++k) {
        if (k == edge) continue;
        p += box.axis[k] * (Dot(box.axis[k], n) >= 0.0f ? box.e[k] : -box.e[k]);
    }
    return p;
}

// Edge contact: one point midway between the closest points of the two edges.
void EdgeContact(const BoxFrame& a, const BoxFrame& b, int edgeA, int edgeB, const vec3& n,
                 Manifold* out) {
    vec3 pa = SupportEdgeCenter(a, edgeA, n);
    vec3 pb = SupportEdgeCenter(b, edgeB, -n);
    vec3 da = a.axis[edgeA];
    vec3 db = b.axis[edgeB];
    // Closest points of the two edge lines, clamped to the edges.
    vec3 r = pa - pb;
    float dd = Dot(da, db);
    float denom = 1.0f - dd * dd;
    float ra = Dot(da, r);
    float rb = Dot(db, r);
    float s = denom > 1e-6f ? (dd * rb - ra) / denom : 0.0f;
    s = glm::clamp(s, -a.e[edgeA], a.e[edgeA]);
    float t = glm::clamp(rb + dd * s, -b.e[edgeB], b.e[edgeB]);
    vec3 qa = pa + da * s;
    vec3 qb = pb + db * t;
    out->normal = n;
    out->pointCount = 1;
    out->points[0].point = (qa + qb) * 0.5f;
    out->points[0].separation = Dot(qb - qa, n);
    out->points[0].id = (1u << 16) | uint32_t(edgeA * 3 + edgeB);
}

}  // namespace

// See narrowphase.h.
int CollideBoxes(const PlacedShape& boxA, const PlacedShape& boxB, float speculative,
                 Manifold* out) {
    return CollideBoxFrames(MakeFrame(boxA), MakeFrame(boxB), speculative, out);
}

// See narrowphase.h.
int CollideBoxFrames(const BoxFrame& a, const BoxFrame& b, float speculative, Manifold* out) {
    out->pointCount = 0;
    vec3 d = b.c - a.c;

    float faceA = -std::numeric_limits<float>::max();
    int axisA = 0;
    for (int i = 0; i < 3; ++i) {
        float s = FaceSeparation(a, b, d, i);
        if (s > speculative) return kFaceAxesOfA + i;
        if (s > faceA) {
            faceA = s;
            axisA = i;
        }
    }
    float faceB = -std::numeric_limits<float>::max();
    int axisB = 0;
    for (int j = 0; j < 3; ++j) {
        float s = FaceSeparation(b, a, d, j);
        if (s > speculative) return kFaceAxesOfB + j;
        if (s > faceB) {
            faceB = s;
            axisB = j;
        }
    }
    float edgeSep = -std::numeric_limits<float>::max();
    int edgeA = -1;
    int edgeB = -1;
    vec3 edgeNormal{0.0f};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            vec3 axis;
            float s;
            if (!EdgeSeparation(a, b, d, i, j, &axis, &s)) continue;
            if (s > speculative) return kEdgeAxes + i * 3 + j;
            if (s > edgeSep) {
                edgeSep = s;
                edgeA = i;
                edgeB = j;
                edgeNormal = axis;
            }
        }
    }

    bool useB = faceB > faceA + kFaceTolerance;
    float faceSep = useB ? faceB : faceA;
    if (edgeA >= 0 && edgeSep > faceSep + kEdgeTolerance) {
        EdgeContact(a, b, edgeA, edgeB, edgeNormal, out);
        if (out->points[0].separation > speculative) out->pointCount = 0;
        return kNoSeparatingAxis;
    }
    if (!useB) {
        float sign = Dot(d, a.axis[axisA]) >= 0.0f ? 1.0f : -1.0f;
        FaceContact(a, b, axisA, sign, true, speculative, out);
    } else {
        float sign = Dot(d, b.axis[axisB]) <= 0.0f ? 1.0f : -1.0f;
        FaceContact(b, a, axisB, sign, false, speculative, out);
    }
    return kNoSeparatingAxis;
}

// See narrowphase.h.
bool BoxesApartAlong(const PlacedShape& boxA, const PlacedShape& boxB, int separatingAxis,
                     float speculative) {
    return BoxesApartAlong(MakeFrame(boxA), MakeFrame(boxB), separatingAxis, speculative);
}

// See narrowphase.h.
bool BoxesApartAlong(const BoxFrame& a, const BoxFrame& b, int separatingAxis, float speculative) {
    if (separatingAxis < kFaceAxesOfA || separatingAxis >= kEdgeAxes + 9) return false;
    // The same sums as CollideBoxFrames, so the answer is the one it would reach there.
    vec3 d = b.c - a.c;
    if (separatingAxis < kFaceAxesOfB) {
        return FaceSeparation(a, b, d, separatingAxis - kFaceAxesOfA) > speculative;
    }
    if (separatingAxis < kEdgeAxes) {
        return FaceSeparation(b, a, d, separatingAxis - kFaceAxesOfB) > speculative;
    }
    const int edge = separatingAxis - kEdgeAxes;
    vec3 axis;
    float s;
    return EdgeSeparation(a, b, d, edge / 3, edge % 3, &axis, &s) && s > speculative;
}

}  // namespace engine::physics::detail
