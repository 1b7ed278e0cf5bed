#pragma once
// Clips for the animator's bindings: AnimationClip objects over code-built muscle clips whose
// generic bindings are given with each binding's curves animated or held constant.
#include <memory>
#include <vector>

#include "Runtime/Animation/Bindings/ControllerValueSet.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/DestroyObject.h"

inline GenericBinding TransformBinding(uint32_t path, uint32_t attribute, uint8_t customType = 0)
{
    GenericBinding b;
    b.path = path;
    b.attribute = attribute;
    b.classID = kTransformClassID;
    b.customType = customType;
    return b;
}

inline GenericBinding PropertyBinding(uint16_t classID, uint32_t attribute, bool reference = false, uint8_t customType = 0)
{
    GenericBinding b;
    b.classID = classID;
    b.attribute = attribute;
    b.isPPtrCurve = reference;
    b.customType = customType;
    return b;
}

inline uint32_t Width(const GenericBinding& b)
{
    if (b.classID != kTransformClassID || b.attribute < 1 || b.attribute > 4)
        return 1;
    return TransformValueWidth(b.attribute);
}

// One binding of a test clip: animated (a streamed line per curve) or held by constant curves.
struct ClipCurve
{
    GenericBinding binding;
    std::vector<float> constant; // empty: animated
};

// Clips as AnimationClip objects over muscle clips held here; the animated curves come first, as
// the curve data stores them.
class ValueSetClips
{
public:
    ~ValueSetClips()
    {
        for (int id : m_Objects)
            if (Object* object = FindInstanceIDInMap(id)) DestroyObjectWithChecks(object, true);
    }

    // `keyed`, when given, holds the animated curves in order (one per component) in place of
    // lines from 0 to 1 over a second.
    AnimationClip* Make(const std::vector<ClipCurve>& curves, const std::vector<AnimationCurve>* keyed = nullptr)
    {
        m_Muscles.emplace_back(new TestMuscleClip);
        TestMuscleClip& muscle = *m_Muscles.back();
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(clip->GetInstanceID());
        clip->m_Legacy = false;
        for (bool constant : {false, true})
            for (const ClipCurve& curve : curves)
            {
                if (curve.constant.empty() == constant)
                    continue;
                clip->m_ClipBindingConstant.genericBindings.push_back(curve.binding);
                if (constant)
                    muscle.constants.insert(muscle.constants.end(), curve.constant.begin(), curve.constant.end());
                else
                    for (uint32_t i = 0; i < Width(curve.binding); ++i)
                        muscle.streamed.push_back(keyed != nullptr ? (*keyed)[muscle.streamed.size()]
                                                                   : MakeLine(0.0f, 1.0f));
            }
        muscle.Build();
        clip->SetMuscleClip(muscle.constant.get(), 1);
        return clip;
    }
    TestMuscleClip& Muscle(size_t i) { return *m_Muscles[i]; }

private:
    std::vector<std::unique_ptr<TestMuscleClip>> m_Muscles;
    std::vector<int> m_Objects;
};

