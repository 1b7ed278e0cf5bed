// 100 Animators, each over a hierarchy of 20 transforms and playing a mixer of two clips (random
// position and rotation curves of its 19 children, key streams written by the tools' encoder),
// run 300 frames of 1/60 s through both passes of the director's phases on the job system, beside a
// plain loop that samples the same clips for as many hierarchies, blends them half and half and
// writes the same local transforms by direct calls. The program checks that both put the
// transforms in the same places before it times anything, and prints the pipeline's job groups.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/Tests/ValueSetTestSupport.h"
#include "Runtime/Animation/Evaluation/QuaternionMath.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayerBinding.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "bench/RatioReporter.h"

namespace
{
constexpr int kRigs = 100;
constexpr int kNodes = 20; // the root and 19 animated children
constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kClipLength = kFrames * kFrameTime;

// Node i > 0 hangs below node (i - 1) / 2, named "N<i>"; paths are from the rig's root.
std::vector<std::string> NodePaths()
{
    std::vector<std::string> paths(kNodes);
    for (int i = 1; i < kNodes; ++i)
    {
        // Appended rather than "N" + std::string, which g++ 12 misreads as an overlapping copy.
        const std::string name = std::string("N").append(std::to_string(i));
        const int parent = (i - 1) / 2;
        paths[size_t(i)] = parent == 0 ? name : paths[size_t(parent)] + "/" + name;
    }
    return paths;
}

struct Rig
{
    GameObject* root = nullptr;
    std::vector<Transform*> nodes; // node 0 is the root's
};

Rig MakeRig(float x)
{
    Rig rig;
    rig.root = CreateGameObjectWithHideFlags("Rig", true, 0, "Transform", nullptr);
    rig.nodes.push_back(static_cast<Transform*>(rig.root->QueryTransform()));
    for (int i = 1; i < kNodes; ++i)
    {
        GameObject* node = CreateGameObjectWithHideFlags(std::string("N").append(std::to_string(i)).c_str(), true, 0, "Transform", nullptr);
        auto* transform = static_cast<Transform*>(node->QueryTransform());
        transform->SetParent(rig.nodes[size_t((i - 1) / 2)]);
        rig.nodes.push_back(transform);
    }
    rig.nodes[0]->SetPosition(Vector3f(x, 0, 0));
    return rig;
}

// Two clips over the same bindings: each child's position, then its rotation.
struct Clips
{
    ValueSetClips clips;
    AnimationClip* clip[2] = {};
    // Per clip the curves in binding order (positions x, y, z and rotations x, y, z, w per child).
    std::vector<AnimationCurve> curves[2];

    Clips()
    {
        const std::vector<std::string> paths = NodePaths();
        std::mt19937 random(41);
        for (int c = 0; c < 2; ++c)
        {
            std::vector<ClipCurve> bindings;
            for (int i = 1; i < kNodes; ++i)
                for (uint32_t attribute : {uint32_t(kTransformPosition), uint32_t(kTransformRotation)})
                {
                    bindings.push_back({TransformBinding(Crc32OfString(paths[size_t(i)].c_str()), attribute), {}});
                    for (uint32_t k = 0; k < TransformValueWidth(attribute); ++k)
                        curves[c].push_back(MakeRandomCurve(random, 0.1f, kClipLength));
                }
            clip[c] = clips.Make(bindings, &curves[c]);
            clips.Muscle(size_t(c)).constant->m_StopTime = kClipLength;
        }
    }
};

Clips& GetClips()
{
    static Clips clips;
    return clips;
}

// The engine's path: an Animator per rig playing a mixer of the two clips at half weight each.
class AnimatorRigs
{
public:
    AnimatorRigs()
    {
        for (int r = 0; r < kRigs; ++r)
        {
            Rig rig = MakeRig(float(r));
            auto* animator = static_cast<Animator*>(AddComponent(*rig.root, Animator::kClassID, nullptr, nullptr));
            auto* mixer = AnimationPlayable::Create<AnimationMixerPlayable>(m_Allocator);
            for (int c = 0; c < 2; ++c)
            {
                auto* clip = AnimationPlayable::Create<AnimationClipPlayable>(m_Allocator);
                clip->SetClip(GetClips().clip[c]);
                Playable::Connect(clip, mixer, -1, -1);
                mixer->SetInputWeight(c, 0.5f);
                m_ClipPlayables.push_back(clip);
            }
            animator->Play(mixer, nullptr);
            m_Rigs.push_back(rig);
            m_Animators.push_back(animator);
            m_Mixers.push_back(mixer);
        }
    }
    ~AnimatorRigs()
    {
        for (size_t r = 0; r < m_Rigs.size(); ++r)
        {
            DestroyObjectWithChecks(m_Animators[r], true);
            static_cast<AnimationPlayable*>(m_Mixers[r])->DestroySubtree(m_Allocator);
            DestroyObjectWithChecks(m_Rigs[r].root, true);
        }
    }
    void Restart()
    {
        for (Animator* animator : m_Animators)
            animator->GetBinding()->SetTime(0.0);
        for (AnimationClipPlayable* clip : m_ClipPlayables)
            clip->SetTime(0.0);
    }
    void Frame()
    {
        for (Animator* animator : m_Animators)
            animator->GetBinding()->AdvanceTime(kFrameTime);
        GetDirectorManager().RunPhase(3);
        GetDirectorManager().RunPhase(4);
    }
    const Rig& GetRig(int r) const { return m_Rigs[size_t(r)]; }

private:
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    std::vector<Rig> m_Rigs;
    std::vector<Animator*> m_Animators;
    std::vector<AnimationMixerPlayable*> m_Mixers;
    std::vector<AnimationClipPlayable*> m_ClipPlayables;
};

// The baseline: per rig both clips' streamed curves sampled at the frame's time, blended half and
// half as the mixer does (rotations aligned to the first, then normalised) and set on the
// transforms.
class PlainRigs
{
public:
    PlainRigs()
    {
        for (int c = 0; c < 2; ++c)
        {
            m_Clip[c] = &GetClips().clips.Muscle(size_t(c)).clip.m_StreamedClip;
            m_Values[c].resize(GetClips().curves[c].size());
        }
        for (int r = 0; r < kRigs; ++r)
        {
            m_Rigs.push_back(MakeRig(float(r)));
            for (int c = 0; c < 2; ++c)
            {
                m_Memory[c].emplace_back();
                InitStreamedClipMemory(*m_Clip[c], m_Memory[c].back(), m_Allocator);
            }
        }
    }
    ~PlainRigs()
    {
        for (int c = 0; c < 2; ++c)
            for (StreamedClipMemory& memory : m_Memory[c])
                ReleaseStreamedClipMemory(memory, m_Allocator);
        for (Rig& rig : m_Rigs)
            DestroyObjectWithChecks(rig.root, true);
    }
    void Restart() { m_Time = 0.0f; }
    void Frame()
    {
        m_Time += kFrameTime;
        const float t = std::min(m_Time, kClipLength);
        for (int r = 0; r < kRigs; ++r)
        {
            for (int c = 0; c < 2; ++c)
                StreamedClipSampleAll(*m_Clip[c], m_Memory[c][size_t(r)], t, m_Values[c].data());
            const float* a = m_Values[0].data();
            const float* b = m_Values[1].data();
            for (int i = 1; i < kNodes; ++i, a += 7, b += 7)
            {
                Transform& node = *m_Rigs[size_t(r)].nodes[size_t(i)];
                node.SetLocalPosition(Vector3f(0.5f * (a[0] + b[0]), 0.5f * (a[1] + b[1]), 0.5f * (a[2] + b[2])));
                const float4 qa = 0.5f * float4{a[3], a[4], a[5], a[6]};
                const float4 qb = float4{b[3], b[4], b[5], b[6]};
                const float4 q = QuaternionNormalize(qa + 0.5f * AlignQuaternion(qb, qa));
                node.SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
            }
        }
    }
    const Rig& GetRig(int r) const { return m_Rigs[size_t(r)]; }

private:
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    const StreamedClip* m_Clip[2] = {};
    std::vector<float> m_Values[2];
    std::vector<StreamedClipMemory> m_Memory[2];
    std::vector<Rig> m_Rigs;
    float m_Time = 0.0f;
};

uint64_t g_JobGroupsPerRun = 0;

bool BothPathsAgree()
{
    AnimatorRigs engine;
    PlainRigs plain;
    engine.Restart();
    plain.Restart();
    const uint64_t groupsBefore = Animator::GetJobGroupCount();
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        engine.Frame();
        plain.Frame();
        if (frame % 60 != 0)
            continue;
        for (int r = 0; r < kRigs; r += 33)
            for (int i = 1; i < kNodes; ++i)
            {
                const Transform& e = *engine.GetRig(r).nodes[size_t(i)];
                const Transform& p = *plain.GetRig(r).nodes[size_t(i)];
                const float distance = Magnitude(e.GetLocalPosition() - p.GetLocalPosition());
                const float alignment = std::fabs(Dot(e.GetLocalRotation(), p.GetLocalRotation()));
                if (!(distance <= 1e-3f) || !(alignment >= 0.9999f))
                {
                    std::fprintf(stderr, "frame %d rig %d node %d: position %g apart, rotations' dot %g\n", frame,
                                 r, i, distance, alignment);
                    return false;
                }
            }
    }
    g_JobGroupsPerRun = Animator::GetJobGroupCount() - groupsBefore;
    return true;
}

void BM_AnimatorPasses(benchmark::State& state)
{
    AnimatorRigs rigs;
    for (auto _ : state)
    {
        rigs.Restart();
        for (int frame = 0; frame < kFrames; ++frame)
            rigs.Frame();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFrames) * kRigs);
}

void BM_PlainSampleAndWrite(benchmark::State& state)
{
    PlainRigs rigs;
    for (auto _ : state)
    {
        rigs.Restart();
        for (int frame = 0; frame < kFrames; ++frame)
            rigs.Frame();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFrames) * kRigs);
}

BENCHMARK(BM_AnimatorPasses)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSampleAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up as far as Animators need it: classes, messages, the managers and the job system.
void StartAnimation()
{
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
    PhysicsManager::CleanupClass();
    if (!JobSystemExists())
        CreateJobSystem();
}
} // namespace

int main(int argc, char** argv)
{
    InitializeThreadAllocators();
    RunInitCallbacks();
    StartAnimation();
    if (!BothPathsAgree())
        return 1;
    std::printf("job groups: %llu for %d frames of both passes (%d Animators)\n",
                static_cast<unsigned long long>(g_JobGroupsPerRun), kFrames, kRigs);
    const bool ran = RunBenchmarksAndPrintRatios(
        argc, argv,
        {{"BM_AnimatorPasses", "BM_PlainSampleAndWrite", 1.5,
          "300 frames of 100 Animators of 20 transforms, each a mixer of two clips"}});
    return ran ? 0 : 1;
}
