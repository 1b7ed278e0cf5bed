#include "Runtime/Animation/Bindings/AnimatorBinder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include "Runtime/Animation/Bindings/AnimatedPropertyBinder.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/ControllerConstant.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{
using pravik::memory::Allocator;

// One distinct binding while the set is gathered: constant until some clip animates it, or until
// two clips hold different constants for it.
struct GatheredBinding
{
    GenericBinding binding;
    bool constant = false;
    bool decided = false;
    float values[4] = {};
};

auto BindingKey(const GenericBinding& b)
{
    return std::make_tuple(b.path, b.attribute, b.script.GetInstanceID(), b.classID, b.customType, b.isPPtrCurve);
}

struct BindingKeyLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return BindingKey(a) < BindingKey(b); }
};

bool IsTransformBinding(const GenericBinding& b)
{
    return b.classID == kTransformClassID;
}

int32_t ValueKindOf(const GenericBinding& b)
{
    if (IsTransformBinding(b))
    {
        switch (b.attribute)
        {
        case kTransformPosition: return kPositionType;
        case kTransformRotation:
        case kTransformEuler: return kQuaternionType;
        case kTransformScale: return kScaleType;
        default: return kNotWrittenValue;
        }
    }
    if (AnimatedPropertyBinder::IsMuscleBinding(b))
        return kNotWrittenValue;
    return b.isPPtrCurve ? kInt32Type : kFloatType;
}

uint32_t CurveCountOf(const GenericBinding& b)
{
    if (!IsTransformBinding(b) || ValueKindOf(b) == kNotWrittenValue)
        return 1;
    return TransformValueWidth(b.attribute);
}

// Position first, then rotation (Euler counted as rotation), then scale, then anything else.
int TransformRank(uint32_t attribute)
{
    switch (attribute)
    {
    case kTransformPosition: return 0;
    case kTransformRotation:
    case kTransformEuler: return 1;
    case kTransformScale: return 2;
    default: return 3;
    }
}

bool ValueOrderLess(const GatheredBinding& x, const GatheredBinding& y)
{
    if (x.constant != y.constant)
        return !x.constant;
    const GenericBinding& a = x.binding;
    const GenericBinding& b = y.binding;
    if (IsTransformBinding(a) != IsTransformBinding(b))
        return IsTransformBinding(a);
    if (IsTransformBinding(a))
        return std::make_tuple(TransformRank(a.attribute), a.path, a.attribute) <
               std::make_tuple(TransformRank(b.attribute), b.path, b.attribute);
    return std::make_tuple(a.classID, a.isPPtrCurve, a.customType, a.path, a.script.GetInstanceID(), a.attribute) <
           std::make_tuple(b.classID, b.isPPtrCurve, b.customType, b.path, b.script.GetInstanceID(), b.attribute);
}

template <class T>
T* CopyToAllocator(const std::vector<T>& source, Allocator& allocator)
{
    T* copy = allocator.AllocateArray<T>(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        new (&copy[i]) T(source[i]);
    return copy;
}

int32_t* NewCurveArray(uint32_t count, Allocator& allocator)
{
    int32_t* curves = allocator.AllocateArray<int32_t>(count);
    std::fill_n(curves, count, -1);
    return curves;
}

// Where each value of the set lands among one clip's curves, and how many curves to evaluate.
void BindClip(const ControllerValueSet& set, const std::vector<GatheredBinding>& sorted,
              const std::map<GenericBinding, uint32_t, BindingKeyLess>& order, const uint32_t* counts,
              AnimationClip& clip, AnimationSetClip& entry, Allocator& allocator)
{
    const ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    if (muscle == nullptr || muscle->m_Clip.IsNull())
        return;
    ClipValueBindings& bindings = entry.m_Bindings;
    int32_t* positions = NewCurveArray(counts[kPositionType], allocator);
    int32_t* rotations = NewCurveArray(counts[kQuaternionType], allocator);
    uint8_t* orders = allocator.AllocateArray<uint8_t>(counts[kQuaternionType]);
    std::fill_n(orders, counts[kQuaternionType], uint8_t(kQuaternionCurves));
    int32_t* scales = NewCurveArray(counts[kScaleType], allocator);
    int32_t* floats = NewCurveArray(counts[kFloatType], allocator);
    int32_t* ints = NewCurveArray(counts[kInt32Type], allocator);

    const uint32_t curveCount = GetClipCurveCount(*muscle->m_Clip);
    uint32_t evaluated = 0;
    uint32_t position = 0;
    for (const GenericBinding& binding : clip.m_ClipBindingConstant.genericBindings)
    {
        const uint32_t width = CurveCountOf(binding);
        const uint32_t first = position;
        position += width;
        if (position > curveCount)
            break; // bindings past the clip's curves have nothing to read
        const uint32_t value = order.at(binding);
        const int32_t kind = set.m_ValueKinds[value];
        const int32_t index = set.m_KindIndices[value];
        // A shared constant is never sampled: the defaults carry its value.
        if (sorted[value].constant)
            continue;
        evaluated = position;
        switch (kind)
        {
        case kPositionType: positions[index] = int32_t(first); break;
        case kQuaternionType:
            rotations[index] = int32_t(first);
            if (binding.attribute == kTransformEuler)
                orders[index] = uint8_t(binding.customType - 10);
            break;
        case kScaleType: scales[index] = int32_t(first); break;
        case kFloatType: floats[index] = int32_t(first); break;
        case kInt32Type: ints[index] = int32_t(first); break;
        default: break;
        }
    }
    for (int32_t humanCurve : muscle->m_IndexArray)
        evaluated = std::max(evaluated, uint32_t(std::max(humanCurve + 1, 0)));

    const dynamic_array<PPtr<Object>>& mapping = clip.m_ClipBindingConstant.pptrCurveMapping;
    int32_t* references = allocator.AllocateArray<int32_t>(mapping.size());
    for (size_t i = 0; i < mapping.size(); ++i)
        references[i] = mapping[i].GetInstanceID();

    bindings.m_PositionCurves = positions;
    bindings.m_RotationCurves = rotations;
    bindings.m_RotationOrders = orders;
    bindings.m_ScaleCurves = scales;
    bindings.m_FloatCurves = floats;
    bindings.m_IntCurves = ints;
    bindings.m_ObjectReferences = references;
    bindings.m_ObjectReferenceCount = uint32_t(mapping.size());
    bindings.m_ObjectReferenceStride = 1;
    const auto allBound = [](const int32_t* curves, uint32_t count) {
        return std::none_of(curves, curves + count, [](int32_t curve) { return curve < 0; });
    };
    bindings.m_EveryValueBound =
        allBound(positions, counts[kPositionType]) && allBound(rotations, counts[kQuaternionType]) &&
        allBound(scales, counts[kScaleType]) && allBound(floats, counts[kFloatType]) &&
        std::all_of(orders, orders + counts[kQuaternionType], [](uint8_t order) { return order == kQuaternionCurves; });
    entry.m_CurveCount = int32_t(evaluated);
}
} // namespace

namespace AnimatorBinder
{
ControllerValueSet* BuildValueSet(std::span<AnimationClip* const> clips, const ControllerConstant* controller,
                                  Allocator& allocator)
{
    // Distinct bindings, and whether each is a transform constant shared bit for bit by every clip.
    std::map<GenericBinding, uint32_t, BindingKeyLess> order;
    std::vector<GatheredBinding> gathered;
    for (AnimationClip* clip : clips)
    {
        const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        const Clip& data = *muscle->m_Clip;
        const uint32_t animated = data.m_StreamedClip.m_CurveCount + data.m_DenseClip.m_CurveCount;
        uint32_t position = 0;
        for (const GenericBinding& binding : clip->m_ClipBindingConstant.genericBindings)
        {
            auto [it, added] = order.emplace(binding, uint32_t(gathered.size()));
            if (added)
                gathered.push_back(GatheredBinding{binding});
            GatheredBinding& entry = gathered[it->second];
            const uint32_t width = CurveCountOf(binding);
            const bool constantHere = IsTransformBinding(binding) && ValueKindOf(binding) != kNotWrittenValue &&
                                      position >= animated &&
                                      position + width <= animated + data.m_ConstantClip.m_DataSize;
            if (!constantHere)
            {
                entry.constant = false;
                entry.decided = true;
            }
            else
            {
                const float* values = data.m_ConstantClip.m_Data.Get() + (position - animated);
                if (!entry.decided)
                {
                    entry.constant = entry.decided = true;
                    std::memcpy(entry.values, values, width * sizeof(float));
                }
                else if (entry.constant && std::memcmp(entry.values, values, width * sizeof(float)) != 0)
                    entry.constant = false;
            }
            position += width;
        }
    }
    std::stable_sort(gathered.begin(), gathered.end(), ValueOrderLess);

    ControllerValueSet* set = allocator.AllocateRecord<ControllerValueSet>();
    new (set) ControllerValueSet();
    set->m_BindingCount = uint32_t(gathered.size());
    std::vector<GenericBinding> bindings;
    std::vector<int32_t> kinds, indices;
    std::vector<GenericBinding> floats, references;
    std::vector<TransformValueBinding> transforms;
    std::vector<float> constants;
    uint32_t next[kScaleType + 1] = {};
    for (uint32_t i = 0; i < gathered.size(); ++i)
    {
        const GatheredBinding& entry = gathered[i];
        order[entry.binding] = i;
        const int32_t kind = ValueKindOf(entry.binding);
        bindings.push_back(entry.binding);
        kinds.push_back(kind);
        indices.push_back(kind == kNotWrittenValue ? -1 : int32_t(next[kind]++));
        if (kind == kFloatType)
            floats.push_back(entry.binding);
        else if (kind == kInt32Type)
            references.push_back(entry.binding);
        else if (kind != kNotWrittenValue)
        {
            transforms.push_back({entry.binding.path, entry.binding.attribute});
            if (entry.constant)
                constants.insert(constants.end(), entry.values, entry.values + TransformValueWidth(entry.binding.attribute));
            else
                set->m_ConstantStart = uint32_t(transforms.size());
        }
    }
    set->m_Bindings = CopyToAllocator(bindings, allocator);
    set->m_ValueKinds = CopyToAllocator(kinds, allocator);
    set->m_KindIndices = CopyToAllocator(indices, allocator);
    set->m_FloatCount = uint32_t(floats.size());
    set->m_FloatBindings = CopyToAllocator(floats, allocator);
    set->m_FloatParameters = allocator.AllocateArray<int32_t>(floats.size());
    const ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    for (size_t i = 0; i < floats.size(); ++i)
        set->m_FloatParameters[i] =
            floats[i].classID == kAnimatorClassID ? FindValueIndex(parameters, floats[i].attribute) : -1;
    set->m_ReferenceCount = uint32_t(references.size());
    set->m_ReferenceBindings = CopyToAllocator(references, allocator);
    set->m_TransformCount = uint32_t(transforms.size());
    set->m_TransformBindings = CopyToAllocator(transforms, allocator);
    set->m_ConstantValues = CopyToAllocator(constants, allocator);

    set->m_ClipCount = uint32_t(clips.size());
    set->m_Clips = allocator.AllocateArray<AnimationSetClip>(clips.size());
    for (uint32_t i = 0; i < set->m_ClipCount; ++i)
    {
        new (&set->m_Clips[i]) AnimationSetClip();
        set->m_Clips[i].m_Clip = clips[i];
        set->m_Clips[i].m_CurveCount = 0; // a clip without a muscle clip evaluates nothing
        if (clips[i] != nullptr)
            BindClip(*set, gathered, order, next, *clips[i], set->m_Clips[i], allocator);
    }

    const uint32_t valueCount = set->m_FloatCount + set->m_ReferenceCount + set->m_TransformCount;
    set->m_Values = CreateValueArrayConstant(0, valueCount, allocator);
    ValueConstant* values = set->m_Values->m_ValueArray.Get();
    uint32_t v = 0;
    for (uint32_t i = 0; i < set->m_FloatCount; ++i)
        values[v++] = ValueConstant{floats[i].attribute, 0, kFloatType, i};
    for (uint32_t i = 0; i < set->m_ReferenceCount; ++i)
        values[v++] = ValueConstant{references[i].attribute, 0, kInt32Type, i};
    for (uint32_t i = 0; i < gathered.size(); ++i)
        if (kinds[i] == kPositionType || kinds[i] == kQuaternionType || kinds[i] == kScaleType)
            values[v++] = ValueConstant{bindings[i].path, 0, uint32_t(kinds[i]), uint32_t(indices[i])};
    return set;
}
} // namespace AnimatorBinder
