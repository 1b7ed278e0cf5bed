#pragma once
// An Animator scene: the strip's root game object "Strip" with a Transform, a SkinnedMeshRenderer
// over the bones "Bone 0" and "Bone 1" (no mesh yet) and an Animator (version 3, no avatar, no
// controller), its children "Bone 0" (with "Bone 1" below it) and "Tip",
// and the clip "Bend" whose runtime form animates three of them by dense curves (piecewise linear
// between frames, kFrameCount frames at kFrameRate per second): Bone 0 turns about z, Bone 1 rises,
// Tip stretches in x; Tip's position is a constant curve equal to its place in the scene. After
// them the looping clip "Reach" turns Bone 0 and moves Bone 1 by dense curves of its own and calls
// "Reached" at each loop's kReachEventTime. The tables here give every stored value, so a reader
// can work out where each key puts each child.
#include <cmath>
#include <vector>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"
#include "tools/serialized_file_writer/SampleParticles.h"
#include "tools/serialized_file_writer/SampleRenderers.h"

namespace sample_animator
{
inline constexpr SInt16 kAnimatorClassID = 95;
inline constexpr SInt16 kAnimationClipClassID = 74;

// The hierarchy, root first, each node before its children.
struct SampleNode
{
    const char* name;
    const char* path; // below the root
    int parent;       // index in kNodes, -1 for the root
    float position[3];
    float scale[3];
};
inline constexpr int kNodeCount = 4;
inline constexpr SampleNode kNodes[kNodeCount] = {
    {"Strip", "", -1, {-0.6f, 2.7f, 0.5f}, {1, 1, 1}},
    {"Bone 0", "Bone 0", 0, {0, 0, 0}, {1, 1, 1}},
    {"Bone 1", "Bone 0/Bone 1", 1, {0, 0.4f, 0}, {1, 1, 1}},
    {"Tip", "Tip", 0, {0.6f, 0, 0}, {1, 1, 1}},
};

inline constexpr int kFrameCount = 3;
inline constexpr float kFrameRate = 2.0f;
inline constexpr float kClipLength = float(kFrameCount - 1) / kFrameRate;
inline constexpr char kClipName[] = "Bend";
// Per frame: Bone 0's turn about z (degrees), Bone 1's position, Tip's scale.
inline constexpr float kBendDegrees[kFrameCount] = {0.0f, 20.0f, 40.0f};
inline constexpr float kRisePositions[kFrameCount][3] = {{0, 0.4f, 0}, {0, 0.6f, 0.1f}, {0, 0.8f, 0}};
inline constexpr float kStretchScales[kFrameCount][3] = {{1, 1, 1}, {1.5f, 1, 1}, {2, 1, 1}};

// Transform attributes of the bindings.
enum : uint32_t
{
    kPositionAttribute = 1,
    kRotationAttribute = 2,
    kScaleAttribute = 3,
};

// The turn about z as the rotation curves store it (x, y, z, w).
inline void BendQuaternion(float degrees, float q[4])
{
    const double half = degrees * 3.14159265358979323846 / 360.0;
    q[0] = q[1] = 0.0f;
    q[2] = float(std::sin(half));
    q[3] = float(std::cos(half));
}

// The clip's bindings in curve order: the animated dense curves, then the constant one.
struct SampleBinding
{
    int node;
    uint32_t attribute;
};
inline constexpr int kBindingCount = 4;
inline constexpr SampleBinding kBindings[kBindingCount] = {
    {1, kRotationAttribute}, {2, kPositionAttribute}, {3, kScaleAttribute}, {3, kPositionAttribute}};

inline GenericBinding MakeBinding(const SampleBinding& sample)
{
    GenericBinding binding;
    binding.path = Crc32OfString(kNodes[sample.node].path);
    binding.attribute = sample.attribute;
    binding.classID = 4;
    return binding;
}

// Path identifiers from the first: per node its game object then its Transform, the Animator on
// the root, the clip, then the root's skinned renderer.
inline SInt64 GameObjectOffset(int node)
{
    return 2 * node;
}
inline SInt64 TransformOffset(int node)
{
    return 2 * node + 1;
}
inline constexpr SInt64 kAnimatorOffset = 2 * kNodeCount;
inline constexpr SInt64 kClipOffset = kAnimatorOffset + 1;
inline constexpr SInt64 kRendererOffset = kClipOffset + 1;
inline constexpr SInt64 kReachClipOffset = kRendererOffset + 1;
inline constexpr int kObjectCount = int(kReachClipOffset) + 1;
inline constexpr int kStripBones[2] = {1, 2}; // nodes; bone 0 is the skin's root bone

struct AvatarReference : sample_particles::StoredReference
{
    static const char* GetTypeString() { return "PPtr<Avatar>"; }
};
struct ControllerReference : sample_particles::StoredReference
{
    static const char* GetTypeString() { return "PPtr<RuntimeAnimatorController>"; }
};

struct StoredAnimator
{
    sample_particles::GameObjectReference gameObject;
    UInt8 enabled = 1;
    AvatarReference avatar;
    ControllerReference controller;
    SInt32 cullingMode = 0;
    SInt32 updateMode = 0;
    bool applyRootMotion = false;
    bool linearVelocityBlending = false;
    bool hasTransformHierarchy = true;
    bool allowConstantClipSamplingOptimization = true;
    static const char* GetTypeString() { return "Animator"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(avatar, "m_Avatar");
        transfer.Transfer(controller, "m_Controller");
        transfer.Transfer(cullingMode, "m_CullingMode");
        transfer.Transfer(updateMode, "m_UpdateMode");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion", 0x800000);
        transfer.Transfer(linearVelocityBlending, "m_LinearVelocityBlending", 0x800000);
        transfer.Align();
        transfer.Transfer(hasTransformHierarchy, "m_HasTransformHierarchy", 0x800000);
        transfer.Transfer(allowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization", 0x800000);
        transfer.Align();
    }
};

// A runtime form of dense curves (frameCount frames at `rate` per second, stopping at the last)
// and constant curves in the clip's arena; the caller fills the samples frame by frame and the
// constants, then hands the constant to the clip with `size`.
struct DenseRuntimeForm
{
    ClipMuscleConstant* constant;
    float* samples;
    float* constants;
    uint32_t size;
};
inline DenseRuntimeForm MakeDenseRuntimeForm(AnimationClip& clip, int frameCount, uint32_t curveCount, float rate,
                                             uint32_t constantCount)
{
    pravik::memory::ChainedAllocator& arena = clip.GetArena();
    DenseRuntimeForm form{};
    form.size = uint32_t(sizeof(ClipMuscleConstant) + sizeof(Clip) + 4 * uint32_t(frameCount) * curveCount +
                         4 * constantCount + 64);
    arena.Reserve(form.size);
    form.constant = CreateClipMuscleConstant(arena);
    Clip* curves = arena.AllocateRecord<Clip>();
    form.constant->m_Clip = curves;
    DenseClip& frames = curves->m_DenseClip;
    frames.m_FrameCount = uint32_t(frameCount);
    frames.m_CurveCount = curveCount;
    frames.m_SampleRate = rate;
    frames.m_BeginTime = 0.0f;
    frames.m_SampleArraySize = uint32_t(frameCount) * curveCount;
    form.samples = arena.AllocateArray<float>(frames.m_SampleArraySize, 4);
    frames.m_SampleArray = form.samples;
    if (constantCount != 0)
    {
        curves->m_ConstantClip.m_DataSize = constantCount;
        form.constants = arena.AllocateArray<float>(constantCount, 4);
        curves->m_ConstantClip.m_Data = form.constants;
    }
    form.constant->m_StopTime = float(frameCount - 1) / rate;
    return form;
}

// The runtime form: ten dense curves (Bone 0's quaternion, Bone 1's position, Tip's scale) and
// Tip's position as three constants.
inline void FillBendClip(AnimationClip& clip)
{
    clip.SetName(kClipName);
    clip.m_Legacy = false;
    constexpr uint32_t kDenseCurves = 10;
    const DenseRuntimeForm form = MakeDenseRuntimeForm(clip, kFrameCount, kDenseCurves, kFrameRate, 3);
    for (int f = 0; f < kFrameCount; ++f)
    {
        float* frame = form.samples + f * kDenseCurves;
        BendQuaternion(kBendDegrees[f], frame);
        for (int c = 0; c < 3; ++c)
        {
            frame[4 + c] = kRisePositions[f][c];
            frame[7 + c] = kStretchScales[f][c];
        }
    }
    for (int c = 0; c < 3; ++c)
        form.constants[c] = kNodes[3].position[c];
    clip.SetMuscleClip(form.constant, form.size);
    for (const SampleBinding& binding : kBindings)
        clip.m_ClipBindingConstant.genericBindings.push_back(MakeBinding(binding));
}

inline constexpr int kReachFrameCount = 6;
inline constexpr float kReachFrameRate = 7.0f; // a loop of 5/7 s
inline constexpr float kReachLength = float(kReachFrameCount - 1) / kReachFrameRate;
inline constexpr char kReachClipName[] = "Reach";
inline constexpr float kReachDegrees[kReachFrameCount] = {-10.0f, 5.0f, 30.0f, 25.0f, 10.0f, 0.0f};
inline constexpr float kReachPositions[kReachFrameCount][3] = {
    {0.2f, 0.5f, 0}, {0.3f, 0.7f, 0}, {0.1f, 0.9f, -0.2f}, {0, 0.6f, 0}, {-0.1f, 0.5f, 0.1f}, {0.1f, 0.4f, 0}};
inline constexpr char kReachEventFunction[] = "Reached";
inline constexpr float kReachEventTime = 0.32f;
inline constexpr float kReachEventFloat = 2.5f;

// The looping runtime form: seven dense curves (Bone 0's quaternion, Bone 1's position) and the
// event.
inline void FillReachClip(AnimationClip& clip)
{
    clip.SetName(kReachClipName);
    clip.m_Legacy = false;
    constexpr uint32_t kDenseCurves = 7;
    const DenseRuntimeForm form = MakeDenseRuntimeForm(clip, kReachFrameCount, kDenseCurves, kReachFrameRate, 0);
    for (int f = 0; f < kReachFrameCount; ++f)
    {
        float* frame = form.samples + f * kDenseCurves;
        BendQuaternion(kReachDegrees[f], frame);
        for (int c = 0; c < 3; ++c)
            frame[4 + c] = kReachPositions[f][c];
    }
    form.constant->m_LoopTime = true;
    clip.SetMuscleClip(form.constant, form.size);
    for (int b = 0; b < 2; ++b)
        clip.m_ClipBindingConstant.genericBindings.push_back(MakeBinding(kBindings[b]));
    AnimationEvent event;
    event.time = kReachEventTime;
    event.functionName = kReachEventFunction;
    event.floatParameter = kReachEventFloat;
    clip.m_Events.push_back(event);
}

inline bool AddSampleAnimatorScene(SerializedFileWriter& writer, SInt64 first)
{
    using sample_particles::AddInByteOrder;
    bool ok = true;
    for (int n = 0; n < kNodeCount; ++n)
    {
        const SampleNode& node = kNodes[n];
        sample_particles::StoredGameObject gameObject;
        gameObject.name = node.name;
        gameObject.components.resize(n == 0 ? 3 : 1);
        gameObject.components[0].classID = sample_particles::kTransformClassID;
        gameObject.components[0].component.pathID = first + TransformOffset(n);
        if (n == 0)
        {
            gameObject.components[1].classID = kSkinnedMeshRendererClassID;
            gameObject.components[1].component.pathID = first + kRendererOffset;
            gameObject.components[2].classID = kAnimatorClassID;
            gameObject.components[2].component.pathID = first + kAnimatorOffset;
        }
        sample_particles::StoredTransform transform;
        transform.gameObject.pathID = first + GameObjectOffset(n);
        transform.localPosition = Vector3f(node.position[0], node.position[1], node.position[2]);
        transform.localScale = Vector3f(node.scale[0], node.scale[1], node.scale[2]);
        if (node.parent >= 0)
            transform.father.pathID = first + TransformOffset(node.parent);
        for (int c = 0; c < kNodeCount; ++c)
            if (kNodes[c].parent == n)
            {
                transform.children.emplace_back();
                transform.children.back().pathID = first + TransformOffset(c);
            }
        ok = ok &&
             AddInByteOrder(writer, false, first + GameObjectOffset(n), sample_particles::kGameObjectClassID,
                            gameObject, "GameObject") &&
             AddInByteOrder(writer, false, first + TransformOffset(n), sample_particles::kTransformClassID, transform,
                            "Transform");
    }
    StoredAnimator animator;
    animator.gameObject.pathID = first + GameObjectOffset(0);
    AnimationClip clip(kMemBaseObject);
    FillBendClip(clip);
    ok = ok && AddInByteOrder(writer, false, first + kAnimatorOffset, kAnimatorClassID, animator, "Animator") &&
         AddInByteOrder(writer, false, first + kClipOffset, kAnimationClipClassID, clip, "AnimationClip");

    // The renderer refers to the game object and the bones by stand-in identifiers.
    constexpr SInt32 kStandIn = 9300;
    std::vector<std::pair<SInt32, SInt64>> pathIDs = {{kStandIn, first + GameObjectOffset(0)}};
    for (int node : kStripBones)
        pathIDs.push_back({kStandIn + node, first + TransformOffset(node)});
    LocalFileReferences references(pathIDs);
    sample_renderers::StoredSkinnedMeshRenderer renderer;
    renderer.gameObject = sample_renderers::StoredReference<sample_renderers::kGameObjectReference>(kStandIn);
    for (int node : kStripBones)
        renderer.bones.emplace_back(kStandIn + node);
    renderer.rootBone = sample_renderers::StoredReference<sample_renderers::kTransformReference>(kStandIn + kStripBones[0]);
    writer.AddObjectFromTransfer(first + kRendererOffset, kSkinnedMeshRendererClassID, renderer, "SkinnedMeshRenderer",
                                 kTransferFileReferences);
    AnimationClip reach(kMemBaseObject);
    FillReachClip(reach);
    return ok && AddInByteOrder(writer, false, first + kReachClipOffset, kAnimationClipClassID, reach, "AnimationClip");
}
} // namespace sample_animator
