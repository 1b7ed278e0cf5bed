#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Animation/Clips/AnimationClipBindingConstant.h"
#include "Runtime/Animation/Clips/AnimationClipCurves.h"
#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/Animation/Clips/Motion.h"
#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Meshes/RotationCurveCompression.h"

class AnimationState;
typedef List<AnimationState> AnimationStateList;
namespace Tovra
{
class Component;
}

// Keyed animation in up to two forms: the legacy curves addressed by transform path, which the
// legacy Animation component plays, and the runtime form (a muscle clip in the clip's own arena,
// with its generic bindings), which animators and playables play. Both share the events, sample
// rate, wrap mode and bounds. Loading fills a clip; the player never edits one otherwise.
class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip, Motion, 74, "AnimationClip")
    DECLARE_OBJECT_SERIALIZE()

    // Called with the clip after each load, and with null before the clip goes, so that the legacy
    // states playing it re-read its range or let it go.
    typedef void (*ClipChangedCallback)(AnimationClip* clip, AnimationStateList& states);

    explicit AnimationClip(MemoryLabel label);
    ~AnimationClip() override;

    static void SetClipChangedCallback(ClipChangedCallback callback);

    void AwakeAfterLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void SetName(const char* name) override;

    float GetAverageDuration() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool IsHumanMotion() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    dynamic_array<PPtr<AnimationClip>> GetAnimationClips();

    // (start, stop) of the legacy curves and events, (0, 1) without any; cached until the next load.
    std::pair<float, float> GetRange();
    // The muscle clip, or null when the clip has none or its stored size is 0 (a legacy clip).
    ClipMuscleConstant* GetRuntimeAsset();
    const ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const pravik::memory::ChainedAllocator& GetArena() const { return m_Arena; }
    // For the tools that make clip content: the runtime form, made in this clip's arena, and the
    // size stored with it.
    pravik::memory::ChainedAllocator& GetArena() { return m_Arena; }
    void SetMuscleClip(ClipMuscleConstant* muscleClip, uint32_t size)
    {
        m_MuscleClip = muscleClip;
        m_MuscleClipSize = size;
    }
    AnimationStateList& GetAnimationStates() { return m_AnimationStates; }

    // Fires, each with AnimationEvent::Fire, the events that playback from `from` to `to` passes.
    void FireAnimationEvents(float from, float to, Tovra::Component& target, const AnimatorStateInfo* stateInfo,
                             const AnimatorClipInfo* clipInfoSource, bool reverse);

    // One compressed record per rotation curve, in order. False, with the clip's negative-time
    // message, when a curve has keys before 0 s: the packed times cannot hold them.
    bool CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed);
    // False, and the curves unchanged, when a record's members do not describe the same keys.
    bool DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Read directly by the legacy animation, the animator and the playables.
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<FloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<PPtrCurve> m_PPtrCurves{kMemAnimation};
    dynamic_array<AnimationEvent> m_Events{kMemAnimation}; // ascending time
    bool m_Legacy = false;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

private:
    // Leaves the clip as a new one with a default muscle clip: what a damaged load ends with.
    void ClearClipData();

    pravik::memory::ChainedAllocator m_Arena;
    AnimationStateList m_AnimationStates;
    ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    // (+infinity, -infinity): not computed. A new clip computes it too, so it reports (0, 1).
    std::pair<float, float> m_Range;
};
