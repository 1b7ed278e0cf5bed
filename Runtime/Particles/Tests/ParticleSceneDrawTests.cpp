#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/Tests/TempDirectory.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Particles/BillboardGeometry.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Loops/BatchRenderer.h"
#include "Runtime/Threads/JobSystem.h"
#include "tools/serialized_file_writer/SampleMaterials.h"
#include "tools/serialized_file_writer/SampleParticles.h"

using particle_tests::AddParticle;
using particle_tests::MakePlain;
using particle_tests::ParticleWorld;

// The tools' drawn scene loaded as a scene: four renderers on their systems and a camera, all from
// the file, drawn for that camera by the render preparation on the threaded job system.
TEST_F(ParticleWorld, TheDrawnSceneLoadsAndDrawsForItsLoadedCamera)
{
    const particle_tests::ScopedPersistentManager persistent;
    PlayerLoopServices& loop = GetPlayerLoopServices();
    const PlayerLoopServices savedServices = loop;
    loop.getScreenWidth = [] { return 320; };
    loop.getScreenHeight = [] { return 240; };
    CreateJobSystem();
    RecordingGfxDevice device;
    SetGfxDevice(&device);

    const TempDirectory folder("ParticleDrawnScene");
    ASSERT_FALSE(folder.Path().empty());
    constexpr int kObjects = sample_particles::kDrawnSceneObjectCount;
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const std::string path = folder / (bigEndian ? "big.assets" : "little.assets");
        // The material follows the scene in the little-endian file.
        const SInt64 materialPath = bigEndian ? 0 : 1 + kObjects;
        SerializedFileWriter writer(kCurrentSerializeVersion, bigEndian);
        ASSERT_TRUE(sample_particles::AddSampleDrawnScene(writer, bigEndian, 1, materialPath));
        sample_materials::StoredMaterial material;
        if (!bigEndian)
            sample_materials::AddSampleMaterial(writer, materialPath, material);
        ASSERT_TRUE(writer.WriteToFile(path.c_str()));

        const std::vector<int> instanceIDs = particle_tests::LoadAsScene(path, kObjects + (bigEndian ? 0 : 1));
        ASSERT_FALSE(instanceIDs.empty());
        const auto loaded = [&](SInt64 pathID) { return PPtrToObject(instanceIDs[size_t(pathID - 1)]); };
        for (int k = 0; k <= sample_particles::kDrawnSystemCount; ++k)
            m_GameObjects.push_back(instanceIDs[size_t(sample_particles::DrawnScenePath(1, k) - 1)]);

        Camera* camera = dynamic_cast<Camera*>(loaded(sample_particles::DrawnCameraPath(1) + 2));
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(camera->GetGameObjectPtr(), nullptr);
        EXPECT_EQ(TransformOf(camera->GetGameObject()).GetPosition(), Vector3f(1.5f, 0.0f, -10.0f));
        EXPECT_EQ(camera->GetNear(), 0.5f);

        std::vector<BaseRenderer*> renderers;
        for (int k = 0; k < sample_particles::kDrawnSystemCount; ++k)
        {
            const SInt64 first = sample_particles::DrawnScenePath(1, k);
            auto* system = dynamic_cast<ParticleSystem*>(loaded(first + 2));
            auto* renderer = dynamic_cast<ParticleSystemRenderer*>(loaded(first + 3));
            ASSERT_NE(system, nullptr);
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->FindParticleSystem(), system) << k;
            EXPECT_EQ(renderer->GetRenderMode(), k);
            ASSERT_EQ(renderer->GetMaterialCount(), 1);
            const Object* slot = PPtrToObject(renderer->GetMaterial(0));
            EXPECT_EQ(slot != nullptr && dynamic_cast<const Material*>(slot) != nullptr, !bigEndian) << k;
            // Particles at depths 2 and 6 in front of the camera, one unit apart per system.
            MakePlain(*system, 0.0f);
            for (const float z : {-8.0f, -4.0f})
            {
                const size_t i = AddParticle(*system, Vector3f(float(k), 0.5f, z), Vector3f(0, 1, 0), 5.0f);
                system->GetParticles().size[i] = 0.4f;
                system->GetParticles().rotation[i] = 0.0f;
            }
            renderers.push_back(renderer);
        }

        ParticleSystemRenderer::PrepareForDrawing(renderers.data(), int(renderers.size()), *camera);
        std::vector<BatchEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
            entries[i].renderer = renderers[i];
        BatchRenderingArgs batch = {};
        batch.entries = entries.data();
        batch.count = entries.size();
        static_cast<ParticleSystemRenderer*>(renderers[0])->RenderMultiple(batch, ChannelAssigns());
        EXPECT_EQ(device.CountCalls("DynamicVBO::DrawChunk"), 1u);

        // The billboard renderer (system 0): the farther particle first, each a square facing the
        // camera, which looks along +Z without a turn, of side 0.4 times the sample's size over
        // life (a constant 3).
        const auto& vbo = static_cast<RecordingDynamicVBO&>(device.GetDynamicVBO());
        const std::vector<uint8_t>& bytes = vbo.GetVertexBytes();
        ASSERT_GE(bytes.size(), 4 * 2 * 4 * sizeof(ParticleBillboardVertex));
        ParticleBillboardVertex v[8];
        std::memcpy(v, bytes.data(), sizeof v);
        const float h = 0.5f * 0.4f * 3.0f;
        const Vector3f corners[4] = {Vector3f(-h, h, 0), Vector3f(h, h, 0), Vector3f(h, -h, 0), Vector3f(-h, -h, 0)};
        for (int p = 0; p < 2; ++p)
            for (int c = 0; c < 4; ++c)
            {
                const Vector3f expected = Vector3f(0.0f, 0.5f, p == 0 ? -4.0f : -8.0f) + corners[c];
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(v[4 * p + c].position[a], expected[a], 1e-5f) << "particle " << p << " corner " << c;
            }
        for (size_t i = 0; i < renderers.size(); ++i)
            EXPECT_EQ(static_cast<ParticleSystemRenderer*>(renderers[i])->GetRenderCache().vertexByteOffset,
                      uint32_t(2 * 208 * i));
        device.ClearCalls();
        ParticleSystem::SyncJobs();
        TearDown();
        if (!bigEndian)
            Object::DeleteObjectNow(loaded(materialPath));
        GetPersistentManager().UnloadFile(path, false);
    }
    SetGfxDevice(nullptr);
    DestroyJobSystem();
    loop = savedServices;
}
