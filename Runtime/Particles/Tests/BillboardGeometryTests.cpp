#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/ParticleGeometryJob.h"

namespace
{
constexpr float kLarge = 1e9f;
const Vector3f kP(1.0f, 2.0f, 5.0f);
const ColorRGBA32 kColor(10, 20, 30, 40);

// One system's particles, render modules and the parameters of a camera at the origin looking
// along world +z with no size limits, built through the job's preparation and the kernel.
class BillboardGeometry : public ::testing::Test
{
protected:
    BillboardGeometry()
    {
        m_Params.worldToCamera = Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_Params.sizeLimitOffset[1] = kLarge;
        m_Renderer.m_NormalDirection = 0.0f;
    }
    ~BillboardGeometry() override
    {
        FreeParticleRenderTemp(m_Temp);
        delete m_Modules.initial;
        delete m_Modules.size;
        delete m_Modules.rotation;
        delete m_Modules.color;
        delete m_Modules.uv;
        delete m_Modules.sizeBySpeed;
        delete m_Modules.rotationBySpeed;
        delete m_Modules.colorBySpeed;
    }

    size_t Add(const Vector3f& p, float size, float rotation = 0.0f, const Vector3f& velocity = Vector3f::zero)
    {
        const size_t i = m_Particles.GetParticleCount();
        m_Particles.Resize(i + 1);
        m_Particles.position[i] = p;
        m_Particles.velocity[i] = velocity;
        m_Particles.animatedVelocity[i] = Vector3f::zero;
        m_Particles.rotation[i] = rotation;
        if (m_Particles.uses3DRotation)
            m_Particles.rotationX[i] = m_Particles.rotationY[i] = 0.0f;
        m_Particles.size[i] = size;
        m_Particles.color[i] = kColor;
        m_Particles.agePercent[i] = 10.0f;
        m_Particles.invStartLifetime[i] = 1.0f;
        m_Particles.randomSeed[i] = 1;
        return i;
    }

    // frame < 0: the frames the modules give.
    void Build(float frame = -1.0f)
    {
        FreeParticleRenderTemp(m_Temp);
        AllocateParticleRenderTemp(m_Temp, m_Particles.GetParticleCount(), m_Modules.uv->enabled);
        PrepareParticleRenderParams(m_Modules, m_Temp, m_Particles, m_Params, m_Renderer);
        if (frame >= 0.0f)
            for (size_t i = 0; i < m_Temp.count; ++i)
                m_Temp.frames[i] = frame;
        m_Vertices.assign(4 * m_Temp.count, ParticleBillboardVertex());
        BuildBillboardGeometry(m_Params, m_Renderer, m_Particles, m_Temp, m_Vertices.data());
    }

    // The first quad's (u, v, next u, next v) per corner and its blend.
    void ExpectSheetCoordinates(const float (&expected)[4][4], float blend, float tolerance)
    {
        for (int c = 0; c < 4; ++c)
        {
            const ParticleBillboardVertex& v = m_Vertices[c];
            EXPECT_EQ(v.u, expected[c][0]) << c;
            EXPECT_EQ(v.v, expected[c][1]) << c;
            EXPECT_EQ(v.nextU, expected[c][2]) << c;
            EXPECT_EQ(v.nextV, expected[c][3]) << c;
            EXPECT_NEAR(v.blend, blend, tolerance);
        }
    }

    // The corner offsets from P of particle i.
    void ExpectOffsets(size_t i, const Vector3f (&offsets)[4], const Vector3f& p = kP, float tolerance = 0.0f)
    {
        for (int c = 0; c < 4; ++c)
        {
            const Vector3f got = m_Vertices[4 * i + c].position;
            const Vector3f want = p + offsets[c];
            for (int k = 0; k < 3; ++k)
                if (tolerance == 0.0f)
                    EXPECT_EQ(got[k], want[k]) << "corner " << c << " axis " << k;
                else
                    EXPECT_NEAR(got[k], want[k], tolerance) << "corner " << c << " axis " << k;
        }
    }

    ParticleRenderModules m_Modules = ParticleRenderModules::CreateDefault();
    ParticleSystemParticles m_Particles;
    ParticleRenderParams m_Params;
    ParticleSystemRendererData m_Renderer;
    ParticleRenderTemp m_Temp;
    std::vector<ParticleBillboardVertex> m_Vertices;
};

void ExpectNear(const Vector3f& got, const Vector3f& want, float tolerance = 1e-6f)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << "axis " << k;
}
} // namespace

TEST_F(BillboardGeometry, AQuadFacesTheIdentityCameraWithDefaultCoordinates)
{
    Add(kP, 1.0f);
    Build();
    ASSERT_EQ(m_Vertices.size(), 4u);
    ExpectOffsets(0, {Vector3f(-0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, -0.5f, 0.0f),
                      Vector3f(-0.5f, -0.5f, 0.0f)});
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int c = 0; c < 4; ++c)
    {
        const ParticleBillboardVertex& v = m_Vertices[c];
        EXPECT_EQ(v.u, uv[c][0]);
        EXPECT_EQ(v.v, uv[c][1]);
        EXPECT_EQ(v.nextU, uv[c][0]);
        EXPECT_EQ(v.nextV, uv[c][1]);
        EXPECT_EQ(v.blend, 0.0f);
        EXPECT_EQ(v.unused, 0.0f);
        EXPECT_EQ(v.color, kColor);
        // normalDirection 0: along the corner, weighted by 0.70710677.
        ExpectNear(v.normal, (v.position - kP) / Magnitude(v.position - kP) * 0.70710677f);
    }
}

TEST_F(BillboardGeometry, RotationTurnsTheAxesAndUniformRotationMatches)
{
    const float quarter = 1.5707964f;
    const Vector3f turned[4] = {Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, -0.5f, 0.0f), Vector3f(-0.5f, -0.5f, 0.0f),
                                Vector3f(-0.5f, 0.5f, 0.0f)};
    // π/2: R' = -U and U' = R, so Q1 (texture (1, 1)) lies at P + h·(R − U).
    Add(kP, 1.0f, quarter);
    Build();
    EXPECT_TRUE(m_Params.uniformRotation); // one particle
    ExpectOffsets(0, turned, kP, 1e-6f);

    // Two particles with one angle: the axes are turned once, alike.
    Add(Vector3f(0.0f, 0.0f, 3.0f), 1.0f, quarter);
    Build();
    EXPECT_TRUE(m_Params.uniformRotation);
    ExpectOffsets(1, turned, Vector3f(0.0f, 0.0f, 3.0f), 1e-6f);

    // A rotation module makes every particle turn on its own.
    m_Modules.rotation->enabled = true;
    Build();
    EXPECT_FALSE(m_Params.uniformRotation);
    ExpectOffsets(0, turned, kP, 1e-6f);
}

TEST_F(BillboardGeometry, DifferentAnglesOrRandomStartRotationAreNotUniform)
{
    Add(kP, 1.0f, 0.0f);
    Add(kP, 1.0f, 0.5f);
    Build();
    EXPECT_FALSE(m_Params.uniformRotation);
    m_Particles.rotation[1] = 0.0f;
    m_Modules.initial->startRotation.minMaxState = CurveModeScalarRange;
    Build();
    EXPECT_FALSE(m_Params.uniformRotation);
}

TEST_F(BillboardGeometry, StretchedQuadsReachBackAlongTheVelocity)
{
    m_Renderer.m_RenderMode = kParticleRenderStretch;
    m_Renderer.m_VelocityScale = 0.5f;
    m_Renderer.m_LengthScale = 2.0f;
    Add(kP, 1.0f, 0.0f, Vector3f(0.0f, 3.0f, 0.0f));
    Build();
    // f = 0.5 + 2/3: the tail lies 3.5 below the particle.
    ExpectOffsets(0, {Vector3f(0.5f, 0.0f, 0.0f), Vector3f(0.5f, -3.5f, 0.0f), Vector3f(-0.5f, -3.5f, 0.0f),
                      Vector3f(-0.5f, 0.0f, 0.0f)},
                  kP, 1e-6f);
    for (int c = 0; c < 4; ++c)
        ExpectNear(m_Vertices[c].normal, Vector3f(c < 2 ? 1.0f : -1.0f, 0.0f, 0.0f));

    // At rest: the tail is the particle and the width is zero.
    m_Particles.velocity[0] = Vector3f::zero;
    Build();
    ExpectOffsets(0, {Vector3f::zero, Vector3f::zero, Vector3f::zero, Vector3f::zero});
}

TEST_F(BillboardGeometry, PivotsMoveTheQuadInUnitsOfSize)
{
    struct Case
    {
        Vector3f pivot;
        Vector3f offsets[4];
    };
    for (const Case& c : {Case{Vector3f(1, 0, 0), {Vector3f(0.5f, 0.5f, 0), Vector3f(1.5f, 0.5f, 0), Vector3f(1.5f, -0.5f, 0),
                                                    Vector3f(0.5f, -0.5f, 0)}},
                          // The pivot's y is negated: the quad moves down by one size.
                          Case{Vector3f(0, 1, 0), {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0),
                                                    Vector3f(0.5f, -1.5f, 0), Vector3f(-0.5f, -1.5f, 0)}}})
    {
        SCOPED_TRACE(c.pivot.y);
        m_Particles.Resize(0);
        m_Renderer.m_Pivot = c.pivot;
        Add(kP, 1.0f);
        Build();
        ExpectOffsets(0, c.offsets);
        // Lower corners take the negated upper normals.
        ExpectNear(m_Vertices[2].normal, -m_Vertices[0].normal);
        ExpectNear(m_Vertices[3].normal, -m_Vertices[1].normal);
    }
}

TEST_F(BillboardGeometry, FlatQuadsLieInTheirPlanes)
{
    const float r = 0.70710677f;
    // Horizontal, σ 2 (h = 1): in the world X-Z plane at distance h from P.
    m_Renderer.m_RenderMode = kParticleRenderHorizontalBillboard;
    Add(kP, 2.0f);
    Build();
    ExpectOffsets(0, {Vector3f(-r, 0, r), Vector3f(r, 0, r), Vector3f(r, 0, -r), Vector3f(-r, 0, -r)}, kP, 1e-6f);

    // A pivot scales the plane axes by the cosine and sine of the angle (plus a quarter turn)
    // instead of turning the quad: a1 is world -X, a2 world +Z.
    m_Renderer.m_Pivot = Vector3f(0.5f, 0.0f, 0.0f);
    Build();
    const float c = std::cos(0.7853982f), d = std::sin(0.7853982f);
    const float h = 1.0f, px = 0.5f * 2.0f;
    const Vector3f a1(-1, 0, 0), a2(0, 0, 1);
    ExpectOffsets(0, {a1 * (c * (px - h)) + a2 * (d * -h), a1 * (c * (px + h)) + a2 * (d * -h),
                      a1 * (c * (px + h)) + a2 * (d * h), a1 * (c * (px - h)) + a2 * (d * h)},
                  kP, 1e-6f);
}

TEST_F(BillboardGeometry, AVerticalQuadSeenFromAboveDegeneratesToALine)
{
    // Looking straight down: world +z maps to camera +y, so the horizontal plane axis vanishes.
    m_Params.worldToCamera = Matrix4x4f::MakeScale(Vector3f(1.0f, 1.0f, -1.0f)) *
                             RotationMatrixFromQuaternion(AxisAngleToQuaternion(Vector3f(1, 0, 0), -1.5707964f));
    m_Renderer.m_RenderMode = kParticleRenderVerticalBillboard;
    Add(kP, 2.0f);
    Build();
    EXPECT_EQ(m_Params.planeAxis1, Vector3f::zero);
    EXPECT_EQ(m_Params.normalBias, Vector3f::zero);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(m_Vertices[k].position.x, kP.x, 1e-6f);
        EXPECT_NEAR(m_Vertices[k].position.z, kP.z, 1e-6f);
    }
    EXPECT_NEAR(m_Vertices[0].position.y - kP.y, 0.70710677f, 1e-6f);
}

TEST_F(BillboardGeometry, SheetFramesPickTilesAndTheNextOne)
{
    m_Modules.uv->enabled = true;
    m_Params.sheetTilesX = 4;
    m_Params.sheetTilesY = 2;
    Add(kP, 1.0f);
    // F = 2.4: tile 2 (column 2, row 0) blending 0.4 into tile 3.
    Build(0.3f);
    EXPECT_EQ(m_Params.sheetTilesY, 2 | ParticleRenderParams::kSheetFramesBit);
    ExpectSheetCoordinates({{0.5f, 1.0f, 0.75f, 1.0f}, {0.75f, 1.0f, 1.0f, 1.0f}, {0.75f, 0.5f, 1.0f, 0.5f},
                            {0.5f, 0.5f, 0.75f, 0.5f}},
                           0.4f, 1e-6f);
}

// The module's own frames reach the vertices: a constant 0.3 on a 4 × 2 sheet is F = 2.4.
TEST_F(BillboardGeometry, TheSheetModulesFramesReachTheVertices)
{
    m_Modules.uv->enabled = true;
    m_Modules.uv->tilesX = 4;
    m_Modules.uv->tilesY = 2;
    m_Modules.uv->frameOverTime.scalar = 0.3f;
    m_Modules.uv->frameOverTime.RebuildPolynomial();
    m_Params.sheetTilesX = 4;
    m_Params.sheetTilesY = 2;
    Add(kP, 1.0f);
    Build();
    const ParticleBillboardVertex& v = m_Vertices[0];
    EXPECT_EQ(v.u, 0.5f);
    EXPECT_EQ(v.nextU, 0.75f);
    EXPECT_NEAR(v.blend, 0.4f, 1e-6f);
}

// A frame of 1 or more (a random row drawn at 1) wraps into the sheet: 1.075 on 4 × 4 shows tile
// 1 blending 0.2 into tile 2, every coordinate inside the texture.
TEST_F(BillboardGeometry, FramesPastTheSheetWrapIntoIt)
{
    m_Modules.uv->enabled = true;
    m_Params.sheetTilesX = 4;
    m_Params.sheetTilesY = 4;
    Add(kP, 1.0f);
    Build(1.075f);
    ExpectSheetCoordinates({{0.25f, 1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 0.75f, 1.0f}, {0.5f, 0.75f, 0.75f, 0.75f},
                            {0.25f, 0.75f, 0.5f, 0.75f}},
                           0.2f, 1e-5f);
}

TEST_F(BillboardGeometry, SizeLimitsClampTheHalfSize)
{
    struct Case
    {
        const char* name;
        float minOffset, maxOffset, minScale;
        float size, half;
    };
    for (const Case& c : {Case{"orthographic minimum", 0.4f, kLarge, 0.0f, 0.01f, 0.2f},
                          Case{"maximum", 0.0f, 0.6f, 0.0f, 4.0f, 0.3f},
                          Case{"no maximum below zero", 0.0f, -1.0f, 0.0f, 4.0f, 2.0f},
                          // Perspective limits grow with the distance in front; behind the camera (depth +5) the minimum is negative: collapsed.
                          Case{"behind a perspective camera", 0.0f, kLarge, -1.0f, 1.0f, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        m_Particles.Resize(0);
        m_Params.sizeLimitOffset[0] = c.minOffset;
        m_Params.sizeLimitOffset[1] = c.maxOffset;
        m_Params.sizeLimitScale[0] = c.minScale;
        Add(c.minScale != 0.0f ? Vector3f(1.0f, 2.0f, -5.0f) : kP, c.size);
        Build();
        EXPECT_NEAR(m_Vertices[1].position.x - m_Particles.position[0].x, c.half, 1e-6f);
    }
}

TEST_F(BillboardGeometry, EmitterScaleMultipliesXYZBySxSzSy)
{
    m_Renderer.m_RenderAlignment = kParticleRenderSpaceWorld;
    m_Params.emitterScale = Vector3f(2.0f, 3.0f, 4.0f);
    Add(kP, 1.0f);
    Build();
    // R = (2, 0, 0), U = (0, 4, 0).
    ExpectOffsets(0, {Vector3f(-1, 2, 0), Vector3f(1, 2, 0), Vector3f(1, -2, 0), Vector3f(-1, -2, 0)});
}

TEST_F(BillboardGeometry, NormalDirectionOneBendsEveryNormalTowardTheCamera)
{
    struct Case
    {
        uint16_t mode;
        Vector3f bias;
    };
    m_Renderer.m_NormalDirection = 1.0f;
    for (const Case& c : {Case{kParticleRenderBillboard, Vector3f(0, 0, -1)}, Case{kParticleRenderStretch, Vector3f(0, 0, -1)},
                          Case{kParticleRenderHorizontalBillboard, Vector3f(0, -1, 0)},
                          Case{kParticleRenderVerticalBillboard, Vector3f(0, 0, -1)}})
    {
        SCOPED_TRACE(c.mode);
        m_Particles.Resize(0);
        m_Renderer.m_RenderMode = c.mode;
        Add(kP, 1.0f, 0.0f, Vector3f(0, 1, 0));
        Build();
        EXPECT_NEAR(m_Params.normalCornerWeight, 0.0f, 1e-7f);
        ExpectNear(m_Params.normalBias, c.bias);
        for (int k = 0; k < 4; ++k)
            ExpectNear(m_Vertices[k].normal, c.bias);
    }
}
