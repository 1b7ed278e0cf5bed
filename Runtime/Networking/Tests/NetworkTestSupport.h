#pragma once
// The engine as the network manager's tests need it: classes and messages set up once, script
// messages heard by a listening game object, the log recorded, virtual clocks, and a fixture with a
// fresh manager in slot 13 bound to 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Networking/INetworkView.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/Tests/ScriptedPeer.h"

class InputManager;
class TimeManager;

namespace network_test
{

// A script message as the active game objects heard it.
struct HeardMessage
{
    std::string name;
    int argument;
    bool operator==(const HeardMessage& other) const { return name == other.name && argument == other.argument; }
};
// Messages without an argument are heard with this one.
const int kNoArgument = -1000;

std::vector<HeardMessage>& Heard();
int CountHeard(const std::string& name);
// Runs as each message is heard (a script's handler); the fixture clears it.
void SetHeardHook(std::function<void(const HeardMessage&)> hook);

// Every log entry while alive, with its type (0 error, 3 log); kept off the console. One at a time.
class NetworkLogCapture
{
public:
    NetworkLogCapture();
    ~NetworkLogCapture();
    // Entries containing `part`, of any type or of one.
    int Count(const std::string& part) const;
    int CountErrors(const std::string& part) const;
    int CountLogs(const std::string& part) const;
    bool AnyContains(const std::string& part) const { return Count(part) > 0; }
    const std::vector<std::pair<int, std::string>>& Entries() const;
    void Clear();
};

// A view that records what the manager asks of it.
class RecordingView : public INetworkView
{
public:
    int GetGroup() const override { return group; }
    netkit::SystemAddress GetOwnerAddress() const override { return owner; }
    void SendState(const netkit::SystemAddress& address, bool broadcast) override
    {
        sends.push_back({address, broadcast});
    }
    void SetInitialStateSent(int index, bool sent) override
    {
        calls.push_back("initial " + std::to_string(index) + (sent ? " sent" : " owed"));
    }
    void SetScope(int index, bool inScope) override
    {
        calls.push_back("scope " + std::to_string(index) + (inScope ? " in" : " out"));
    }
    void ResetForDisconnect() override { calls.push_back("reset"); }
    NetworkViewID GetViewID() const override { return viewID; }
    void SetViewID(const NetworkViewID& id) override { viewID = id; }
    void Unpack(netkit::BitStream&, const NetworkMessageInfo& info, int message) override
    {
        calls.push_back("unpack " + std::to_string(message));
        unpacked.push_back(info);
    }
    Tovra::Component* GetViewComponent() override { return nullptr; }

    int group = 0;
    NetworkViewID viewID;
    std::vector<NetworkMessageInfo> unpacked;
    netkit::SystemAddress owner = netkit::SystemAddress(0, 0);
    std::vector<std::pair<netkit::SystemAddress, bool>> sends;
    std::vector<std::string> calls;
};

// Big-endian integers as the engine's messages carry them, written by the tests themselves.
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value);
int32_t ReadInt32(const uint8_t* bytes);
std::vector<uint8_t> ClientInitBytes(int32_t version);
// An RPC as the kit hands it over, for ProcessPacket.
std::unique_ptr<netkit::Packet> RPCPacket(const char* name, const netkit::BitStream& parameters,
                                          const netkit::SystemAddress& sender, const uint64_t* timestamp = nullptr);
std::vector<uint8_t> SetPlayerIDBytes(int32_t serverPlayer, int32_t player, int32_t batchSize,
                                      const std::vector<int32_t>& batches);

class NetworkManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the manager's update (and `also` after each) until `done` holds, at most `milliseconds`
    // of real time; answers whether it held.
    bool PumpUntil(const std::function<bool()>& done, uint32_t milliseconds = 5000,
                   const std::function<void()>& also = nullptr);
    // Runs the manager's update for a while of real time.
    void PumpFor(uint32_t milliseconds, const std::function<void()>& also = nullptr);
    // Moves the real-time clock the time manager reads and the wall clock.
    void AdvanceClocks(double seconds);
    // The manager as a server on a free loopback port; answers the port.
    uint16_t StartServer(int connections = 4, const std::string& password = std::string());
    // A scripted peer whose waits run the manager's update.
    std::unique_ptr<ScriptedPeer> NewScriptedPeer(uint32_t maxConnections);
    // A scripted client that joined the manager's server on `port`: connected, introduced (131)
    // and answered; the answer's bytes (129) go to `init`.
    std::unique_ptr<ScriptedPeer> JoinServer(uint16_t port, std::vector<uint8_t>* init = nullptr);
    // A scripted server the manager reached as a client; it made the manager player 7 with
    // batches 4 and 5 of 50 IDs.
    std::unique_ptr<ScriptedPeer> ServeManagerAsClient();

    NetworkManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
    GameObject* m_Listener = nullptr;
    NetworkLogCapture m_Log;
};

} // namespace network_test
