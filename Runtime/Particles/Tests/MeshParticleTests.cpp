#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Math/XorShift128.h"
#include "Runtime/Particles/MeshParticles.h"
#include "Runtime/Particles/ParticleGeometryJob.h"
#include "Runtime/Particles/Tests/ParticleMeshSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

using particle_tests::AddParticle;
using particle_tests::AddRenderer;
using particle_tests::MakePlain;
using particle_tests::MeshContents;
using particle_tests::ParticleMeshWorld;
using serialize_test::LogCapture;

namespace
{
// 24 vertices (four a face) and 36 indices, as a cube with its own normal per face stores them.
MeshContents CubeOf24()
{
    MeshContents c;
    for (int f = 0; f < 6; ++f)
    {
        for (int v = 0; v < 4; ++v)
            c.positions.push_back(Vector3f(float(f), float(v & 1), float(v >> 1)));
        const uint16_t b = uint16_t(4 * f);
        for (const uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)})
            c.indices.push_back(i);
    }
    return c;
}

class MeshParticles : public ParticleMeshWorld
{
protected:
    // A mesh-mode renderer drawing mesh, its system holding n particles.
    ParticleSystemRenderer& MakeRenderer(Mesh& mesh, size_t n)
    {
        GameObject& gameObject = MakeGameObject();
        ParticleSystem& system = AddSystem(gameObject);
        MakePlain(system, 0.0f);
        system.GetInitialModule().maxNumParticles = int(n) + 64;
        for (size_t i = 0; i < n; ++i)
            AddParticle(system, Vector3f(float(i % 11), 0.0f, 4.0f), Vector3f::zero, 5.0f);
        ParticleSystemRenderer& renderer = AddRenderer(gameObject);
        renderer.GetWritableData().m_RenderMode = kParticleRenderMesh;
        renderer.SetMeshReference(0, PPtr<Mesh>(&mesh));
        renderer.RebuildMeshCache();
        m_System = &system;
        return renderer;
    }

    ParticleSystem* m_System = nullptr;
};
} // namespace

TEST_F(MeshParticles, ChunksCloseBeforeTheyReach32768Vertices)
{
    Mesh& cube = MakeMesh(CubeOf24());
    struct Case
    {
        size_t particles;
        uint16_t chunks;
        int messages;
    };
    for (const Case& c : {Case{2000, 2, 0}, Case{12000, 8, 1}})
    {
        SCOPED_TRACE(c.particles);
        ParticleSystemRenderer& renderer = MakeRenderer(cube, c.particles);
        LogCapture log;
        MeshParticleDrawInfo info;
        SetupMeshParticles(renderer, info, m_System->GetParticles());
        EXPECT_EQ(log.Count("Mesh particle system has too many vertices - some particles will be ignored"), c.messages);
        ASSERT_EQ(info.meshCount, 1u);
        ASSERT_EQ(info.chunkCount, c.chunks);
        // 1365 cubes are 32760 vertices; one more would make 32784.
        for (uint16_t k = 0; k + 1 < c.chunks; ++k)
        {
            EXPECT_EQ(info.chunkParticleEnd[k], 1365u * (k + 1u)) << k;
            EXPECT_EQ(info.chunkVertexEnd[k], 32760u * (k + 1u)) << k;
            EXPECT_EQ(info.chunkIndexEnd[k], 1365u * 36u * (k + 1u)) << k;
        }
        const uint32_t drawn = c.chunks == 8 ? 8u * 1365u : uint32_t(c.particles);
        EXPECT_EQ(info.chunkParticleEnd[c.chunks - 1], drawn);
        EXPECT_EQ(info.GetVertexCount(), 24u * drawn);
        EXPECT_EQ(info.GetIndexCount(), 36u * drawn);

        // The job splits the same way and counts every chunk's indices from its first vertex.
        std::vector<uint8_t> vertices(size_t(info.GetVertexCount()) * info.vertexStride);
        std::vector<uint16_t> indices(info.GetIndexCount());
        ParticleRenderTemp temp;
        AllocateParticleRenderTemp(temp, c.particles, false);
        for (size_t i = 0; i < c.particles; ++i)
        {
            temp.colors[i] = ColorRGBA32(255, 255, 255, 255);
            temp.sizes[i] = 1.0f;
        }
        MeshParticleDrawInfo written = info;
        BuildMeshParticles(ParticleRenderParams(), Vector3f::zero, m_System->GetParticles(), temp, written,
                           vertices.data(), info.GetVertexCount(), indices.data(), info.GetIndexCount());
        EXPECT_EQ(written.chunkCount, info.chunkCount);
        for (uint16_t k = 0; k < info.chunkCount; ++k)
        {
            EXPECT_EQ(written.chunkParticleEnd[k], info.chunkParticleEnd[k]) << k;
            EXPECT_EQ(written.chunkVertexEnd[k], info.chunkVertexEnd[k]) << k;
            EXPECT_EQ(written.chunkIndexEnd[k], info.chunkIndexEnd[k]) << k;
        }
        EXPECT_EQ(indices[1364 * 36 + 35], 1364 * 24 + 23);
        EXPECT_EQ(indices[1365 * 36], 0);
        EXPECT_EQ(indices[1365 * 36 + 35], 23);
        FreeParticleRenderTemp(temp);
        ReleaseMeshParticleSources(info);
    }
}

TEST_F(MeshParticles, TheDrawPicksTheFirstIntervalHoldingIt)
{
    struct Case
    {
        float r;
        int meshes;
        int chosen;
    };
    for (const Case& c : {Case{0.5f, 2, 0}, Case{0.50000006f, 2, 1}, Case{0.0f, 4, 0}, Case{0.25f, 4, 0},
                          Case{0.2500001f, 4, 1}, Case{1.0f, 4, 3}, Case{0.7f, 3, 2}})
        EXPECT_EQ(MeshForDraw(c.r, c.meshes), c.chosen) << c.r << " of " << c.meshes;
    for (const uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(ChooseParticleMesh(seed, 1), 0);
        // randomSeed − 1135456673 seeds the draw.
        XorShift128 random(seed - 1135456673u);
        EXPECT_EQ(ChooseParticleMesh(seed, 3), MeshForDraw(random.NextFloat(), 3)) << seed;
    }
}

TEST_F(MeshParticles, TheParticleTurnsScalesAndShiftsByItsPivot)
{
    ParticleSystemParticles ps;
    ps.SetUsesAxisOfRotation();
    ps.Resize(2);
    ps.position[0] = ps.position[1] = Vector3f(1, 2, 3);
    ps.rotation[0] = ps.rotation[1] = 1.5707964f;
    ps.axisOfRotation[0] = Vector3f::zero;           // about (0, 1, 0)
    ps.axisOfRotation[1] = Vector3f(0.0f, 0.0f, 3.0f); // normalised to +z
    const MeshParticleTransform aboutY =
        ComputeMeshParticleTransform(ps, 0, 2.0f, Vector3f(0, 1, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(aboutY.pivotOffset, Vector3f(0, 0, 2));
    const Vector3f x = aboutY.rotation.MultiplyVector3(Vector3f(1, 0, 0));
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
    // The pivot offset goes in before the size: (0, 0, 0) + (0, 0, 2) becomes 2 × (2, 0, 0) + p.
    const Vector3f pivoted = aboutY.scaled.MultiplyPoint3(Vector3f::zero + aboutY.pivotOffset);
    EXPECT_NEAR(pivoted.x, 1.0f + 4.0f, 1e-5f);
    EXPECT_NEAR(pivoted.y, 2.0f, 1e-5f);
    EXPECT_NEAR(pivoted.z, 3.0f, 1e-5f);

    const MeshParticleTransform aboutZ =
        ComputeMeshParticleTransform(ps, 1, 1.0f, Vector3f::zero, Vector3f(1, 2, 3));
    const Vector3f scaledX = aboutZ.scaled.MultiplyVector3(Vector3f(1, 0, 0));
    const Vector3f scaledY = aboutZ.scaled.MultiplyVector3(Vector3f(0, 1, 0));
    EXPECT_NEAR(scaledX.y, 1.0f, 1e-6f); // x turns to +y, scaled by 1
    EXPECT_NEAR(scaledY.x, -2.0f, 1e-6f); // y turns to -x, scaled by 2
    EXPECT_NEAR(aboutZ.scaled.MultiplyVector3(Vector3f(0, 0, 1)).z, 3.0f, 1e-6f);
}

namespace
{
// Exact numbers: an integer placement matrix, a rotation that swaps axes, sheet fractions of two.
struct WriterCase
{
    const char* name;
    bool normals, tangents, sheet;
};

void Append(std::vector<uint8_t>& out, const void* data, size_t bytes)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + bytes);
}
} // namespace

TEST_F(MeshParticles, EachWriterLaysOutItsChannelsByteForByte)
{
    MeshContents full;
    full.positions = {{1, 2, 3}, {-1, 0, 4}, {0, -2, 1}};
    full.indices = {0, 1, 2};
    full.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    full.colors = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 127, 128, 255), ColorRGBA32(64, 32, 16, 8)};
    full.tangents = {Vector4f(1, 0, 0, -1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, -1)};
    full.uv0 = {0.0f, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f};
    full.uv1 = {0.5f, 0.5f, 7.0f, 1.0f, 0.0f, 8.0f, 0.0f, 1.0f, 9.0f};
    MeshContents bare;
    bare.positions = full.positions;
    bare.indices = full.indices;

    MeshParticleTransform transform;
    transform.scaled = Matrix4x4f::MakeFromAxesAndPosition(Vector3f(10, 20, 30), Vector3f(0, 2, 0), Vector3f(-2, 0, 0),
                                                           Vector3f(0, 0, 4));
    transform.rotation = Matrix4x4f::MakeFromAxes(Vector3f(0, 1, 0), Vector3f(-1, 0, 0), Vector3f(0, 0, 1));
    transform.pivotOffset = Vector3f(1, 1, 0);
    const ColorRGBA32 particle(200, 100, 50, 255);
    const MeshSheetFrame sheet{0.5f, 0.25f, 0.5f, 0.5f, 0.75f};

    for (const bool withChannels : {true, false})
        for (const WriterCase& c : {WriterCase{"NTSheet", true, true, true}, WriterCase{"NSheet", true, false, true},
                                    WriterCase{"Sheet", false, false, true}, WriterCase{"NT", true, true, false},
                                    WriterCase{"N", true, false, false}, WriterCase{"plain", false, false, false}})
        {
            SCOPED_TRACE(testing::Message() << c.name << (withChannels ? "" : ", bare mesh"));
            const MeshContents& contents = withChannels ? full : bare;
            Mesh& mesh = MakeMesh(contents);
            MeshParticleSource source = {};
            source.meshData = mesh.AcquireSharedMeshData();
            source.texcoordDimensions[0] = withChannels ? 2 : 0;
            source.texcoordDimensions[1] = withChannels ? 3 : 0;
            MeshParticleDrawInfo info;
            info.texcoordCount = 2;
            info.layoutTexcoordDimensions[0] = 2;
            info.layoutTexcoordDimensions[1] = 4; // another mesh's channel had four
            info.vertexStride = uint16_t(12 + (c.normals ? 12 : 0) + 4 + 8 + 16 + (c.tangents ? 16 : 0));

            std::vector<uint8_t> expected;
            for (size_t v = 0; v < 3; ++v)
            {
                const Vector3f p = contents.positions[v] + transform.pivotOffset;
                const Vector3f placed(10 - 2 * p.y, 20 + 2 * p.x, 30 + 4 * p.z);
                Append(expected, &placed, 12);
                if (c.normals)
                {
                    const Vector3f n = withChannels ? contents.normals[v] : Vector3f::zero;
                    const Vector3f turned(0.0f - n.y, n.x, n.z);
                    Append(expected, &turned, 12);
                }
                const ColorRGBA32 m = withChannels ? contents.colors[v] : ColorRGBA32(255, 255, 255, 255);
                const uint8_t tinted[4] = {uint8_t(200 * (m.r + 1) / 256), uint8_t(100 * (m.g + 1) / 256),
                                           uint8_t(50 * (m.b + 1) / 256), uint8_t(255 * (m.a + 1) / 256)};
                Append(expected, tinted, 4);
                float uv0[2] = {0, 0}, uv1[4] = {0, 0, 0, 0};
                if (withChannels)
                {
                    uv0[0] = contents.uv0[2 * v];
                    uv0[1] = contents.uv0[2 * v + 1];
                    for (int k = 0; k < 3; ++k)
                        uv1[k] = contents.uv1[3 * v + size_t(k)];
                }
                if (c.sheet)
                {
                    uv0[0] = 0.5f * uv0[0] + 0.5f;
                    uv0[1] = 0.25f * uv0[1] + 0.5f;
                    uv1[0] = 0.5f * uv1[0] + 0.5f;
                    uv1[1] = 0.25f * uv1[1] + 0.5f;
                    if (withChannels)
                        uv1[2] = 0.75f;
                }
                Append(expected, uv0, 8);
                Append(expected, uv1, 16);
                if (c.tangents)
                {
                    const Vector4f t = withChannels ? contents.tangents[v] : Vector4f(0, 0, 0, 0);
                    const float turned[4] = {0.0f - t.y, t.x, t.z, t.w};
                    Append(expected, turned, 16);
                }
            }
            ASSERT_EQ(expected.size(), size_t(info.vertexStride) * 3);

            std::vector<uint8_t> written(expected.size() + 8, 0xCD);
            uint8_t* out = written.data();
            uint8_t* end = nullptr;
            if (c.sheet && c.tangents)
                end = WriteMeshVerticesNTSheet(source, info, particle, transform, sheet, out);
            else if (c.sheet && c.normals)
                end = WriteMeshVerticesNSheet(source, info, particle, transform, sheet, out);
            else if (c.sheet)
                end = WriteMeshVerticesSheet(source, info, particle, transform, sheet, out);
            else if (c.tangents)
                end = WriteMeshVerticesNT(source, info, particle, transform, out);
            else if (c.normals)
                end = WriteMeshVerticesN(source, info, particle, transform, out);
            else
                end = WriteMeshVertices(source, info, particle, transform, out);
            EXPECT_EQ(end, out + expected.size());
            EXPECT_EQ(std::memcmp(written.data(), expected.data(), expected.size()), 0);
            EXPECT_EQ(written[expected.size()], 0xCD);
            source.meshData->Release();
        }
}

TEST_F(MeshParticles, TheSetupTakesItsLayoutFromTheMeshes)
{
    MeshContents withNormals = CubeOf24();
    withNormals.normals.assign(24, Vector3f(0, 1, 0));
    withNormals.uv1.assign(24 * 3, 0.5f);
    MeshContents withTangents = withNormals;
    withTangents.tangents.assign(24, Vector4f(1, 0, 0, 1));
    struct Case
    {
        const char* what;
        const MeshContents* contents;
        uint32_t normalTangentMask;
        uint32_t channelMask;
        uint16_t stride;
    };
    const MeshContents plain = CubeOf24();
    for (const Case& c : {Case{"positions only", &plain, 0, 5, 16},
                          // Two texture channels: the first at its default float x 2, the second x 3.
                          Case{"normals and uv1", &withNormals, 2, 2 | 5 | 8 | 16, 12 + 12 + 4 + 8 + 12},
                          Case{"tangents too", &withTangents, 130, 130 | 5 | 8 | 16, 12 + 12 + 4 + 8 + 12 + 16}})
    {
        SCOPED_TRACE(c.what);
        ParticleSystemRenderer& renderer = MakeRenderer(MakeMesh(*c.contents), 3);
        MeshParticleDrawInfo info;
        SetupMeshParticles(renderer, info, m_System->GetParticles());
        EXPECT_EQ(info.normalTangentMask, c.normalTangentMask);
        EXPECT_EQ(info.channelMask, c.channelMask);
        EXPECT_EQ(info.vertexStride, c.stride);
        EXPECT_EQ(info.chunkCount, 1u);
        EXPECT_EQ(info.GetVertexCount(), 72u);
        ReleaseMeshParticleSources(info);
    }
}

// The setup walks the particles before the job sorts them; with meshes of different sizes the
// sorted order may split elsewhere, and the job hands on the chunks it wrote.
TEST_F(MeshParticles, TheJobSplitsTheChunksOfTheOrderItWrites)
{
    MeshContents large;
    large.positions.assign(20000, Vector3f(0, 0, 0));
    large.indices = {0, 1, 19999};
    MeshContents small;
    small.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    small.indices = {0, 1, 2};
    Mesh& big = MakeMesh(large);
    Mesh& little = MakeMesh(small);
    ParticleSystemRenderer& renderer = MakeRenderer(big, 0);
    renderer.SetMeshReference(1, PPtr<Mesh>(&little));
    renderer.RebuildMeshCache();
    // Seeds that choose the large mesh and the small one.
    std::vector<uint32_t> seeds[2];
    for (uint32_t seed = 1; seeds[0].size() < 3 || seeds[1].size() < 3; ++seed)
        seeds[ChooseParticleMesh(seed, 2)].push_back(seed);
    const uint32_t before[6] = {seeds[0][0], seeds[1][0], seeds[1][1], seeds[1][2], seeds[0][1], seeds[0][2]};
    ParticleSystemParticles ps;
    ps.Resize(6);
    for (size_t j = 0; j < 6; ++j)
    {
        ps.position[j] = Vector3f::zero;
        ps.rotation[j] = 0.0f;
        ps.randomSeed[j] = before[j];
    }
    MeshParticleDrawInfo info;
    SetupMeshParticles(renderer, info, ps);
    ASSERT_EQ(info.meshCount, 2u);
    ASSERT_EQ(info.chunkCount, 3u);
    EXPECT_EQ(info.chunkParticleEnd[0], 4u);
    EXPECT_EQ(info.chunkVertexEnd[0], 20009u);

    // The sort reversed them.
    for (size_t j = 0; j < 6; ++j)
        ps.randomSeed[j] = before[5 - j];
    std::vector<uint8_t> vertices(size_t(info.GetVertexCount()) * info.vertexStride);
    std::vector<uint16_t> indices(info.GetIndexCount());
    ParticleRenderTemp temp;
    AllocateParticleRenderTemp(temp, 6, false);
    for (size_t j = 0; j < 6; ++j)
    {
        temp.colors[j] = ColorRGBA32(255, 255, 255, 255);
        temp.sizes[j] = 1.0f;
    }
    BuildMeshParticles(ParticleRenderParams(), Vector3f::zero, ps, temp, info, vertices.data(), info.GetVertexCount(),
                       indices.data(), info.GetIndexCount());
    ASSERT_EQ(info.chunkCount, 3u);
    const uint32_t particleEnds[3] = {1, 5, 6}, vertexEnds[3] = {20000, 40009, 60009}, indexEnds[3] = {3, 15, 18};
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_EQ(info.chunkParticleEnd[c], particleEnds[c]) << c;
        EXPECT_EQ(info.chunkVertexEnd[c], vertexEnds[c]) << c;
        EXPECT_EQ(info.chunkIndexEnd[c], indexEnds[c]) << c;
    }
    // Chunk 1 holds the second large mesh from its own first vertex, then the small ones after it.
    EXPECT_EQ(indices[5], 19999);
    EXPECT_EQ(indices[6], 20000);
    EXPECT_EQ(indices[14], 20008);
    EXPECT_EQ(indices[17], 19999);
    FreeParticleRenderTemp(temp);
    ReleaseMeshParticleSources(info);
}
