#include "Runtime/Networking/Tests/NetworkTestSupport.h"

#include "Runtime/Networking/Tests/NetworkScriptWorld.h"

#include <atomic>
#include <cmath>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/Peer.h"
#include "Kits/NetKit/RPCFrame.h"
#include "Platform/iOS/PlatformLayer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TimeManager.h"
#include "Runtime/Transform/Transform.h"

namespace network_test
{
namespace
{
std::vector<std::pair<int, std::string>> s_LogEntries;
// Ticks of 2^-20 seconds: whole binary fractions of a second are exact in the time manager's
// seconds, so a test can put a state round exactly on its interval. Engine threads (the batch
// deletion's waits) read it too.
std::atomic<int64_t> s_ClockTicks{0};
const uint32_t kTicksPerSecondShift = 20;
std::function<void(const HeardMessage&)> s_HeardHook;
// Any day will do: the wall clock only counts seconds from here.
const int64_t kWallClockStart = 638000000000000000LL;

void OnNetworkMessage(Object* receiver, int messageID, MessageData& data)
{
    (void)receiver;
    const MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    const int argument = registry.GetMessageParameterClass(messageID) == kMessageParameterInt ? data.GetInt() : kNoArgument;
    Heard().push_back({registry.GetMessageName(messageID), argument});
    if (s_HeardHook) s_HeardHook(Heard().back());
}

void RecordLog(const char* message, const char*, int type, bool)
{
    s_LogEntries.emplace_back(type, message);
}

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

uint64_t VirtualTicks()
{
    return uint64_t(s_ClockTicks.load());
}

bool BinaryFractionTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1000000000u;
    *denominator = 1u << kTicksPerSecondShift;
    return true;
}

bool VirtualWallClock(int64_t* utcTicks, int64_t* localOffsetTicks)
{
    *utcTicks = kWallClockStart + s_ClockTicks.load() * 10000000 / (int64_t(1) << kTicksPerSecondShift);
    *localOffsetTicks = 0;
    return true;
}

const PlatformLayer& VirtualClockLayer()
{
    static const PlatformLayer layer = []
    {
        PlatformLayer virtualLayer = GetDefaultPlatformLayer();
        virtualLayer.GetTicks = &VirtualTicks;
        virtualLayer.GetTimebase = &BinaryFractionTimebase;
        virtualLayer.GetWallClock = &VirtualWallClock;
        return virtualLayer;
    }();
    return layer;
}

void EnsureNetworkTestEngine()
{
    static bool started = false;
    if (started) return;
    started = true;
    RegisterGeneratedClassList();
    RegisterTestNetworkView();
    RegisterAllClasses();
    CreateFileSystem();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    for (const MessageIdentifier* message : {&kServerInitialized, &kPlayerConnected, &kConnectedToServer,
                                             &kPlayerDisconnected, &kDisconnectedFromServer, &kFailedToConnect,
                                             &kMasterServerEvent, &kFailedToConnectToMasterServer,
                                             &kDisconnectedFromMasterServer})
        RegisterMessageHandler(Transform::kClassID, *message, &OnNetworkMessage, message->parameterClassID);
    BuildMessageHandlerTable();
}
} // namespace

std::vector<HeardMessage>& Heard()
{
    static std::vector<HeardMessage> heard;
    return heard;
}

void SetHeardHook(std::function<void(const HeardMessage&)> hook)
{
    s_HeardHook = std::move(hook);
}

int CountHeard(const std::string& name)
{
    int count = 0;
    for (const HeardMessage& message : Heard())
        if (message.name == name) ++count;
    return count;
}

NetworkLogCapture::NetworkLogCapture()
{
    s_LogEntries.clear();
    GetGlobalCallbacks().logMessage.Register(&RecordLog);
    SetConsoleCallback(&SwallowConsole);
}

NetworkLogCapture::~NetworkLogCapture()
{
    SetConsoleCallback(nullptr);
    GetGlobalCallbacks().logMessage.Unregister(&RecordLog);
    s_LogEntries.clear();
}

const std::vector<std::pair<int, std::string>>& NetworkLogCapture::Entries() const
{
    return s_LogEntries;
}

void NetworkLogCapture::Clear()
{
    s_LogEntries.clear();
}

int NetworkLogCapture::Count(const std::string& part) const
{
    int count = 0;
    for (const auto& entry : s_LogEntries)
        if (entry.second.find(part) != std::string::npos) ++count;
    return count;
}

int NetworkLogCapture::CountErrors(const std::string& part) const
{
    int count = 0;
    for (const auto& entry : s_LogEntries)
        if (entry.first == kLogTypeError && entry.second.find(part) != std::string::npos) ++count;
    return count;
}

int NetworkLogCapture::CountLogs(const std::string& part) const
{
    int count = 0;
    for (const auto& entry : s_LogEntries)
        if (entry.first == kLogTypeLog && entry.second.find(part) != std::string::npos) ++count;
    return count;
}

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    const uint32_t word = uint32_t(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(word >> shift));
}

int32_t ReadInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
}

std::vector<uint8_t> ClientInitBytes(int32_t version)
{
    std::vector<uint8_t> bytes = {131};
    AppendInt32(bytes, version);
    return bytes;
}

std::unique_ptr<netkit::Packet> RPCPacket(const char* name, const netkit::BitStream& parameters,
                                          const netkit::SystemAddress& sender, const uint64_t* timestamp)
{
    netkit::BitStream frame;
    EXPECT_TRUE(netkit::WriteRPCFrame(frame, name, &parameters, timestamp));
    return netkit::Packet::Make(frame.GetData(), frame.GetNumberOfBytesUsed(), sender, netkit::PeerGUID{42});
}

std::vector<uint8_t> SetPlayerIDBytes(int32_t serverPlayer, int32_t player, int32_t batchSize,
                                      const std::vector<int32_t>& batches)
{
    std::vector<uint8_t> bytes = {129};
    for (int32_t value : {1, serverPlayer, player, batchSize, int32_t(batches.size())})
        AppendInt32(bytes, value);
    for (int32_t batch : batches)
        AppendInt32(bytes, batch);
    return bytes;
}

void NetworkManagerFixture::SetUp()
{
    EnsureNetworkTestEngine();
    Heard().clear();
    s_ClockTicks = 0;
    SetPlatformLayer(&VirtualClockLayer());
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    m_Input->Reset();
    SetGlobalManagerSlot(kTimeManager, m_Time);
    SetGlobalManagerSlot(kInputManager, m_Input);
    m_Time->ResetClocks(true);

    m_Listener = CreateGameObject("Listener", "Transform", nullptr);
    m_Manager = static_cast<NetworkManager*>(Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject,
                                                             kCreateObjectDefault));
    ASSERT_NE(m_Manager, nullptr);
    m_Manager->Reset();
    m_Manager->AwakeAfterLoad(0);
    m_Manager->SetBindAddress("127.0.0.1");
    SetGlobalManagerSlot(kNetworkManager, m_Manager);
}

void NetworkManagerFixture::TearDown()
{
    Object::DeleteObjectNow(m_Manager);
    EXPECT_EQ(GetNetworkManagerPtr(), nullptr); // the clean-up empties the slot
    DestroyObjectWithChecks(m_Listener, false);
    for (int slot : {kTimeManager, kInputManager})
        SetGlobalManagerSlot(slot, nullptr);
    DeleteObjectWithLabel(m_Input, kMemBaseObject);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
    Heard().clear();
    s_HeardHook = nullptr;
}

bool NetworkManagerFixture::PumpUntil(const std::function<bool()>& done, uint32_t milliseconds,
                                      const std::function<void()>& also)
{
    const uint64_t deadline = netkit::GetTimeMS() + milliseconds;
    for (;;)
    {
        m_Manager->NetworkUpdate();
        if (also) also();
        if (done()) return true;
        if (netkit::GetTimeMS() >= deadline) return false;
        netkit::SleepMilliseconds(1);
    }
}

void NetworkManagerFixture::PumpFor(uint32_t milliseconds, const std::function<void()>& also)
{
    PumpUntil([] { return false; }, milliseconds, also);
}

void NetworkManagerFixture::AdvanceClocks(double seconds)
{
    s_ClockTicks += std::llround(std::ldexp(seconds, kTicksPerSecondShift));
}

uint16_t NetworkManagerFixture::StartServer(int connections, const std::string& password)
{
    EXPECT_TRUE(m_Manager->InitializeServer(connections, 0, password));
    return m_Manager->GetInternalAddress().port;
}

std::unique_ptr<ScriptedPeer> NetworkManagerFixture::NewScriptedPeer(uint32_t maxConnections)
{
    auto peer = std::make_unique<ScriptedPeer>(maxConnections);
    peer->SetPump([this] { m_Manager->NetworkUpdate(); });
    return peer;
}

std::unique_ptr<ScriptedPeer> NetworkManagerFixture::JoinServer(uint16_t port, std::vector<uint8_t>* init)
{
    auto client = NewScriptedPeer(1);
    EXPECT_TRUE(client->ConnectTo(port));
    EXPECT_TRUE(client->Send(ClientInitBytes(1), client->Remote()));
    ReceivedPacket reply;
    EXPECT_TRUE(client->WaitFor(129, reply));
    if (init != nullptr) *init = reply.bytes;
    return client;
}

std::unique_ptr<ScriptedPeer> NetworkManagerFixture::ServeManagerAsClient()
{
    auto server = NewScriptedPeer(2);
    EXPECT_EQ(m_Manager->Connect("127.0.0.1", server->Port(), ""), kNetworkConnectStarted);
    ReceivedPacket init;
    EXPECT_TRUE(server->WaitFor(131, init));
    EXPECT_TRUE(server->Send(SetPlayerIDBytes(0, 7, 50, {4, 5}), server->Remote()));
    EXPECT_TRUE(PumpUntil([this] { return m_Manager->IsClient(); }));
    return server;
}

} // namespace network_test
