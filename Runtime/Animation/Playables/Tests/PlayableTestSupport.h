#pragma once
// Clips for the animation playables: AnimationClip objects whose muscle clips are built in code
// (one streamed line per curve), and a controller over a code-built controller constant.
#include <memory>
#include <vector>

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/Bindings/AnimatorBinder.h"
#include "Runtime/Animation/Bindings/ControllerValueSet.h"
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

// A controller over a code-built constant; its value set is built from its clips on request.
class TestController final : public RuntimeAnimatorController
{
public:
    explicit TestController(const ControllerDesc& desc)
        : RuntimeAnimatorController(kMemBaseObject), constant(BuildController(desc, arena))
    {
    }
    ~TestController() override { DestroyControllerValueSet(m_Set, m_Allocator); }
    const ControllerConstant* GetAsset() const override { return constant; }
    const ControllerValueSet* GetAnimationSetBindings() const override { return m_Set; }
    const std::vector<AnimationClip*>& GetAnimationClips() const override { return clips; }
    const std::vector<PPtr<QorvaxBehaviour>>& GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourLookup& GetBehaviourLookup() const override { return lookup; }
    // The value set of the clips as they are now.
    void BuildValueSet()
    {
        DestroyControllerValueSet(m_Set, m_Allocator);
        m_Set = AnimatorBinder::BuildValueSet(clips, constant, m_Allocator);
    }

    pravik::memory::ChainedAllocator arena;
    ControllerConstant* constant;
    std::vector<AnimationClip*> clips;
    std::vector<PPtr<QorvaxBehaviour>> behaviours;
    StateMachineBehaviourLookup lookup;

private:
    pravik::memory::PravikAllocator m_Allocator{kMemAnimation};
    ControllerValueSet* m_Set = nullptr;
};
