#include "Runtime/Animation/Clips/AnimationClipBindingConstant.h"

#include "Runtime/Animation/Evaluation/ClipMuscleConstant.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Objects/ClassIDs.h"

namespace
{
enum
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
};
} // namespace

void ConvertLegacyValueBindings(const ClipMuscleConstant* muscleClip, AnimationClipBindingConstant& bindings)
{
    if (muscleClip == nullptr || muscleClip->m_Clip.IsNull() || muscleClip->m_Clip->m_Binding.IsNull())
        return;
    const ValueArrayConstant& values = *muscleClip->m_Clip->m_Binding;
    if (values.m_Count == 0 || values.m_ValueArray.IsNull())
        return;

    static const uint32_t positionType = Crc32OfString("PositionX");
    static const uint32_t rotationType = Crc32OfString("QuaternionX");
    static const uint32_t scaleType = Crc32OfString("ScaleX");
    for (uint32_t v = 0; v < values.m_Count;)
    {
        const ValueConstant& value = values.m_ValueArray[v];
        GenericBinding binding;
        if (value.m_TypeID == positionType || value.m_TypeID == rotationType || value.m_TypeID == scaleType)
        {
            const bool rotation = value.m_TypeID == rotationType;
            binding.path = value.m_ID;
            binding.attribute = rotation ? kBindRotation : value.m_TypeID == positionType ? kBindPosition : kBindScale;
            binding.classID = kTransformClassID;
            v += rotation ? 4 : 3;
        }
        else
        {
            binding.attribute = value.m_ID;
            binding.classID = kAnimatorClassID;
            v += 1;
        }
        bindings.genericBindings.push_back(binding);
    }
}
