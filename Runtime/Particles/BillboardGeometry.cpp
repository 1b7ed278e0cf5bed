#include "Runtime/Particles/BillboardGeometry.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleGeometryJob.h"

namespace
{
constexpr float kMinStretchSpeedSqr = 0.00001f;
constexpr float kMinPivotSqr = 0.00001f;
constexpr float kQuarterTurn = 0.7853982f; // the flat quads' corners lie on the diagonals

enum RotationKind
{
    kRotation2D,
    kRotation3D,
    kRotationUniform,
};

// The emitter scale as the quads apply it: x by sx, y by sz, z by sy.
Vector3f ScaleAxis(const Vector3f& scale, const Vector3f& v)
{
    return Vector3f(v.x * scale.x, v.y * scale.z, v.z * scale.y);
}

Vector3f Direction(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f::zero;
}

struct Axes
{
    Vector3f r, u, f;
};

// The columns of axes * Ry(-rotationY) * Rx(-rotationX) * Rz(-rotation).
Axes Turn3D(const Axes& a, float rotationX, float rotationY, float rotation)
{
    const float sa = std::sin(-rotationX), ca = std::cos(-rotationX);
    const float sb = std::sin(-rotationY), cb = std::cos(-rotationY);
    const float sg = std::sin(-rotation), cg = std::cos(-rotation);
    // Ry * Rx, then times Rz.
    const float yx[3][3] = {{cb, sb * sa, sb * ca}, {0.0f, ca, -sa}, {-sb, cb * sa, cb * ca}};
    float e[3][3];
    for (int r = 0; r < 3; ++r)
    {
        e[r][0] = yx[r][0] * cg + yx[r][1] * sg;
        e[r][1] = -yx[r][0] * sg + yx[r][1] * cg;
        e[r][2] = yx[r][2];
    }
    Axes out;
    out.r = a.r * e[0][0] + a.u * e[1][0] + a.f * e[2][0];
    out.u = a.r * e[0][1] + a.u * e[1][1] + a.f * e[2][1];
    out.f = a.r * e[0][2] + a.u * e[1][2] + a.f * e[2][2];
    return out;
}

Axes Turn2D(const Axes& a, float rotation)
{
    const float s = std::sin(rotation), c = std::cos(rotation);
    return Axes{a.r * c - a.u * s, a.r * s + a.u * c, a.f};
}

struct Kernel
{
    const ParticleRenderParams& params;
    const ParticleSystemRendererData& rd;
    const ParticleSystemParticles& ps;
    const ParticleRenderTemp& temp;
    ParticleBillboardVertex* out;

    float HalfSize(const Vector3f& p, float size) const
    {
        const float z = params.particleToCamera.MultiplyPoint3(p).z;
        const float minS = z * params.sizeLimitScale[0] + params.sizeLimitOffset[0];
        const float maxS = z * params.sizeLimitScale[1] + params.sizeLimitOffset[1];
        float h = minS >= 0.0f ? 0.5f * std::max(size, minS) : 0.0f;
        if (maxS >= 0.0f && 0.5f * maxS < h)
            h = 0.5f * maxS;
        return h;
    }

    Vector3f CameraAxes(const Vector3f& v) const
    {
        return ScaleAxis(params.emitterScale, params.cameraToWorld.MultiplyVector3(v));
    }

    Vector3f Normal(const Vector3f& offset) const
    {
        return Direction(offset) * params.normalCornerWeight + params.normalBias;
    }

    // Writes the quad of particle i with its corners and normals, with the sheet's coordinates.
    void Write(size_t i, const Vector3f (&corners)[4], const Vector3f (&normals)[4])
    {
        float uMin = 0.0f, vMin = 0.0f, uMax = 1.0f, vMax = 1.0f;
        float nuMin = 0.0f, nvMin = 0.0f, nuMax = 1.0f, nvMax = 1.0f, blend = 0.0f;
        if (params.sheetTilesY & ParticleRenderParams::kSheetFramesBit)
        {
            // A random row drawn at exactly 1 starts past the sheet; such a frame wraps to the top.
            const float place = temp.frames[i];
            const float frame = (place < 1.0f ? place : place - std::floor(place)) * params.sheetFrameCount;
            const int j = int(frame);
            blend = frame - float(j);
            TileRect(j, uMin, vMin, uMax, vMax);
            TileRect(j + 1, nuMin, nvMin, nuMax, nvMax);
        }
        const float us[4] = {uMin, uMax, uMax, uMin}, vs[4] = {vMax, vMax, vMin, vMin};
        const float nus[4] = {nuMin, nuMax, nuMax, nuMin}, nvs[4] = {nvMax, nvMax, nvMin, nvMin};
        for (int c = 0; c < 4; ++c)
        {
            ParticleBillboardVertex& v = *out++;
            v.position = corners[c];
            v.normal = normals[c];
            v.color = temp.colors[i];
            v.u = us[c];
            v.v = vs[c];
            v.nextU = nus[c];
            v.nextV = nvs[c];
            v.blend = blend;
            v.unused = 0.0f;
        }
    }

    void TileRect(int m, float& uMin, float& vMin, float& uMax, float& vMax) const
    {
        const int row = m / int(params.sheetTilesX);
        const int column = m - row * int(params.sheetTilesX);
        uMin = float(column) * params.sheetInvTilesX;
        vMin = 1.0f - params.sheetInvTilesY - float(row) * params.sheetInvTilesY;
        uMax = uMin + params.sheetInvTilesX;
        vMax = vMin + params.sheetInvTilesY;
    }

    template <int Kind, bool Pivot>
    void Billboard(const Axes& frame, size_t n)
    {
        Axes turned = frame;
        if constexpr (Kind == kRotationUniform)
            turned = ps.uses3DRotation ? Turn3D(frame, ps.rotationX[0], ps.rotationY[0], ps.rotation[0])
                                       : Turn2D(frame, ps.rotation[0]);
        const Vector3f pivot = rd.m_Pivot;
        for (size_t i = 0; i < n; ++i)
        {
            const float size = temp.sizes[i];
            const Vector3f P = params.particleToWorld.MultiplyPoint3(ps.position[i]);
            const float h = HalfSize(ps.position[i], size);
            if constexpr (Kind == kRotation2D)
                turned = Turn2D(frame, ps.rotation[i]);
            else if constexpr (Kind == kRotation3D)
                turned = Turn3D(frame, ps.rotationX[i], ps.rotationY[i], ps.rotation[i]);
            const Vector3f& r = turned.r;
            const Vector3f& u = turned.u;
            Vector3f o[4];
            if constexpr (Pivot)
            {
                const Vector3f depth = turned.f * (pivot.z * size);
                const float left = pivot.x * size - h, right = pivot.x * size + h;
                const float top = h - pivot.y * size, bottom = -pivot.y * size - h;
                o[0] = r * left + u * top + depth;
                o[1] = r * right + u * top + depth;
                o[2] = r * right + u * bottom + depth;
                o[3] = r * left + u * bottom + depth;
            }
            else
            {
                o[0] = (u - r) * h;
                o[1] = (r + u) * h;
                o[2] = (r - u) * h;
                o[3] = -((r + u) * h);
            }
            WriteFlat<Pivot>(i, P, o);
        }
    }

    // Corners at P + o; a pivoted quad's lower corners take the negated upper normals.
    template <bool Pivot>
    void WriteFlat(size_t i, const Vector3f& P, const Vector3f (&o)[4])
    {
        const Vector3f corners[4] = {P + o[0], P + o[1], P + o[2], P + o[3]};
        Vector3f normals[4];
        if constexpr (Pivot)
        {
            const Vector3f d0 = Direction(o[0]) * params.normalCornerWeight;
            const Vector3f d1 = Direction(o[1]) * params.normalCornerWeight;
            normals[0] = d0 + params.normalBias;
            normals[1] = d1 + params.normalBias;
            normals[2] = params.normalBias - d0;
            normals[3] = params.normalBias - d1;
        }
        else
            for (int c = 0; c < 4; ++c)
                normals[c] = Normal(o[c]);
        Write(i, corners, normals);
    }

    template <bool Pivot>
    void Stretch(size_t n)
    {
        Matrix4x4f cameraFromWorld;
        InvertAffineMatrix(params.cameraToWorld, cameraFromWorld);
        const Vector3f pivotShift = rd.m_Pivot;
        for (size_t i = 0; i < n; ++i)
        {
            const float size = temp.sizes[i];
            const Vector3f P = params.particleToWorld.MultiplyPoint3(ps.position[i]);
            const float h = HalfSize(ps.position[i], size);
            const Vector3f pc = cameraFromWorld.MultiplyPoint3(P);
            const Vector3f v = params.particleToCamera.MultiplyVector3(ps.velocity[i] + ps.animatedVelocity[i]);
            const Vector3f vr = v - params.cameraVelocity * rd.m_CameraVelocityScale;
            const float speedSqr = SqrMagnitude(vr);
            const float f = speedSqr > kMinStretchSpeedSqr ? rd.m_VelocityScale + rd.m_LengthScale * size / std::sqrt(speedSqr)
                                                           : rd.m_VelocityScale;
            const Vector3f tail = pc - vr * f;
            const Vector3f tailWorld = params.cameraToWorld.MultiplyPoint3(tail);
            float a = pc.z * tail.y - pc.y * tail.z;
            float b = pc.x * tail.z - pc.z * tail.x;
            const float length = std::sqrt(a * a + b * b);
            if (length > 0.0f)
            {
                a /= length;
                b /= length;
            }
            const Vector3f w = CameraAxes(Vector3f(h * a, h * b, 0.0f));
            Vector3f corners[4] = {P + w, tailWorld + w, tailWorld - w, P - w};
            if constexpr (Pivot)
            {
                const Vector3f shift = CameraAxes(pivotShift * size);
                for (Vector3f& corner : corners)
                    corner += shift;
            }
            const Vector3f up = Normal(w), down = Normal(-w);
            const Vector3f normals[4] = {up, up, down, down};
            Write(i, corners, normals);
        }
    }

    template <bool Pivot>
    void Flat(size_t n)
    {
        const Vector3f a1 = params.planeAxis1, a2 = params.planeAxis2;
        const Vector3f pivot = rd.m_Pivot;
        for (size_t i = 0; i < n; ++i)
        {
            const float size = temp.sizes[i];
            const Vector3f P = params.particleToWorld.MultiplyPoint3(ps.position[i]);
            const float h = HalfSize(ps.position[i], size);
            const float phi = ps.rotation[i] + kQuarterTurn;
            const float c = std::cos(phi), d = std::sin(phi);
            Vector3f o[4];
            if constexpr (Pivot)
            {
                // The angle scales the two axes here instead of turning the quad.
                const Vector3f depth(0.0f, 0.0f, pivot.z * size);
                const float left = c * (pivot.x * size - h), right = c * (pivot.x * size + h);
                const float lower = d * (pivot.y * size - h), upper = d * (pivot.y * size + h);
                o[0] = CameraAxes(a1 * left + a2 * lower + depth);
                o[1] = CameraAxes(a1 * right + a2 * lower + depth);
                o[2] = CameraAxes(a1 * right + a2 * upper + depth);
                o[3] = CameraAxes(a1 * left + a2 * upper + depth);
            }
            else
            {
                const float C = h * c, D = h * d;
                const Vector3f oa = CameraAxes(a2 * C - a1 * D);
                const Vector3f ob = CameraAxes(a1 * C + a2 * D);
                o[0] = ob;
                o[1] = oa;
                o[2] = -ob;
                o[3] = -oa;
            }
            WriteFlat<Pivot>(i, P, o);
        }
    }

    template <bool Pivot>
    void Run(size_t n)
    {
        switch (rd.m_RenderMode)
        {
            case kParticleRenderStretch:
                Stretch<Pivot>(n);
                return;
            case kParticleRenderHorizontalBillboard:
            case kParticleRenderVerticalBillboard:
                Flat<Pivot>(n);
                return;
            default:
                break;
        }
        Axes frame{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        if (rd.m_RenderAlignment == kParticleRenderSpaceView)
            frame = Axes{params.cameraToWorld.GetAxisX(), params.cameraToWorld.GetAxisY(),
                         params.cameraToWorld.GetAxisZ()};
        else if (rd.m_RenderAlignment == kParticleRenderSpaceLocal)
            frame = Axes{params.systemRotation.GetAxisX(), params.systemRotation.GetAxisY(),
                         params.systemRotation.GetAxisZ()};
        const Vector3f& s = params.emitterScale;
        frame = Axes{ScaleAxis(s, frame.r), ScaleAxis(s, frame.u), ScaleAxis(s, frame.f)};
        if (params.uniformRotation)
            Billboard<kRotationUniform, Pivot>(frame, n);
        else if (ps.uses3DRotation)
            Billboard<kRotation3D, Pivot>(frame, n);
        else
            Billboard<kRotation2D, Pivot>(frame, n);
    }
};
} // namespace

void BuildBillboardGeometry(const ParticleRenderParams& params, const ParticleSystemRendererData& rendererData,
                            const ParticleSystemParticles& particles, const ParticleRenderTemp& temp,
                            ParticleBillboardVertex* output)
{
    const size_t n = std::min(temp.count, particles.GetParticleCount());
    if (n == 0)
        return;
    Kernel kernel{params, rendererData, particles, temp, output};
    if (SqrMagnitude(rendererData.m_Pivot) <= kMinPivotSqr)
        kernel.Run<false>(n);
    else
        kernel.Run<true>(n);
}
