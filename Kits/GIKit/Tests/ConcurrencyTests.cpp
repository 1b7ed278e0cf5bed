#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Kits/GIKit/Tests/GIKitTestSupport.h"

using namespace gikit_test;

// One writer and the reader on the ring: 20,000 records of varied size arrive in order while the
// writer keeps waiting for room.
TEST(GIKitConcurrency, RingCarriesEveryRecordInOrder)
{
    AllocatorScope memory;
    gikit::RingBuffer ring(1024);
    constexpr int kRecords = 20000;
    std::thread reader(
        [&]
        {
            for (int expected = 0; expected < kRecords;)
            {
                const int* record = static_cast<const int*>(ring.Peek());
                if (record == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                ASSERT_EQ(record[0], expected);
                ASSERT_EQ(record[1], expected * 3);
                ring.Pop();
                ++expected;
            }
        });
    for (int i = 0; i < kRecords; ++i)
    {
        gikit::RingBufferWriter writer(ring, 8 + size_t(i % 200));
        int* data = static_cast<int*>(writer.GetData());
        data[0] = i;
        data[1] = i * 3;
        writer.Commit();
    }
    reader.join();
}

// The main thread feeds systems, lights and updates to the worker thread, which runs them on three
// host threads; after a flush the outputs are the formula's.
TEST(GIKitConcurrency, WorkerSolvesWhileTheHostIssues)
{
    AllocatorScope memory;
    {
        TwoSystemFixture fixture;
        FixtureLights lights;
        LoadedSystem a;
        Load(a, fixture.a);
        StdThreadGroup* group = new StdThreadGroup(3);
        gikit::UpdateManagerProperties properties;
        properties.m_ThreadGroup = group;
        gikit::MultithreadCpuUpdateManager* manager = gikit::CreateMultithreadCpuUpdateManager(properties);
        ASSERT_TRUE(manager->RunsOnOwnThread());
        gikit::CpuSystem* system = manager->AllocateSystem(a.core, a.workspace, a.visibility, true);
        manager->AddSystem(system);
        manager->IssueCommand<gikit::SetParameterCommand<gikit::BaseSystem, gikit::GeoGuid>>(
            fixture.a.id, fixture.environmentId, &gikit::BaseSystem::SetSystemEnvironmentId);
        const std::vector<float> environment = fixture.EnvironmentTexels();
        for (int round = 0; round < 200; ++round)
        {
            manager->UpdateEnvironment(fixture.environmentId, 2, environment.data());
            if (round % 2 == 0)
                manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::PointLight>>(lights.point);
            else
                manager->RemoveLight(lights.point.m_Footer.m_Id);
            if (!manager->IsMaxUpdatesInFlight()) manager->Update();
        }
        manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::DirectionalLight>>(lights.directional);
        manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::PointLight>>(lights.point);
        manager->IssueCommand<gikit::UpdateLightCommandGeneric<gikit::Spotlight>>(lights.spot);
        manager->Update();
        manager->Flush();
        gikit::IGpuTextureUpdater* updater = system->GetOutputTexture(0)->GetUpdater();
        const std::vector<float> white(9, 1.0f), none(9, 0.0f);
        ExpectTexelsNear(ReadOutput(updater->GetOutputMemory(0), updater->GetRowBytes(), 4, 2),
                         ExpectedOutput(fixture.a, 0, white, none, &lights, fixture.environmentColour, 1.0f),
                         "A output 0");
        manager->Release();
        EXPECT_TRUE(group->released);
        delete group;
    }
}
