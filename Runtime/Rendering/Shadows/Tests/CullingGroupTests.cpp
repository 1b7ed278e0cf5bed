#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxRuntime.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Rendering/CullingPlanes.h"
#include "Runtime/Rendering/Effects/CullResults.h"
#include "Runtime/Rendering/Shadows/CullingGroup.h"
#include "Runtime/Rendering/Shadows/Tests/CullingTestSupport.h"

namespace TovraEngine
{
// The script side of a culling group as the engine calls it.
class CullingGroup : public qorvax::Object
{
public:
    struct Call
    {
        CullingGroup* group;
        std::vector<CullingGroupEvent> events;
    };
    static inline std::vector<Call> calls;
    static inline std::map<CullingGroup*, ::CullingGroup*> disposeOnEvents;

    static void SendEvents(CullingGroup* group, qorvax::IntPtr events, int32_t count)
    {
        const CullingGroupEvent* first = reinterpret_cast<const CullingGroupEvent*>(events.value);
        calls.push_back(Call{group, std::vector<CullingGroupEvent>(first, first + count)});
        auto dispose = disposeOnEvents.find(group);
        if (dispose != disposeOnEvents.end())
        {
            ::CullingGroup* native = dispose->second;
            disposeOnEvents.erase(dispose);
            delete native;
        }
    }
    QORVAX_CLASS(CullingGroup, qorvax::Object, "TovraEngine.dll", "TovraEngine", "CullingGroup")
    {
        c.Method("SendEvents", &CullingGroup::SendEvents);
    }
};
} // namespace TovraEngine

namespace
{
using ManagedCullingGroup = TovraEngine::CullingGroup;

class CullingGroups : public CullingCameraFixture
{
protected:
    void SetUp() override
    {
        CullingCameraFixture::SetUp();
        const char* const argv[] = {""};
        QorvaxInitializeRuntime("Managed", "Managed", 1, argv);
        // Declared on first use: the engine's lookup finds it from then on.
        qorvax::ClassOf<ManagedCullingGroup>();
        ASSERT_FALSE(GetCoreScriptingClasses().cullingGroupSendEvents.IsNull());
        ManagedCullingGroup::calls.clear();
        ManagedCullingGroup::disposeOnEvents.clear();
    }

    // A listed group over the spheres, its managed object held by the group's handle.
    ::CullingGroup* MakeGroup(const std::vector<Sphere>& spheres, int targetCamera, ManagedCullingGroup** managed)
    {
        *managed = qorvax::New<ManagedCullingGroup>();
        ::CullingGroup* group = new ::CullingGroup(ScriptingGCHandleNew(scripting_detail::Engine(*managed)));
        group->SetSpheres(spheres.data(), int(spheres.size()));
        group->targetCamera = targetCamera;
        GetCullingGroupList()->Add(*group);
        return group;
    }

    static std::vector<ManagedCullingGroup::Call> CallsTo(ManagedCullingGroup* group)
    {
        std::vector<ManagedCullingGroup::Call> out;
        for (const auto& call : ManagedCullingGroup::calls)
            if (call.group == group) out.push_back(call);
        return out;
    }
};

TEST_F(CullingGroups, EventsGoOnlyToTheTargetCamera)
{
    Camera* target = MakeCullingCamera();
    Camera* other = MakeCullingCamera();
    // Sphere 0 in front of the cameras, sphere 1 behind them.
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 20), 1), Sphere(Vector3f(0, 0, -20), 1)};
    ManagedCullingGroup* managed = nullptr;
    ::CullingGroup* group = MakeGroup(spheres, target->GetInstanceID(), &managed);

    {
        CullResults results;
        other->Cull(results);
    }
    EXPECT_TRUE(ManagedCullingGroup::calls.empty());
    EXPECT_EQ(group->currentStates[0] & kCullingGroupVisibleBit, 0);

    {
        CullResults results;
        target->Cull(results);
    }
    auto calls = CallsTo(managed);
    ASSERT_EQ(calls.size(), 2u);
    // Both calls report the sphere that became visible once: the second finds nothing new.
    ASSERT_EQ(calls[0].events.size(), 1u);
    EXPECT_EQ(calls[0].events[0].index, 0);
    EXPECT_EQ(calls[0].events[0].previousState, 0);
    EXPECT_EQ(calls[0].events[0].currentState, kCullingGroupVisibleBit);
    EXPECT_TRUE(calls[1].events.empty());

    // The sphere moves out of view: the first call has nothing, the second reports it.
    spheres[0].center = Vector3f(0, 0, -30);
    ManagedCullingGroup::calls.clear();
    {
        CullResults results;
        target->Cull(results);
    }
    calls = CallsTo(managed);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].events.empty());
    ASSERT_EQ(calls[1].events.size(), 1u);
    EXPECT_EQ(calls[1].events[0].previousState, kCullingGroupVisibleBit);
    EXPECT_EQ(calls[1].events[0].currentState, 0);

    // Culling by the other camera clears bit 7 without a report.
    spheres[0].center = Vector3f(0, 0, 20);
    ManagedCullingGroup::calls.clear();
    {
        CullResults results;
        other->Cull(results);
    }
    EXPECT_TRUE(ManagedCullingGroup::calls.empty());
    EXPECT_EQ(group->currentStates[0], 0);
    delete group;
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 0);
}

TEST_F(CullingGroups, DistanceBandsCountTheLimitsStrictlyExceeded)
{
    const Vector4f limits[] = {Vector4f(100, 100, 100, 100), Vector4f(400, 400, 400, 400)};
    struct Case
    {
        Vector3f centre;
        float radius;
        int band;
    } const cases[] = {
        {Vector3f(10, 0, 0), 0.0f, 0},  // v = 100 = L0: not beyond it
        {Vector3f(11, 0, 0), 0.0f, 1},  // v = 121
        {Vector3f(20, 0, 0), 0.0f, 1},  // v = 400 = L1
        {Vector3f(21, 0, 0), 0.0f, 2},  // beyond the last limit
        {Vector3f(21, 0, 0), 9.0f, 1},  // 441 - 81 = 360
        {Vector3f(0, 0, 0), 3.0f, 0},   // inside the reference sphere
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeDistanceBand(Sphere(c.centre, c.radius), Vector3f(0, 0, 0), limits, 2), c.band)
            << c.centre.x << " r " << c.radius;
}

TEST_F(CullingGroups, SpheresBeyondTheLastBandAreReportedInvisibleUnlessKept)
{
    Camera* camera = MakeCullingCamera();
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 10), 1), Sphere(Vector3f(0, 0, 60), 1)};
    const float limits[] = {25.0f * 25.0f};
    for (bool keep : {false, true})
    {
        ManagedCullingGroup* managed = nullptr;
        ::CullingGroup* group = MakeGroup(spheres, camera->GetInstanceID(), &managed);
        group->SetDistanceLimits(limits, 1);
        group->keepVisibleBeyondLastBand = keep;
        {
            CullResults results;
            camera->Cull(results);
        }
        EXPECT_EQ(group->currentStates[0], kCullingGroupVisibleBit | 0) << keep;
        EXPECT_EQ(group->currentStates[1], (keep ? kCullingGroupVisibleBit : 0) | 1) << keep;
        delete group;
    }
}

TEST_F(CullingGroups, AHandlerDisposingItsOwnGroupDoesNotStopTheOthers)
{
    Camera* camera = MakeCullingCamera();
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 20), 1)};
    ManagedCullingGroup *first = nullptr, *second = nullptr, *third = nullptr;
    ::CullingGroup* a = MakeGroup(spheres, camera->GetInstanceID(), &first);
    ::CullingGroup* b = MakeGroup(spheres, camera->GetInstanceID(), &second);
    ::CullingGroup* c = MakeGroup(spheres, camera->GetInstanceID(), &third);
    ManagedCullingGroup::disposeOnEvents[first] = a;
    {
        CullResults results;
        camera->Cull(results);
    }
    EXPECT_EQ(CallsTo(first).size(), 1u); // disposed during its first call
    EXPECT_EQ(CallsTo(second).size(), 2u);
    EXPECT_EQ(CallsTo(third).size(), 2u);
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 2);
    delete b;
    delete c;
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 0);
}
} // namespace

#include <random>

#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/Tests/ThreadTestSupport.h"

namespace
{
class CullingGroupsConcurrency : public CullingGroups
{
};

TEST_F(CullingGroupsConcurrency, StatesOfManyGroupsMatchASphereBySphereReference)
{
    Camera* camera = MakeCullingCamera();
    SceneCullingParameters parameters;
    camera->CalculateCullingParameters(parameters);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-80.0f, 80.0f), size(0.1f, 5.0f);
    std::vector<std::vector<Sphere>> spheres(7);
    const float limits[] = {100.0f, 900.0f, 2500.0f};
    for (int workers : {0, 2, 8})
    {
        ScopedProcessorCount processors(workers + 1);
        CreateJobSystem();
        std::vector<::CullingGroup*> groups;
        for (size_t g = 0; g < spheres.size(); ++g)
        {
            spheres[g].clear();
            for (int i = 0; i < 300 + int(g) * 170; ++i)
                spheres[g].push_back(Sphere(Vector3f(spread(random), spread(random), spread(random)), size(random)));
            ManagedCullingGroup* managed = nullptr;
            // Groups 0 to 3 report to this camera, the others to no camera.
            groups.push_back(MakeGroup(spheres[g], g < 4 ? camera->GetInstanceID() : 0, &managed));
            if (g % 2 == 0) groups.back()->SetDistanceLimits(limits, 3);
            groups.back()->referencePoint = Vector3f(1, 2, 3);
        }
        CullResults results;
        CullCullingGroups(GetCullingGroupList(), parameters, camera->GetInstanceID(), results);
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const Vector4f bandLimits[] = {Vector4f(100, 100, 100, 100), Vector4f(900, 900, 900, 900),
                                           Vector4f(2500, 2500, 2500, 2500)};
            for (size_t i = 0; i < spheres[g].size(); ++i)
            {
                const Sphere& s = spheres[g][i];
                int expected = g % 2 == 0 ? ComputeDistanceBand(s, Vector3f(1, 2, 3), bandLimits, 3) : 0;
                if (g < 4 && SphereInsidePlanesSoA(s, parameters.cullingPlanesSoA, parameters.cullingPlaneCount))
                    expected |= kCullingGroupVisibleBit;
                ASSERT_EQ(groups[g]->currentStates[i], expected) << "group " << g << " sphere " << i;
                // Reported groups have their states as previous states now.
                if (g < 4)
                {
                    ASSERT_EQ(groups[g]->previousStates[i], expected);
                }
            }
        }
        for (::CullingGroup* group : groups)
            delete group;
        DestroyJobSystem();
    }
}
} // namespace
