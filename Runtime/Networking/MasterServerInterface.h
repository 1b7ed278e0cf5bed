#pragma once
// The global manager that registers this process's server with a master server and asks the
// master server for the hosts of a game type. Queries go over a peer of its own; registration and
// host updates over the network manager's peer, so the master server sees the game connection.
// Results reach scripts as messages broadcast to every active game object and as the host list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/SystemAddress.h"
#include "Kits/NetKit/TableDatabase.h"
#include "Kits/NetKit/TableDatabaseClient.h"
#include "Runtime/Networking/HostData.h"
#include "Runtime/Objects/GameManager.h"

namespace netkit
{
class Peer;
}
class NetworkManager;
struct MessageIdentifier;

enum
{
    kHostCellCount = 8,
    kDefaultMasterServerPort = 23466,
};

class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, 155, "MasterServerInterface")
    DECLARE_OBJECT_SERIALIZE()

public:
    explicit MasterServerInterface(MemoryLabel label);
    ~MasterServerInterface() override;

    void CleanupBeforeDestroy() override;
    void Reset() override {}
    template <class TransferFunction> void Transfer(TransferFunction&) {}

    void QueryHostList(const std::string& gameType);
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    void ShutdownQueryPeer();
    void ProcessPacket(netkit::Packet& packet);
    void NetworkUpdate() override;
    // At application quit: everything back to the start, the settings too.
    void NetworkOnApplicationQuit() override;

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }

    // Settings. Address word 0: the host name is looked up on first use (no default host).
    const netkit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const netkit::SystemAddress& address);
    void SetMasterServerHostName(const std::string& hostName) { m_MasterServerHostName = hostName; }
    const std::string& GetMasterServerHostName() const { return m_MasterServerHostName; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }

    // State tests and bindings read.
    int32_t GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsQueryPending() const { return m_QueryPending; }
    bool IsConnectingForRegistration() const { return m_ConnectingForRegistration; }
    uint32_t GetLastQueryTime() const { return m_LastQueryTime; }
    uint32_t GetLastHostUpdateTime() const { return m_LastHostUpdateTime; }
    const netkit::TableCell& GetHostCell(int column) const { return m_HostCells[size_t(column)]; }
    netkit::Peer* GetQueryPeer() const { return m_QueryPeer; }

private:
    static void Broadcast(const MessageIdentifier& message, int argument);
    bool ResolveAddress();
    void ConnectQueryPeer();
    bool EnsureRegistrationConnection(NetworkManager& manager);
    void ConnectForRegistration(NetworkManager& manager);
    bool PrepareHostData(NetworkManager& manager);
    void SendHostRow(bool withRowID);
    void ReceiveHostList(const netkit::Packet& packet);
    void Redirect(const netkit::Packet& packet);
    void Log(int level, const std::string& text) const;

    netkit::Peer* m_QueryPeer = nullptr;
    netkit::TableDatabaseClient m_QueryClient;
    std::unique_ptr<netkit::TableDatabaseClient> m_RegistrationClient;
    bool m_ConnectingForRegistration = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_HostIdentifier = -1;
    bool m_Registered = false;
    uint32_t m_LastHostUpdateTime = 0;
    netkit::SystemAddress m_MasterServerAddress{0, kDefaultMasterServerPort};
    uint8_t m_ProtocolVersion[3] = {2, 0, 0};
    int m_UpdateRate = 10;
    std::vector<netkit::TableCell> m_HostCells;
    bool m_DedicatedServer = false;
    uint32_t m_LastQueryTime = 0;
    std::string m_MasterServerHostName;
};

// The interface in global slot 14, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
