#include "Runtime/Transform/Tests/TransformTestSupport.h"

#include <ostream>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
TransformLogCapture* gCapture = nullptr;

template <MessageIdentifier* Message>
void Record(Object* receiver, int, MessageData& data)
{
    Component* component = static_cast<Component*>(receiver);
    const int mask = Message == &kTransformChanged ? data.GetInt() : -1;
    RecordedMessages().push_back(
        RecordedMessage{component->GetGameObject().GetName(), Message->messageName, mask});
}

void RegisterRecorderHandlers()
{
    const int id = ChangeRecorder::kRecorderClassID;
    RegisterMessageHandler(id, kTransformChanged, &Record<&kTransformChanged>, kMessageParameterInt);
    RegisterMessageHandler(id, kTransformParentChanged, &Record<&kTransformParentChanged>, 0);
    RegisterMessageHandler(id, kBeforeTransformParentChanged, &Record<&kBeforeTransformParentChanged>, 0);
    RegisterMessageHandler(id, kTransformChildrenChanged, &Record<&kTransformChildrenChanged>, 0);
    RegisterMessageHandler(id, kRectTransformDimensionsChange, &Record<&kRectTransformDimensionsChange>, 0);
    RegisterMessageHandler(id, kRectTransformRemoved, &Record<&kRectTransformRemoved>, 0);
}

// Start-up as the engine runs it, for the tables the transforms use.
class TransformEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RunInitCallbacks();
        RegisterGeneratedClassList();
        RegisterAllClasses();
        CreateMessageRegistry();
        InitializeGlobalManagerSlots();
        InitializeAllClasses();
        RegisterRecorderHandlers();
        BuildMessageHandlerTable();
    }
    void TearDown() override
    {
        CleanupAllClasses();
        RunCleanupCallbacks();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TransformEnvironment);
} // namespace

std::ostream& operator<<(std::ostream& out, const RecordedMessage& message)
{
    return out << "{" << message.gameObject << ", " << message.message << ", 0x" << std::hex << message.mask
               << std::dec << "}";
}

std::vector<RecordedMessage>& RecordedMessages()
{
    static std::vector<RecordedMessage> messages;
    return messages;
}

TransformLogCapture::TransformLogCapture()
{
    gCapture = this;
    GetGlobalCallbacks().logMessage.Register(&TransformLogCapture::Callback);
}

TransformLogCapture::~TransformLogCapture()
{
    GetGlobalCallbacks().logMessage.Unregister(&TransformLogCapture::Callback);
    gCapture = nullptr;
}

void TransformLogCapture::Callback(const char* message, const char*, int, bool)
{
    if (gCapture != nullptr)
        gCapture->m_Messages.push_back(message);
}

Transform* TransformFixture::MakeWithClass(int classID, const char* name, Transform* parent, bool withRecorder)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(1, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->SetName(name);
    Transform* transform = static_cast<Transform*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    if (withRecorder)
    {
        ChangeRecorder* recorder = NewObjectWithLabel<ChangeRecorder>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(recorder);
        gameObject->AddComponentInternal(recorder);
    }
    gameObject->Activate();
    m_GameObjects.push_back(gameObject);
    if (parent != nullptr)
        transform->SetParent(parent, false);
    return transform;
}

Transform* TransformFixture::Make(const char* name, Transform* parent, bool withRecorder)
{
    return MakeWithClass(Transform::kClassID, name, parent, withRecorder);
}

UI::RectTransform* TransformFixture::MakeRect(const char* name, Transform* parent, bool withRecorder)
{
    return static_cast<UI::RectTransform*>(MakeWithClass(UI::RectTransform::kClassID, name, parent, withRecorder));
}

void TransformFixture::Settle()
{
    for (GameObject* gameObject : m_GameObjects)
    {
        Transform* transform = static_cast<Transform*>(gameObject->QueryTransform());
        if (transform->GetParent() == nullptr)
            transform->SendTransformChanged(0);
    }
    RecordedMessages().clear();
}

void TransformFixture::TearDown()
{
    // Children first would be tidier, but the Transform destructor unhooks every link itself.
    for (GameObject* gameObject : m_GameObjects)
    {
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = &gameObject->GetComponentAtIndex(0);
            gameObject->GetComponentContainerInternal().erase(gameObject->GetComponentContainerInternal().begin());
            Object::DeleteObjectNow(component);
        }
        Object::DeleteObjectNow(gameObject);
    }
    m_GameObjects.clear();
    RecordedMessages().clear();
}
