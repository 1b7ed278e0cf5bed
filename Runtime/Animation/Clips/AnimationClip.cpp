#include "Runtime/Animation/Clips/AnimationClip.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Animation/Clips/AnimationClipRange.h"
#include "Runtime/Animation/Clips/MuscleClipTransfer.h"
#include "Runtime/Animation/Evaluation/HumanCurveNames.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Settings/SettingsTransfer.h"

namespace
{
enum
{
    // Human curve names 0 to 13 are the motion and root transforms; the rest are muscles and goals.
    kLastRootCurveIndex = 13,
};

AnimationClip::ClipChangedCallback gClipChangedCallback = nullptr;

constexpr std::pair<float, float> kRangeNotComputed{std::numeric_limits<float>::infinity(),
                                                    -std::numeric_limits<float>::infinity()};

bool IsHumanCurveAttribute(const FloatCurve& curve)
{
    return curve.classID == kAnimatorClassID &&
           FindHumanCurveIndex(Crc32OfString(curve.attribute.c_str())) > kLastRootCurveIndex;
}

// Data of stored version 4 and older named the root transforms as motion transforms unless the
// clip animates a human.
void RenameMotionCurvesToRoot(dynamic_array<FloatCurve>& curves)
{
    static const char* const kRenames[][2] = {
        {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
        {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
    };
    for (FloatCurve& curve : curves)
        if (curve.classID == kAnimatorClassID)
            for (const auto& rename : kRenames)
                if (std::strcmp(curve.attribute.c_str(), rename[0]) == 0)
                {
                    curve.attribute = rename[1];
                    break;
                }
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

void AnimationClip::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(AnimationClip, Motion, &ProduceHelper<AnimationClip>, false);
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    gClipChangedCallback = callback;
}

AnimationClip::AnimationClip(MemoryLabel label) : Motion(label), m_Range(kRangeNotComputed)
{
}

AnimationClip::~AnimationClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Arena.ReleaseAll();
}

void AnimationClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    m_UserList.SendMessageToPeers(kDidModifyMotion);
    m_Range = kRangeNotComputed;
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_AnimationStates);
}

void AnimationClip::CleanupBeforeDestroy()
{
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(nullptr, m_AnimationStates);
    m_AnimationStates.clear();
    m_UserList.SendMessageToPeers(kDidDeleteMotion);
    Super::CleanupBeforeDestroy();
}

void AnimationClip::SetName(const char* name)
{
    const EngineString previous = GetName();
    Super::SetName(name);
    if (previous != GetName())
        m_UserList.SendMessageToPeers(kDidModifyMotion);
}

float AnimationClip::GetAverageDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0, 0, 0);
    const float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

float AnimationClip::GetApparentSpeed() const
{
    const Vector3f v = GetAverageSpeed();
    const float w = GetAverageAngularSpeed();
    const double turn = double(w * 0.5f);
    return float(double(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) * (1.0 + turn * turn));
}

bool AnimationClip::IsHumanMotion() const
{
    for (const FloatCurve& curve : m_FloatCurves)
        if (IsHumanCurveAttribute(curve))
            return true;
    if (m_MuscleClip != nullptr)
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == kAnimatorClassID)
                return true;
    return false;
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

dynamic_array<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> clips(kMemDynamicArray);
    clips.push_back(PPtr<AnimationClip>(this));
    return clips;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_Range == kRangeNotComputed)
        m_Range = ComputeAnimationClipRange(*this);
    return m_Range;
}

ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::FireAnimationEvents(float from, float to, Tovra::Component& target,
                                        const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfoSource,
                                        bool reverse)
{
    ForEachPassedEvent(m_Events, from, to, reverse, [&](AnimationEvent& event) {
        event.Fire(target, nullptr, stateInfo, clipInfoSource);
    });
}

bool AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed)
{
    compressed.resize(m_RotationCurves.size());
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
        if (!CompressRotationCurve(compressed[i], m_RotationCurves[i].curve, m_RotationCurves[i].path.c_str()))
        {
            TOVRA_LOG_AT(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to "
                                      "look wrong, as negative time keys are not supported in compressed animation "
                                      "clips!",
                                      GetName()),
                         kLogModeLog, GetInstanceID());
            compressed.clear();
            return false;
        }
    return true;
}

bool AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    dynamic_array<QuaternionCurve> curves(compressed.size(), kMemAnimation);
    for (size_t i = 0; i < compressed.size(); ++i)
        if (!DecompressRotationCurve(compressed[i], curves[i].curve, curves[i].path))
            return false;
    m_RotationCurves.swap(curves);
    return true;
}

void AnimationClip::ClearClipData()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    m_Events.clear();
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
    m_Arena.ReleaseAll();
    m_MuscleClip = CreateClipMuscleConstant(m_Arena);
    m_MuscleClipSize = 0;
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    constexpr bool kReading = TransferFunction::IsReading();
    constexpr bool kStoredLayout = kReadsStoredLayout<TransferFunction>;
    const char* error = nullptr;

    // A clip whose rotation curves cannot be packed is stored uncompressed.
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    bool storedCompressed = m_Compressed;
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        if (m_Compressed)
            storedCompressed = CompressRotationCurves(compressed);

    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(storedCompressed, "m_Compressed", 16);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
    transfer.Align();
    if constexpr (kReading)
        m_Compressed = storedCompressed;
    if constexpr (kStoredLayout)
        if (transfer.IsStoredVersionAtMost(5))
        {
            int animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = animationType == 1;
        }

    dynamic_array<QuaternionCurve> noRotations(kMemTempAlloc);
    transfer.Transfer(storedCompressed ? noRotations : m_RotationCurves, "m_RotationCurves", 1);
    const bool compressedPresent = [&] {
        if (storedCompressed && (transfer.GetFlags() & kTransferLeaveOutCompressedCurves) != 0)
            return false;
        if constexpr (kStoredLayout)
            return HasStoredField(transfer, "m_CompressedRotationCurves");
        return true;
    }();
    if (compressedPresent)
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    if constexpr (kReading)
        if (storedCompressed && compressedPresent && !DecompressRotationCurves(compressed))
            error = "a compressed rotation curve's values or slopes do not match its key count";

    transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (kStoredLayout)
        if (transfer.IsStoredVersionAtMost(4) && !IsHumanMotion())
            RenameMotionCurvesToRoot(m_FloatCurves);

    // The muscle clip holds no object references.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        const char* muscleError = TransferMuscleClip(transfer, m_Arena, m_MuscleClipSize, m_MuscleClip);
        if (error == nullptr)
            error = muscleError;
    }
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    if constexpr (kStoredLayout)
        ConvertLegacyValueBindings(m_MuscleClip, m_ClipBindingConstant);
    transfer.Transfer(m_Events, "m_Events", 1);

    if (kReading && error != nullptr)
    {
        ErrorStringWithInstanceID(FormatString("The animation clip '%s' cannot be loaded: %s. It is left empty.",
                                               GetName(), error),
                                  GetInstanceID());
        ClearClipData();
    }
}
