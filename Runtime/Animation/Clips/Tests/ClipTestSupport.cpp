#include "Runtime/Animation/Clips/Tests/ClipTestSupport.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Physics/Tests/EngineClassesEnvironment.h"

namespace clip_tests
{
namespace
{
void RecordMotionMessage(Object* receiver, int messageID, MessageData&)
{
    ReceivedMotionMessages().push_back(
        {receiver->GetInstanceID(), GetMessageHandlerRegistry().GetMessageName(messageID)});
}

void RegisterMotionMessageHandlers()
{
    RegisterMessageHandler(kUserClassID, kDidModifyMotion, &RecordMotionMessage, 0);
    RegisterMessageHandler(kUserClassID, kDidDeleteMotion, &RecordMotionMessage, 0);
}
::testing::Environment* const gClipEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineClassesEnvironment(&RegisterMotionMessageHandlers));
} // namespace

std::vector<ReceivedMessage>& ReceivedMotionMessages()
{
    static std::vector<ReceivedMessage> received;
    return received;
}

void ClipWorld::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindInstanceIDInMap(*it))
            DestroyObjectWithChecks(object, true);
    m_Objects.clear();
}

AnimationClip& ClipWorld::NewClip(const char* name)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    m_Objects.push_back(clip->GetInstanceID());
    return *clip;
}

Object& ClipWorld::NewUser()
{
    Object* user = Object::Produce(kUserClassID, 0, kMemBaseObject, kCreateObjectDefault);
    m_Objects.push_back(user->GetInstanceID());
    return *user;
}

void ReadStoredLayout(AnimationClip& clip, const std::vector<UInt8>& bytes, const TypeTree& tree)
{
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader reader(data);
    TypeTreeReadTransfer transfer(0);
    transfer.SetupRead(reader, tree.Root(), 0, data.size());
    clip.TransferTypeTreeRead(transfer);
    transfer.EndReading();
}
} // namespace clip_tests
