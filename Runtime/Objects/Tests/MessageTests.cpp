#include <gtest/gtest.h>

#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"

namespace
{
// The registry's numbering, identifier = position.
const char* const kMessagesByIdentifier[] = {
    "ForceRecreateCollider",
    "OnAnimatorIK",
    "OnAnimatorMove",
    "OnAnimatorMoveBuiltin",
    "OnApplicationFocus",
    "OnApplicationPause",
    "OnApplicationQuit",
    "OnBecameInvisible",
    "OnBecameVisible",
    "OnBeforeTransformParentChanged",
    "OnCanvasGroupChanged",
    "OnCanvasHierarchyChanged",
    "OnChangeAudioMixerBypassGroupEffects",
    "OnChangeAudioMixerBypassSingleEffect",
    "OnChangeAudioMixerFloat",
    "OnChangeAudioMixerMute",
    "OnChangeAudioMixerSolo",
    "OnCollisionEnter",
    "OnCollisionEnter2D",
    "OnCollisionExit",
    "OnCollisionExit2D",
    "OnCollisionStay",
    "OnCollisionStay2D",
    "OnConnectedToServer",
    "OnControllerColliderHit",
    "OnDidAddComponent",
    "OnDidDeleteBillboard",
    "OnDidDeleteMotion",
    "OnDidModifyAnimatorController",
    "OnDidModifyAudioMixer",
    "OnDidModifyAvatar",
    "OnDidModifyBillboardBounds",
    "OnDidModifyMesh",
    "OnDidModifyMeshBounds",
    "OnDidModifyMeshDelete",
    "OnDidModifyMeshValidity",
    "OnDidModifyMotion",
    "OnDidRemoveComponent",
    "OnDidVelocityChange",
    "OnDisconnectedFromMasterServer",
    "OnDisconnectedFromServer",
    "OnFailedToConnect",
    "OnFailedToConnectToMasterServer",
    "OnJointBreak",
    "OnJointBreak2D",
    "OnLayersChanged",
    "OnLevelWasLoaded",
    "OnMasterServerEvent",
    "OnMovieEvent",
    "OnParticleCollision",
    "OnPlayerConnected",
    "OnPlayerDisconnected",
    "OnPostRender",
    "OnPreCull",
    "OnPreRender",
    "OnRectTransformDimensionsChange",
    "OnRectTransformRemoved",
    "OnServerInitialized",
    "OnTerrainChanged",
    "OnTransformChanged",
    "OnTransformChildrenChanged",
    "OnTransformParentChanged",
    "OnTriggerEnter",
    "OnTriggerEnter2D",
    "OnTriggerExit",
    "OnTriggerExit2D",
    "OnTriggerStay",
    "OnTriggerStay2D",
    "OnUpdateCollider2D",
    "OnWillRenderObject"
};

struct Received
{
    Object* receiver;
    int messageID;
    int tag;
};
std::vector<Received> gReceived;

template <int Tag>
void Handler(Object* receiver, int messageID, MessageData&)
{
    gReceived.push_back(Received{receiver, messageID, Tag});
}

bool gScriptImplements = true;
bool ScriptTest(Object*, int)
{
    return gScriptImplements;
}

// Sets the process's registry, with the handlers the classes registered at start-up, aside for its
// lifetime, and puts it back: the tests that follow still dispatch to those handlers.
class KeptMessageRegistry
{
public:
    KeptMessageRegistry() : m_Kept(TakeMessageRegistry()) {}
    ~KeptMessageRegistry() { RestoreMessageRegistry(m_Kept); }
    KeptMessageRegistry(const KeptMessageRegistry&) = delete;
    KeptMessageRegistry& operator=(const KeptMessageRegistry&) = delete;

private:
    MessageRegistryState m_Kept;
};

// Registers handlers between a fresh numbering and the table build.
class MessageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateMessageRegistry();
        gReceived.clear();
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectAndComponents(go);
    }
    GameObject* Track(GameObject* go)
    {
        m_GameObjects.push_back(go);
        return go;
    }
    KeptMessageRegistry m_Kept;
    std::vector<GameObject*> m_GameObjects;
};
} // namespace

TEST(MessageRegistry, IdentifiersAreTheByteWiseRankOfTheNames)
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    ASSERT_EQ(registry.GetMessageCount(), 70);
    for (int id = 0; id < 70; ++id)
    {
        EXPECT_STREQ(registry.GetMessageName(id), kMessagesByIdentifier[id]);
        EXPECT_EQ(registry.FindMessageID(kMessagesByIdentifier[id]), id);
    }
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kWillRenderObject.messageID, 69);
    EXPECT_EQ(kCollisionEnter.messageID, 17);
    EXPECT_EQ(kCollisionEnter2D.messageID, 18);
    EXPECT_EQ(kDestroyedComponent.messageID, -1);
    EXPECT_EQ(registry.FindMessageID("OnDestroyedComponent"), -1);

    const MessageIdentifier copy = registry.GetMessageIdentifier(kDisconnectedFromServer.messageID);
    EXPECT_STREQ(copy.scriptParameterName, "NetworkDisconnection");
    EXPECT_EQ(copy.parameterClassID, 100000);
    EXPECT_EQ(copy.options, 1);
    EXPECT_EQ(registry.GetMessageParameterClass(kDidRemoveComponent.messageID), 2);
}

TEST(MessageRegistry, ConflictingDeclarationsAreLoggedAndTheFirstKept)
{
    static MessageIdentifier otherParameter("OnLayersChanged", 100000, 0);
    static MessageIdentifier otherOptions("OnLayersChanged", 0, 1);
    KeptMessageRegistry kept;
    LogCapture log;
    AddDeclaredMessageIdentifier(otherParameter);
    AddDeclaredMessageIdentifier(otherOptions);
    CreateMessageRegistry();
    EXPECT_EQ(log.Count("There are conflicting definitions of the message: OnLayersChanged. The parameter of one "
                        "message has to be the same across all definitions of that message."),
              1);
    EXPECT_EQ(log.Count("There are conflicting options of the message: OnLayersChanged"), 1);
    EXPECT_EQ(GetMessageHandlerRegistry().GetMessageParameterClass(kLayersChanged.messageID), 0);
    EXPECT_EQ(otherParameter.messageID, kLayersChanged.messageID);

    ClearDeclaredMessageIdentifiers();
    RegisterDeclaredMessageIdentifiers();
}

TEST_F(MessageFixture, HandlersAreInheritedNearestBaseFirst)
{
    RegisterMessageHandler(25, kTransformChanged, &Handler<25>, 100000);
    RegisterMessageHandler(25, kLayersChanged, &Handler<25>, 0);
    RegisterMessageHandler(2, kLayersChanged, &Handler<2>, 0);
    BuildMessageHandlerTable();

    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    EXPECT_TRUE(registry.HasMessage(23, kTransformChanged.messageID));
    EXPECT_TRUE(registry.HasMessage(137, kLayersChanged.messageID));
    EXPECT_TRUE(registry.HasMessage(4, kLayersChanged.messageID));
    EXPECT_FALSE(registry.HasMessage(4, kTransformChanged.messageID));

    // Graphics start-up after its clean-up builds the table again: nothing registered is lost.
    BuildMessageHandlerTable();
    EXPECT_TRUE(registry.HasMessage(23, kTransformChanged.messageID));
    EXPECT_TRUE(registry.HasMessage(4, kLayersChanged.messageID));

    GameObject* go = Track(NewGameObject("renderer"));
    FakeComponent* meshRenderer = NewFakeComponent(23);
    go->AddComponentInternal(meshRenderer);
    MessageData data;
    data.SetData(3, 100000);
    go->DispatchMessage(kTransformChanged, data);
    go->DispatchMessage(kLayersChanged, data);
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].receiver, meshRenderer);
    EXPECT_EQ(gReceived[0].tag, 25);
    EXPECT_EQ(gReceived[1].tag, 25);
    EXPECT_EQ(gReceived[1].messageID, kLayersChanged.messageID);
}

TEST_F(MessageFixture, HandlerParameterClassZeroAcceptsAnyAndAMismatchIsNotDispatched)
{
    RegisterMessageHandler(20, kTransformChanged, &Handler<20>, 0);
    RegisterMessageHandler(33, kDidAddComponent, &Handler<33>, 43);
    LogCapture log;
    BuildMessageHandlerTable();
    EXPECT_EQ(log.Count("The message: OnDidAddComponent in the class with classID: 33 uses a parameter type that is "
                        "different from the message's parameter type: 43 != 2."),
              1);

    GameObject* go = Track(NewGameObject("camera"));
    go->AddComponentInternal(NewFakeComponent(20));
    go->AddComponentInternal(NewFakeComponent(33));
    MessageData data;
    go->DispatchMessage(kTransformChanged, data);
    data.SetObject(&go->GetComponentAtIndex(0), 2);
    go->DispatchMessage(kDidAddComponent, data);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].tag, 20);
    EXPECT_FALSE(GetMessageHandlerRegistry().HasMessage(33, kDidAddComponent.messageID));
}

TEST_F(MessageFixture, ScriptComponentsGetOnlyScriptMessagesThroughTheGeneralHandler)
{
    RegisterGeneralMessageHandler(114, &Handler<114>, &ScriptTest);
    BuildMessageHandlerTable();

    GameObject* go = Track(NewGameObject("script"));
    FakeComponent* script = NewFakeComponent(114);
    go->AddComponentInternal(script);
    MessageData data;
    data.SetData(true, 100001);
    go->DispatchMessage(kApplicationPause, data);
    go->DispatchMessage(kDidAddComponent, data);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].messageID, kApplicationPause.messageID);

    gScriptImplements = true;
    EXPECT_TRUE(go->WillHandleMessage(kApplicationPause));
    gScriptImplements = false;
    EXPECT_FALSE(go->WillHandleMessage(kApplicationPause));
    EXPECT_FALSE(go->WillHandleMessage(kDidAddComponent));
    gScriptImplements = true;

    gReceived.clear();
    script->HandleMessage(kApplicationQuit, data);
    EXPECT_EQ(gReceived.size(), 1u);
}

namespace
{
GameObject* gTarget = nullptr;
int gRemoveOnFirst = -1;
bool gAddOnFirst = false;

void ChangingHandler(Object* receiver, int messageID, MessageData& data)
{
    const bool first = gReceived.empty();
    Handler<1>(receiver, messageID, data);
    if (!first)
        return;
    if (gRemoveOnFirst >= 0)
    {
        Component* removed = &gTarget->GetComponentAtIndex(gRemoveOnFirst);
        gTarget->RemoveComponentAtIndex(gRemoveOnFirst);
        Object::DeleteObjectNow(removed);
    }
    if (gAddOnFirst)
        gTarget->AddComponentInternal(NewFakeComponent(20));
}
} // namespace

TEST_F(MessageFixture, HandlersThatRemoveOrAddComponentsShortenOrExtendTheWalk)
{
    RegisterMessageHandler(20, kLayersChanged, &ChangingHandler, 0);
    BuildMessageHandlerTable();

    gTarget = Track(NewGameObject("changing"));
    for (int i = 0; i < 3; ++i)
        gTarget->AddComponentInternal(NewFakeComponent(20));

    gRemoveOnFirst = 2;
    MessageData data;
    gTarget->DispatchMessage(kLayersChanged, data);
    EXPECT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gTarget->GetComponentCount(), 2);

    gReceived.clear();
    gRemoveOnFirst = -1;
    gAddOnFirst = true;
    gTarget->DispatchMessage(kLayersChanged, data);
    EXPECT_EQ(gReceived.size(), 3u);
    EXPECT_EQ(gReceived[2].receiver, &gTarget->GetComponentAtIndex(2));
    gAddOnFirst = false;
}

TEST_F(MessageFixture, RemovingAComponentTellsTheOthers)
{
    RegisterMessageHandler(33, kDidRemoveComponent, &Handler<33>, 2);
    BuildMessageHandlerTable();
    GameObject* go = Track(NewGameObject("remove"));
    FakeComponent* filter = NewFakeComponent(33);
    FakeComponent* light = NewFakeComponent(108);
    go->AddComponentInternal(filter);
    go->AddComponentInternal(light);
    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(light->GetGameObjectPtr(), nullptr);
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].receiver, filter);
    Object::DeleteObjectNow(light);
}
