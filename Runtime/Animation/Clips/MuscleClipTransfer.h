#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/ArenaTransferViews.h"
#include "Runtime/Animation/Evaluation/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The stored form of a clip's runtime data. The records live in the clip's arena and link their
// arrays by OffsetPtr, so each stored array or linked record is transferred through a small view
// that allocates its target from the arena while reading (ArenaTransferViews.h).

// A fixed-capacity array stored as a count and that many elements. Writing stores every element;
// a stored count above the capacity is read aside and fails the load.
template <class T>
struct StaticVectorView
{
    StaticVectorView(T* items_, uint32_t capacity_, ArenaTransferState* state_)
        : items(items_), capacity(capacity_), state(state_), count(capacity_)
    {
    }

    T* items;
    uint32_t capacity;
    ArenaTransferState* state;
    uint32_t count;
    std::vector<T> spill;

    size_t size() const { return count; }
    T* data() { return spill.empty() ? items : spill.data(); }
    T* begin() { return data(); }
    T* end() { return data() + count; }
    void resize(size_t n)
    {
        count = uint32_t(n);
        if (n > capacity)
        {
            state->error = "a fixed-size array holds more entries than it can";
            spill.assign(n, T{});
        }
    }
};
template <class T> struct ArraySerializeType<StaticVectorView<T>> : std::true_type
{
    typedef T Element;
    static constexpr const char* kTypeName = "staticvector";
};

struct ClipView
{
    Clip& clip;
    ArenaTransferState* state;

    struct Streamed
    {
        StreamedClip& clip;
        ArenaTransferState* state;
        static const char* GetTypeString() { return "StreamedClip"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            ArenaArrayView<uint32_t> data{clip.m_DataSize, clip.m_Data, state};
            transfer.Transfer(data, "data");
            transfer.Transfer(clip.m_CurveCount, "curveCount");
        }
    };
    struct Dense
    {
        DenseClip& clip;
        ArenaTransferState* state;
        static const char* GetTypeString() { return "DenseClip"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(clip.m_FrameCount, "m_FrameCount");
            transfer.Transfer(clip.m_CurveCount, "m_CurveCount");
            transfer.Transfer(clip.m_SampleRate, "m_SampleRate");
            transfer.Transfer(clip.m_BeginTime, "m_BeginTime");
            ArenaArrayView<float> samples{clip.m_SampleArraySize, clip.m_SampleArray, state};
            transfer.Transfer(samples, "m_SampleArray");
        }
    };
    struct Constant
    {
        ConstantClip& clip;
        ArenaTransferState* state;
        static const char* GetTypeString() { return "ConstantClip"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            ArenaArrayView<float> data{clip.m_DataSize, clip.m_Data, state};
            transfer.Transfer(data, "data");
        }
    };

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Streamed streamed{clip.m_StreamedClip, state};
        Dense dense{clip.m_DenseClip, state};
        Constant constant{clip.m_ConstantClip, state};
        OffsetPtrView<ValueArrayConstant, ValueArrayConstantView> binding{clip.m_Binding, state};
        transfer.Transfer(streamed, "m_StreamedClip");
        transfer.Transfer(dense, "m_DenseClip");
        transfer.Transfer(constant, "m_ConstantClip");
        transfer.Transfer(binding, "m_Binding");
    }
};

struct HandPoseView
{
    HandPose& pose;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "HandPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pose.m_GrabX, "m_GrabX");
        StaticVectorView<float> dof{pose.m_DoFArray, kHandDoFCount, state};
        transfer.Transfer(dof, "m_DoFArray");
        transfer.Transfer(pose.m_Override, "m_Override");
        transfer.Transfer(pose.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(pose.m_InOut, "m_InOut");
        transfer.Transfer(pose.m_Grab, "m_Grab");
    }
};

struct HumanPoseView
{
    HumanPose& pose;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "HumanPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pose.m_RootX, "m_RootX");
        transfer.Transfer(pose.m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(pose.m_LookAtWeight, "m_LookAtWeight");
        StaticVectorView<HumanGoal> goals{pose.m_GoalArray, kHumanGoalCount, state};
        transfer.Transfer(goals, "m_GoalArray");
        HandPoseView left{pose.m_LeftHandPose, state}, right{pose.m_RightHandPose, state};
        transfer.Transfer(left, "m_LeftHandPose");
        transfer.Transfer(right, "m_RightHandPose");
        StaticVectorView<float> dof{pose.m_DoFArray, kMuscleCount, state};
        transfer.Transfer(dof, "m_DoFArray");
        StaticVectorView<float4> tdof{pose.m_TDoFArray, kHumanTDoFCount, state};
        transfer.Transfer(tdof, "m_TDoFArray");
    }
};

struct ClipMuscleConstantView
{
    ClipMuscleConstant& constant;
    ArenaTransferState* state;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ClipMuscleConstant& c = constant;
        transfer.SetVersion(2);
        HumanPoseView deltaPose{c.m_DeltaPose, state};
        transfer.Transfer(deltaPose, "m_DeltaPose");
        transfer.Transfer(c.m_StartX, "m_StartX");
        transfer.Transfer(c.m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(c.m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(c.m_AverageSpeed, "m_AverageSpeed");
        OffsetPtrView<Clip, ClipView> clip{c.m_Clip, state};
        transfer.Transfer(clip, "m_Clip");
        transfer.Transfer(c.m_StartTime, "m_StartTime");
        transfer.Transfer(c.m_StopTime, "m_StopTime");
        transfer.Transfer(c.m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(c.m_Level, "m_Level");
        transfer.Transfer(c.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(c.m_AverageAngularSpeed, "m_AverageAngularSpeed");
        StaticVectorView<int32_t> indices{c.m_IndexArray, kHumanCurveCount, state};
        transfer.Transfer(indices, "m_IndexArray");
        ArenaArrayView<ValueDelta> deltas{c.m_ValueArrayDeltaCount, c.m_ValueArrayDelta, state};
        transfer.Transfer(deltas, "m_ValueArrayDelta");
        ArenaArrayView<float> reference{c.m_ValueArrayReferencePoseCount, c.m_ValueArrayReferencePose, state};
        transfer.Transfer(reference, "m_ValueArrayReferencePose");
        transfer.Transfer(c.m_Mirror, "m_Mirror");
        transfer.Transfer(c.m_LoopTime, "m_LoopTime");
        transfer.Transfer(c.m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(c.m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(c.m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(c.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(c.m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(c.m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(c.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(c.m_HeightFromFeet, "m_HeightFromFeet");
        transfer.Align();
        if (TransferFunction::IsReading() && transfer.IsStoredVersionAtMost(1))
            c.m_LoopTime = c.m_LoopBlend;
    }
};

// The first block a read reserves: the stored size, but no more than the data left can fill. Arrays
// keep their stored element sizes in memory, so beyond the fixed records and their alignment a read
// allocates at most a byte per stored byte; a larger stored size is one the data cannot back.
template <class TransferFunction>
size_t MuscleClipReservation(TransferFunction& transfer, uint32_t storedSize)
{
    if constexpr (TransferFunction::IsReading())
    {
        const size_t most = transfer.GetCursor().GetRemaining() + sizeof(ClipMuscleConstant) + sizeof(Clip) +
                            sizeof(ValueArrayConstant) + 128;
        return storedSize < most ? storedSize : most;
    }
    return storedSize;
}

// The muscle clip step of every clip read and binary write: m_MuscleClipSize, then the muscle
// clip, created in the arena (a first block of the stored size) when the clip has none. A read
// whose data fails the checks leaves a default muscle clip in a fresh arena and answers what was
// wrong; null otherwise.
template <class TransferFunction>
const char* TransferMuscleClip(TransferFunction& transfer, pravik::memory::ChainedAllocator& arena,
                               uint32_t& muscleClipSize, ClipMuscleConstant*& muscleClip)
{
    transfer.Transfer(muscleClipSize, "m_MuscleClipSize");
    if (muscleClip == nullptr)
    {
        arena.Reserve(MuscleClipReservation(transfer, muscleClipSize));
        muscleClip = CreateClipMuscleConstant(arena);
    }
    ArenaTransferState state{arena};
    ClipMuscleConstant scratch;
    ClipMuscleConstantView view{muscleClip != nullptr ? *muscleClip : ClipMuscleConstantInit(scratch), &state};
    transfer.Transfer(view, "m_MuscleClip");
    if (muscleClip == nullptr)
        return "its runtime data does not fit in memory";
    if (!TransferFunction::IsReading())
        return nullptr;
    const char* error = state.error != nullptr ? state.error : FindClipMuscleConstantError(*muscleClip);
    if (error != nullptr)
    {
        arena.ReleaseAll();
        muscleClip = CreateClipMuscleConstant(arena);
        muscleClipSize = 0;
    }
    return error;
}
