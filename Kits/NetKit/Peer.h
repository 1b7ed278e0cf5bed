#pragma once
// A peer: one UDP socket over the ENet transport, its connections to other peers, and the
// messages they exchange. A service thread of its own keeps the connections alive, sends what was
// queued and collects what arrives; the owner takes the arrived packets one at a time with
// Receive and gives each back with DeallocatePacket. Every operation may be called from any one
// thread at a time; packets, plug-ins and RPC handlers run on the thread that calls Receive or
// HandleRPCPacket.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/SystemAddress.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace netkit
{

class Plugin;
struct KitFrame;
struct OfflineFrame;

struct SocketDescriptor
{
    uint16_t port = 0;       // 0: any free port
    std::string hostAddress; // dotted IPv4 address to bind; empty: every local address
};

class Peer;

// What a procedure registered by name receives.
struct RPCParameters
{
    const uint8_t* input = nullptr; // the parameter bits, inside the packet
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    Peer* recipient = nullptr;
    // The caller's timestamp in the receiver's clock, in milliseconds; 0 when the call had none.
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
};
typedef void (*RPCFunction)(RPCParameters* parameters);

// The kit's factory.
Peer* CreatePeer();
void DestroyPeer(Peer* peer);

class Peer
{
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Opens the one socket and starts the service thread, which waits at most
    // `threadSleepMilliseconds` for traffic between its rounds. False when already active, when
    // `maxConnections` is 0, when the descriptor's address is not dotted IPv4 text or when the
    // socket cannot be bound.
    bool Startup(uint32_t maxConnections, uint32_t threadSleepMilliseconds, const SocketDescriptor& socket);
    // Closes every connection with a disconnection notice, waits up to `blockMilliseconds` for the
    // notices to be acknowledged, stops the service thread and closes the socket. Packets not yet
    // taken are dropped.
    void Shutdown(uint32_t blockMilliseconds);
    bool IsActive() const { return m_Active.load(); }

    // Connection requests from others may take at most this many connections; the maximum
    // connections of Startup unless set. Requests beyond it are refused with
    // kMessageNoFreeIncomingConnections.
    void SetMaximumIncomingConnections(uint32_t count);
    uint32_t GetMaximumIncomingConnections() const;
    uint32_t GetMaximumNumberOfPeers() const;
    // Established connections (not those in progress or closing).
    uint32_t NumberOfConnections() const;

    // Connection requests must carry exactly these bytes (none: no password). False, nothing
    // changed, for more than kMaxPasswordLength bytes.
    bool SetIncomingPassword(const char* password, int length);
    // With no buffer only the length; else copies at most `*length` bytes and sets `*length` to
    // the number copied.
    void GetIncomingPassword(char* password, int* length) const;

    // Starts a connection: `attempts` tries, `attemptIntervalMilliseconds` apart, then
    // kMessageConnectionAttemptFailed. Once connected, the connection is lost (kMessageConnectionLost)
    // after `timeoutMilliseconds` without an answer (0: the kit's default, 10 s). The outcome
    // arrives as a packet from the remote system. False (nothing started) when the peer is not
    // active, the host does not resolve, that system is already connected or being connected,
    // every connection is taken, or an argument is out of range.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                 uint32_t attempts = 12, uint32_t attemptIntervalMilliseconds = 500,
                 uint32_t timeoutMilliseconds = 0);
    // With a notice the remote system gets kMessageDisconnectionNotification once everything sent
    // before has arrived; without, it loses the connection by time-out.
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification);
    bool IsConnected(const SystemAddress& target, bool includeInProgress = false,
                     bool includeDisconnecting = false) const;

    // The next arrived packet (after the attached plug-ins had it), or null.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // Sends the stream's bytes (byte 0 is the message identifier) to `target`, or with `broadcast`
    // to every connected system except `target` (none excepted when it is unassigned). Immediate
    // priority goes out at once, the others with the service thread's next round. False when the
    // peer is not active, the data is empty, an argument is out of range or the target is not
    // connected.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);

    // Procedures called by name. A name is 1 to 255 printable characters; registering it again
    // replaces the handler.
    bool RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // Calls `name` on `target` (or, with `broadcast`, on every other connected system) with the
    // parameter bits; with a timestamp the call is sent behind the timestamp prefix.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority,
             PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
             bool broadcast, const uint64_t* timestamp);
    // The same call sent to a relay: the relay identifier, the final target's address word
    // bit-inverted (as it lies in memory) and its port (most significant byte first) go in front.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority,
             PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& relay,
             const uint64_t* timestamp, uint8_t relayIdentifier, const SystemAddress& finalTarget);
    // Runs the registered handler of an arrived RPC packet (with or without its timestamp prefix).
    // Null when it ran; else the reason, valid until the next call.
    const char* HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    // An unconnected ping: the system answers with kMessagePong if its peer is active. False when
    // this peer is not active or the host does not resolve.
    bool Ping(const char* host, uint16_t port);
    // A NAT punch (or its answer) to `target` outside any connection: the system's peer hands it
    // out as kMessageNATPunch. False when this peer is not active.
    bool Punch(const SystemAddress& target, uint64_t token, bool answer);
    // Connected systems are pinged now and then, which keeps the clock translation of timestamps
    // current. On by default.
    void SetOccasionalPing(bool enabled);

    // This peer's address on its socket (the loopback address when it is bound to every address).
    SystemAddress GetInternalID() const;
    // This peer's address as `target` sees it (any connected system when unassigned); unassigned
    // when no connected system has said.
    SystemAddress GetExternalID(const SystemAddress& target = kUnassignedSystemAddress) const;
    PeerGUID GetMyGUID() const { return m_GUID; }
    // The identifier of a connected system; this peer's own for the unassigned address.
    PeerGUID GetGuidFromSystemAddress(const SystemAddress& address) const;

    // The peer's millisecond clock: the kit's unless replaced (tests stand in another device's
    // clock). Set before Startup.
    void SetClock(std::function<uint64_t()> clock);
    uint64_t GetTime() const;

    // Plug-ins, in attach order. False when the plug-in is attached to a peer already.
    bool AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);

private:
    friend class Plugin;
    // A packet a plug-in made: handed out before the arrived ones, past the plug-ins.
    void DeliverFromPlugin(std::unique_ptr<Packet> packet);
    bool SendOffline(const SystemAddress& target, OfflineFrame& frame);

    struct Connection;

    void ServiceLoop();
    void HandleEvent(_ENetEvent& event);
    void HandleKitFrame(size_t slot, const uint8_t* data, size_t length);
    void HandleHello(size_t slot, const KitFrame& hello);
    void DeliverUserPacket(size_t slot, const uint8_t* data, size_t length);
    void RunTimers(uint64_t now);
    void StartAttempt(size_t slot);
    bool LaunchAttempt(Connection& record);
    void FreeSlot(size_t slot);
    void Refuse(size_t slot, uint8_t identifier);
    void QueueEvent(uint8_t identifier, const SystemAddress& sender, const PeerGUID& guid);
    void SendKitFrame(size_t slot, const KitFrame& frame);
    bool SendLocked(const uint8_t* data, uint32_t length, PacketPriority priority,
                    PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
                    bool broadcast);
    int FindSlot(const SystemAddress& address) const;
    uint32_t BusySlots() const;
    uint64_t Now() const;
    SystemAddress AddressOf(size_t slot) const;
    static int Intercept(_ENetHost* host, _ENetEvent* event);

    const PeerGUID m_GUID;
    mutable std::mutex m_Lock;
    std::atomic<bool> m_Active{false};
    std::atomic<bool> m_Quit{false};
    std::thread m_ServiceThread;
    _ENetHost* m_Host = nullptr;
    std::vector<Connection> m_Connections; // one per transport peer slot
    std::deque<std::unique_ptr<Packet>> m_Incoming;
    std::deque<std::unique_ptr<Packet>> m_PluginPackets;
    uint32_t m_MaxConnections = 0;
    uint32_t m_MaxIncoming = 0;
    bool m_MaxIncomingSet = false;
    uint32_t m_ThreadSleep = 10;
    bool m_OccasionalPing = true;
    std::string m_IncomingPassword;
    std::function<uint64_t()> m_Clock;

    std::map<std::string, RPCFunction> m_Procedures;
    std::string m_RPCError;
    std::vector<Plugin*> m_Plugins;
};

} // namespace netkit
