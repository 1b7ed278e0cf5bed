#pragma once
// A legacy-animated scene: one active game object "Animated" with a Transform and an Animation
// that holds three legacy clips, each keyed by one float curve over its range and carrying
// events that call "Hit" with their own time: "Intro" (the default clip, played automatically,
// Once), "Spin" (Loop) and "Sway" (PingPong). Lengths and event times are the tables below, so
// that a reader can work out the whole timeline.
#include <vector>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "tools/serialized_file_writer/SampleParticles.h"

namespace sample_legacy_animation
{
inline constexpr SInt16 kAnimationClassID = 111;
inline constexpr SInt16 kAnimationClipClassID = 74;
inline constexpr int kClipCount = 3;

struct SampleLegacyClip
{
    const char* name;
    int wrapMode; // 1 Once, 2 Loop, 4 PingPong
    float length;
    std::vector<float> events;
};
inline const SampleLegacyClip kClips[kClipCount] = {
    {"Intro", 1, 1.013f, {0.26f, 0.74f}},
    {"Spin", 2, 0.437f, {0.13f}},
    {"Sway", 4, 0.813f, {0.41f}},
};

// Path identifiers from the first: the game object, its Transform, its Animation, then the clips.
inline constexpr SInt64 kGameObjectOffset = 0;
inline constexpr SInt64 kTransformOffset = 1;
inline constexpr SInt64 kAnimationOffset = 2;
inline SInt64 ClipOffset(int k)
{
    return 3 + k;
}
inline constexpr int kObjectCount = 3 + kClipCount;

struct ClipReference : sample_particles::StoredReference
{
    static const char* GetTypeString() { return "PPtr<AnimationClip>"; }
};

struct StoredAnimation
{
    sample_particles::GameObjectReference gameObject;
    UInt8 enabled = 1;
    ClipReference animation;
    std::vector<ClipReference> animations;
    SInt32 wrapMode = 0;
    bool playAutomatically = true;
    bool animatePhysics = false;
    SInt32 cullingType = 0;
    static const char* GetTypeString() { return "Animation"; }
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(gameObject, "m_GameObject", 0x10041);
        transfer.Transfer(enabled, "m_Enabled", 0x101);
        transfer.Align();
        transfer.Transfer(animation, "m_Animation", 0x800);
        transfer.Transfer(animations, "m_Animations", 0x800);
        transfer.Transfer(wrapMode, "m_WrapMode");
        transfer.Transfer(playAutomatically, "m_PlayAutomatically", 0x800);
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
        transfer.Transfer(cullingType, "m_CullingType");
    }
};

inline void FillLegacyClip(AnimationClip& clip, const SampleLegacyClip& sample)
{
    clip.SetName(sample.name);
    clip.m_Legacy = true;
    clip.m_WrapMode = sample.wrapMode;
    FloatCurve curve;
    curve.attribute = "m_Value";
    curve.curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.curve.AddKey(Keyframe(sample.length, 1.0f));
    clip.m_FloatCurves.push_back(curve);
    for (float time : sample.events)
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Hit";
        event.floatParameter = time;
        clip.m_Events.push_back(event);
    }
}

inline bool AddSampleLegacyAnimationScene(SerializedFileWriter& writer, SInt64 first)
{
    const SInt64 gameObjectPath = first + kGameObjectOffset;
    const SInt64 transformPath = first + kTransformOffset;
    const SInt64 animationPath = first + kAnimationOffset;
    using sample_particles::AddInByteOrder;
    sample_particles::StoredGameObject gameObject;
    gameObject.name = "Animated";
    gameObject.components.resize(2);
    gameObject.components[0].classID = sample_particles::kTransformClassID;
    gameObject.components[0].component.pathID = transformPath;
    gameObject.components[1].classID = kAnimationClassID;
    gameObject.components[1].component.pathID = animationPath;
    sample_particles::StoredTransform transform;
    transform.gameObject.pathID = gameObjectPath;
    StoredAnimation animation;
    animation.gameObject.pathID = gameObjectPath;
    animation.animation.pathID = first + ClipOffset(0);
    animation.animations.resize(kClipCount);
    for (int k = 0; k < kClipCount; ++k)
        animation.animations[size_t(k)].pathID = first + ClipOffset(k);
    bool ok = AddInByteOrder(writer, false, gameObjectPath, sample_particles::kGameObjectClassID, gameObject, "GameObject") &&
              AddInByteOrder(writer, false, transformPath, sample_particles::kTransformClassID, transform, "Transform") &&
              AddInByteOrder(writer, false, animationPath, kAnimationClassID, animation, "Animation");
    for (int k = 0; k < kClipCount; ++k)
    {
        AnimationClip clip(kMemBaseObject);
        FillLegacyClip(clip, kClips[k]);
        ok = ok && AddInByteOrder(writer, false, first + ClipOffset(k), kAnimationClipClassID, clip, "AnimationClip");
    }
    return ok;
}
} // namespace sample_legacy_animation
