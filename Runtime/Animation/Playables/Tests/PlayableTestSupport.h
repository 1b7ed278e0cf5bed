#pragma once
// Clips for the animation playables: AnimationClip objects whose muscle clips are built in code
// (one streamed line per curve), and a controller source over a code-built controller.
#include <memory>
#include <vector>

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Tests/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Tests/MuscleClipTestSupport.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

struct TestClipLine
{
    float from;
    float to;
};

// Owns the clip objects it makes; they go with it.
class TestClips
{
public:
    ~TestClips();
    // A clip of `length` seconds whose curves run linearly along the lines, looping when asked.
    AnimationClip* Make(float length, std::vector<TestClipLine> lines, bool loop = true);
    TestMuscleClip& Muscle(size_t i) { return *m_Muscles[i]; }

private:
    std::vector<std::unique_ptr<TestMuscleClip>> m_Muscles;
    std::vector<int> m_Objects;
};

class TestControllerSource final : public AnimatorControllerSource
{
public:
    explicit TestControllerSource(const ControllerDesc& desc) : constant(BuildController(desc, arena)) {}
    const ControllerConstant* GetAsset() const override { return constant; }
    const std::vector<AnimationClip*>& GetAnimationClips() const override { return clips; }
    bool IsParameterDrivenByCurve(uint32_t id) const override
    {
        for (uint32_t driven : curveDriven)
            if (driven == id) return true;
        return false;
    }

    pravik::memory::ChainedAllocator arena;
    ControllerConstant* constant;
    std::vector<AnimationClip*> clips;
    std::vector<uint32_t> curveDriven;
};
