#include "Runtime/Animation/Playables/Tests/PlayableTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace
{
::testing::Environment* const gPlayablesEnvironment = ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment);
} // namespace

TestClips::~TestClips()
{
    for (int id : m_Objects)
        if (Object* object = FindInstanceIDInMap(id)) DestroyObjectWithChecks(object, true);
}

AnimationClip* TestClips::Make(float length, std::vector<TestClipLine> lines, bool loop)
{
    m_Muscles.emplace_back(new TestMuscleClip);
    TestMuscleClip& muscle = *m_Muscles.back();
    for (const TestClipLine& line : lines)
    {
        muscle.streamed.push_back(MakeLine(line.from, (line.to - line.from) / length, length));
        muscle.deltas.push_back({line.from, line.to});
    }
    muscle.Build();
    muscle.constant->m_StopTime = length;
    muscle.constant->m_LoopTime = loop;
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(clip->GetInstanceID());
    clip->m_Legacy = false;
    clip->SetMuscleClip(muscle.constant.get(), 1);
    return clip;
}
