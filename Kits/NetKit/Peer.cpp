#include "Kits/NetKit/Peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <enet/enet.h>
#include <random>

#include "Kits/NetKit/Clock.h"
#include "Kits/NetKit/KitFrames.h"
#include "Kits/NetKit/Plugin.h"
#include "Kits/NetKit/RPCFrame.h"

namespace netkit
{

namespace
{
// Transport channel 0 carries the kit's own frames; the ordering channels follow it.
const size_t kChannelCount = 1 + kNumberOfOrderingChannels;
const uint32_t kDefaultTimeoutMilliseconds = 10000;
// A connection whose handshake has not finished by then is dropped.
const uint32_t kHandshakeMilliseconds = 5000;
const uint32_t kOccasionalPingMilliseconds = 5000;
// Sent with a disconnection the application asked for; a time-out carries 0.
const uint32_t kNoticeData = 0x4e4f5449;
// Packets that arrive before the handshake finished wait for it, up to this many.
const size_t kMaxHeldPackets = 1024;
// Punches waiting to be taken beyond which more are dropped: anyone may send them.
const size_t kMaxQueuedPunches = 4096;
// Events handled in one round of the service thread before it sends and sleeps.
const int kMaxEventsPerRound = 4096;

thread_local Peer* t_ServicingPeer = nullptr;

void InitializeTransport()
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

PeerGUID MakeGUID()
{
    std::random_device device;
    std::uniform_int_distribution<uint64_t> distribution(0, ~uint64_t(0) - 1);
    PeerGUID guid;
    guid.g = distribution(device);
    return guid;
}

// Compares every byte whatever the first mismatch, so the time taken tells nothing.
bool SamePassword(const std::string& expected, const std::string& given)
{
    const size_t length = std::max(expected.size(), given.size());
    unsigned difference = expected.size() != given.size() ? 1u : 0u;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char a = i < expected.size() ? uint8_t(expected[i]) : 0;
        const unsigned char b = i < given.size() ? uint8_t(given[i]) : 0;
        difference |= unsigned(a ^ b);
    }
    return difference == 0;
}

enet_uint32 TransportFlags(PacketReliability reliability)
{
    switch (reliability)
    {
    case kUnreliable:
        return ENET_PACKET_FLAG_UNSEQUENCED;
    case kUnreliableSequenced:
        return 0;
    default:
        // The transport keeps every reliable packet of a channel in order.
        return ENET_PACKET_FLAG_RELIABLE;
    }
}

std::string Printable(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c < 0x20 || c > 0x7e) c = '?';
    return result;
}
} // namespace

struct Peer::Connection
{
    enum State
    {
        kFree,
        kConnecting,    // ours, the transport's request under way
        kHandshaking,   // ours, waiting for the remote system's answer to our hello
        kAwaitingHello, // theirs, waiting for their hello
        kConnected,
        kClosing, // waiting for the transport to finish a disconnection
    };
    State state = kFree;
    ENetPeer* peer = nullptr;
    SystemAddress address;
    PeerGUID guid;
    bool outgoing = false;
    std::string password;
    uint32_t attemptsLeft = 0;
    uint32_t attemptInterval = 0;
    uint32_t timeout = kDefaultTimeoutMilliseconds;
    uint64_t nextAttemptAt = 0;
    uint64_t deadline = 0;
    uint64_t nextPingAt = 0;
    int64_t remoteMinusLocal = 0;
    SystemAddress externalAddress;
    std::vector<std::unique_ptr<Packet>> held;
};

Peer* CreatePeer()
{
    return new Peer;
}

void DestroyPeer(Peer* peer)
{
    delete peer;
}

Peer::Peer() : m_GUID(MakeGUID()) {}

Peer::~Peer()
{
    Shutdown(0);
    while (!m_Plugins.empty())
        DetachPlugin(m_Plugins.back());
}

uint64_t Peer::Now() const
{
    return m_Clock ? m_Clock() : GetTimeMS();
}

uint64_t Peer::GetTime() const
{
    return Now();
}

void Peer::SetClock(std::function<uint64_t()> clock)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Active.load()) m_Clock = std::move(clock);
}

bool Peer::Startup(uint32_t maxConnections, uint32_t threadSleepMilliseconds, const SocketDescriptor& socket)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The transport numbers its peers in 12 bits; one slot stays free to answer refusals.
    if (m_Active.load() || maxConnections == 0 || maxConnections >= ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = socket.port;
    if (!socket.hostAddress.empty())
    {
        in_addr parsed{};
        if (inet_pton(AF_INET, socket.hostAddress.c_str(), &parsed) != 1) return false;
        address.host = parsed.s_addr;
    }
    InitializeTransport();
    m_Host = enet_host_create(&address, maxConnections + 1, kChannelCount, 0, 0);
    if (m_Host == nullptr) return false;
    m_Host->intercept = &Peer::Intercept;
    m_Connections.clear();
    m_Connections.resize(maxConnections + 1);
    m_MaxConnections = maxConnections;
    if (!m_MaxIncomingSet) m_MaxIncoming = maxConnections;
    m_ThreadSleep = std::max<uint32_t>(threadSleepMilliseconds, 1);
    m_Quit.store(false);
    m_Active.store(true);
    m_ServiceThread = std::thread(&Peer::ServiceLoop, this);
    return true;
}

void Peer::Shutdown(uint32_t blockMilliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Host == nullptr) return;
        for (size_t slot = 0; slot < m_Connections.size(); ++slot)
        {
            Connection& connection = m_Connections[slot];
            switch (connection.state)
            {
            case Connection::kFree:
            case Connection::kClosing:
                break;
            case Connection::kConnecting:
                enet_peer_reset(connection.peer);
                FreeSlot(slot);
                break;
            default:
                if (blockMilliseconds > 0)
                {
                    enet_peer_disconnect_later(connection.peer, kNoticeData);
                    connection.state = Connection::kClosing;
                }
                else
                {
                    enet_peer_disconnect_now(connection.peer, kNoticeData);
                    FreeSlot(slot);
                }
                break;
            }
        }
    }
    const uint64_t deadline = GetTimeMS() + blockMilliseconds;
    while (GetTimeMS() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (BusySlots() == 0) break;
        }
        SleepMilliseconds(1);
    }
    m_Quit.store(true);
    if (m_ServiceThread.joinable()) m_ServiceThread.join();

    std::lock_guard<std::mutex> lock(m_Lock);
    for (Connection& connection : m_Connections)
        if (connection.state != Connection::kFree) enet_peer_reset(connection.peer);
    m_Connections.clear();
    enet_host_destroy(m_Host);
    m_Host = nullptr;
    m_Incoming.clear();
    m_PluginPackets.clear();
    m_MaxConnections = 0;
    m_Active.store(false);
}

void Peer::ServiceLoop()
{
    while (!m_Quit.load())
    {
        ENetSocket socket;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            t_ServicingPeer = this;
            ENetEvent event;
            for (int handled = 0; handled < kMaxEventsPerRound && enet_host_service(m_Host, &event, 0) > 0;
                 ++handled)
                HandleEvent(event);
            RunTimers(Now());
            enet_host_flush(m_Host);
            t_ServicingPeer = nullptr;
            socket = m_Host->socket;
        }
        // The socket lives until this thread is joined.
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(socket, &condition, m_ThreadSleep);
    }
}

void Peer::HandleEvent(ENetEvent& event)
{
    const size_t slot = size_t(event.peer - m_Host->peers);
    Connection& connection = m_Connections[slot];
    switch (event.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        if (connection.state == Connection::kConnecting && connection.peer == event.peer)
        {
            connection.state = Connection::kHandshaking;
            connection.deadline = Now() + kHandshakeMilliseconds;
            KitFrame hello;
            hello.kind = kFrameHello;
            hello.guid = m_GUID;
            hello.time = Now();
            hello.password = connection.password;
            SendKitFrame(slot, hello);
        }
        else if (connection.state == Connection::kFree)
        {
            connection.state = Connection::kAwaitingHello;
            connection.peer = event.peer;
            connection.outgoing = false;
            connection.address = SystemAddress(event.peer->address.host, event.peer->address.port);
            connection.deadline = Now() + kHandshakeMilliseconds;
            enet_peer_timeout(event.peer, 0, kDefaultTimeoutMilliseconds, kDefaultTimeoutMilliseconds);
        }
        else
        {
            enet_peer_reset(event.peer);
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (connection.peer == event.peer)
        {
            if (event.channelID == 0)
                HandleKitFrame(slot, event.packet->data, event.packet->dataLength);
            else
                DeliverUserPacket(slot, event.packet->data, event.packet->dataLength);
        }
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (connection.peer != event.peer) break;
        switch (connection.state)
        {
        case Connection::kConnecting:
            // The transport gave this attempt up before its interval ended.
            StartAttempt(slot);
            break;
        case Connection::kHandshaking:
            QueueEvent(kMessageConnectionAttemptFailed, AddressOf(slot), connection.guid);
            FreeSlot(slot);
            break;
        case Connection::kConnected:
            QueueEvent(event.data == kNoticeData ? kMessageDisconnectionNotification : kMessageConnectionLost,
                       AddressOf(slot), connection.guid);
            FreeSlot(slot);
            break;
        default:
            FreeSlot(slot);
            break;
        }
        break;
    default:
        break;
    }
}

void Peer::HandleKitFrame(size_t slot, const uint8_t* data, size_t length)
{
    Connection& connection = m_Connections[slot];
    if (connection.state == Connection::kClosing) return;
    KitFrame frame;
    const uint64_t now = Now();
    // The clock of the other side, from a frame that answers one of ours: half the round trip
    // is taken as the way there.
    auto measureClock = [&](const KitFrame& reply)
    {
        if (reply.echoedTime > now || now - reply.echoedTime > 60000) return;
        const uint64_t sentAt = reply.echoedTime + (now - reply.echoedTime) / 2;
        connection.remoteMinusLocal = int64_t(reply.time - sentAt);
    };
    // Answers carry this side's clock and the clock value of the frame they answer.
    auto answer = [&](KitFrameKind kind)
    {
        KitFrame reply;
        reply.kind = kind;
        reply.seenAddress = connection.address;
        reply.time = now;
        reply.echoedTime = frame.time;
        SendKitFrame(slot, reply);
    };
    bool fits = ReadKitFrame(data, length, frame);
    if (fits)
    {
        switch (frame.kind)
        {
        case kFrameHello:
            fits = connection.state == Connection::kAwaitingHello;
            if (fits) HandleHello(slot, frame);
            break;
        case kFrameAccept:
        {
            fits = connection.state == Connection::kHandshaking;
            if (!fits) break;
            connection.state = Connection::kConnected;
            connection.guid = frame.guid;
            connection.externalAddress = frame.seenAddress;
            connection.nextPingAt = now + kOccasionalPingMilliseconds;
            measureClock(frame);
            QueueEvent(kMessageConnectionRequestAccepted, AddressOf(slot), connection.guid);
            for (std::unique_ptr<Packet>& packet : connection.held)
            {
                packet->guid = connection.guid;
                TranslateTimestamp(packet->data, packet->length, connection.remoteMinusLocal);
                m_Incoming.push_back(std::move(packet));
            }
            connection.held.clear();
            answer(kFrameAcknowledge);
            break;
        }
        case kFrameRefuse:
            fits = connection.state == Connection::kHandshaking;
            if (!fits) break;
            QueueEvent(frame.refusal, AddressOf(slot), connection.guid);
            enet_peer_disconnect_now(connection.peer, 0);
            FreeSlot(slot);
            break;
        case kFrameAcknowledge:
            fits = connection.state == Connection::kConnected && !connection.outgoing;
            if (!fits) break;
            connection.externalAddress = frame.seenAddress;
            measureClock(frame);
            break;
        case kFramePing:
            fits = connection.state == Connection::kConnected;
            if (fits) answer(kFramePong);
            break;
        case kFramePong:
            fits = connection.state == Connection::kConnected;
            if (fits) measureClock(frame);
            break;
        }
    }
    if (!fits) QueueEvent(kMessageModifiedPacket, AddressOf(slot), connection.guid);
}

void Peer::HandleHello(size_t slot, const KitFrame& hello)
{
    Connection& connection = m_Connections[slot];
    uint32_t incoming = 0;
    bool known = hello.guid == m_GUID;
    for (const Connection& other : m_Connections)
    {
        if (&other == &connection || other.state != Connection::kConnected) continue;
        if (!other.outgoing) ++incoming;
        if (other.guid == hello.guid) known = true;
    }
    // The password comes first, so a caller without it learns nothing else.
    if (!SamePassword(m_IncomingPassword, hello.password))
        Refuse(slot, kMessageInvalidPassword);
    else if (known)
        Refuse(slot, kMessageAlreadyConnected);
    else if (BusySlots() - 1 >= m_MaxConnections || incoming >= m_MaxIncoming)
        Refuse(slot, kMessageNoFreeIncomingConnections);
    else
    {
        const uint64_t now = Now();
        connection.state = Connection::kConnected;
        connection.guid = hello.guid;
        // Refined by the acknowledgement; until then the one-way trip counts as none.
        connection.remoteMinusLocal = int64_t(hello.time - now);
        connection.nextPingAt = now + kOccasionalPingMilliseconds;
        KitFrame accept;
        accept.kind = kFrameAccept;
        accept.guid = m_GUID;
        accept.seenAddress = connection.address;
        accept.time = now;
        accept.echoedTime = hello.time;
        SendKitFrame(slot, accept);
        QueueEvent(kMessageNewIncomingConnection, AddressOf(slot), connection.guid);
    }
}

void Peer::Refuse(size_t slot, uint8_t identifier)
{
    KitFrame refusal;
    refusal.kind = kFrameRefuse;
    refusal.refusal = identifier;
    SendKitFrame(slot, refusal);
    enet_peer_disconnect_later(m_Connections[slot].peer, 0);
    m_Connections[slot].state = Connection::kClosing;
}

void Peer::DeliverUserPacket(size_t slot, const uint8_t* data, size_t length)
{
    Connection& connection = m_Connections[slot];
    if (connection.state == Connection::kClosing) return;
    const bool early =
        connection.state == Connection::kHandshaking && connection.held.size() < kMaxHeldPackets;
    if (length == 0 || (!early && connection.state != Connection::kConnected))
    {
        QueueEvent(kMessageModifiedPacket, AddressOf(slot), connection.guid);
        return;
    }
    std::unique_ptr<Packet> packet = Packet::Make(data, length, AddressOf(slot), connection.guid);
    if (early)
    {
        connection.held.push_back(std::move(packet));
        return;
    }
    TranslateTimestamp(packet->data, packet->length, connection.remoteMinusLocal);
    m_Incoming.push_back(std::move(packet));
}

void Peer::RunTimers(uint64_t now)
{
    for (size_t slot = 0; slot < m_Connections.size(); ++slot)
    {
        Connection& connection = m_Connections[slot];
        switch (connection.state)
        {
        case Connection::kConnecting:
            if (now >= connection.nextAttemptAt) StartAttempt(slot);
            break;
        case Connection::kHandshaking:
        case Connection::kAwaitingHello:
            if (now < connection.deadline) break;
            if (connection.outgoing)
                QueueEvent(kMessageConnectionAttemptFailed, AddressOf(slot), connection.guid);
            enet_peer_reset(connection.peer);
            FreeSlot(slot);
            break;
        case Connection::kConnected:
            if (m_OccasionalPing && now >= connection.nextPingAt)
            {
                KitFrame ping;
                ping.kind = kFramePing;
                ping.time = now;
                SendKitFrame(slot, ping);
                connection.nextPingAt = now + kOccasionalPingMilliseconds;
            }
            break;
        default:
            break;
        }
    }
}

// The connection's next transport request, from a fresh slot; when none is left, or the transport
// has no slot free, the attempt has failed.
void Peer::StartAttempt(size_t slot)
{
    Connection record = std::move(m_Connections[slot]);
    if (record.peer != nullptr && record.peer->state != ENET_PEER_STATE_DISCONNECTED)
        enet_peer_reset(record.peer);
    FreeSlot(slot);
    if (record.attemptsLeft == 0 || !LaunchAttempt(record))
        QueueEvent(kMessageConnectionAttemptFailed, record.address, kUnassignedPeerGUID);
}

bool Peer::LaunchAttempt(Connection& record)
{
    ENetAddress address{};
    address.host = record.address.binaryAddress;
    address.port = record.address.port;
    ENetPeer* peer = enet_host_connect(m_Host, &address, kChannelCount, 0);
    if (peer == nullptr) return false;
    --record.attemptsLeft;
    record.nextAttemptAt = Now() + record.attemptInterval;
    record.peer = peer;
    record.state = Connection::kConnecting;
    enet_peer_timeout(peer, 0, record.timeout, record.timeout);
    m_Connections[size_t(peer - m_Host->peers)] = std::move(record);
    return true;
}

void Peer::FreeSlot(size_t slot)
{
    m_Connections[slot] = Connection();
}

void Peer::QueueEvent(uint8_t identifier, const SystemAddress& sender, const PeerGUID& guid)
{
    m_Incoming.push_back(Packet::Make(&identifier, 1, sender, guid));
}

void Peer::SendKitFrame(size_t slot, const KitFrame& frame)
{
    BitStream stream;
    WriteKitFrame(frame, stream);
    ENetPacket* packet =
        enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    if (packet != nullptr && enet_peer_send(m_Connections[slot].peer, 0, packet) < 0)
        enet_packet_destroy(packet);
}

int Peer::FindSlot(const SystemAddress& address) const
{
    for (size_t slot = 0; slot < m_Connections.size(); ++slot)
        if (m_Connections[slot].state != Connection::kFree && m_Connections[slot].address == address)
            return int(slot);
    return -1;
}

uint32_t Peer::BusySlots() const
{
    uint32_t busy = 0;
    for (const Connection& connection : m_Connections)
        if (connection.state != Connection::kFree) ++busy;
    return busy;
}

SystemAddress Peer::AddressOf(size_t slot) const
{
    SystemAddress address = m_Connections[slot].address;
    address.systemIndex = uint16_t(slot);
    return address;
}

void Peer::SetMaximumIncomingConnections(uint32_t count)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_MaxIncoming = count;
    m_MaxIncomingSet = true;
}

uint32_t Peer::GetMaximumIncomingConnections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_MaxIncoming;
}

uint32_t Peer::GetMaximumNumberOfPeers() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_MaxConnections;
}

uint32_t Peer::NumberOfConnections() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    uint32_t count = 0;
    for (const Connection& connection : m_Connections)
        if (connection.state == Connection::kConnected) ++count;
    return count;
}

bool Peer::SetIncomingPassword(const char* password, int length)
{
    if (length < 0 || length > kMaxPasswordLength || (length > 0 && password == nullptr)) return false;
    std::lock_guard<std::mutex> lock(m_Lock);
    m_IncomingPassword.assign(password != nullptr ? password : "", size_t(length));
    return true;
}

void Peer::GetIncomingPassword(char* password, int* length) const
{
    if (length == nullptr) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    const int size = int(m_IncomingPassword.size());
    if (password == nullptr)
    {
        *length = size;
        return;
    }
    const int copied = std::clamp(*length, 0, size);
    std::copy_n(m_IncomingPassword.data(), copied, password);
    *length = copied;
}

bool Peer::Connect(const char* host, uint16_t port, const char* password, int passwordLength,
                   uint32_t attempts, uint32_t attemptIntervalMilliseconds, uint32_t timeoutMilliseconds)
{
    if (host == nullptr || attempts == 0 || attemptIntervalMilliseconds == 0 || passwordLength < 0 ||
        passwordLength > kMaxPasswordLength || (passwordLength > 0 && password == nullptr))
        return false;
    // Looked up before the lock: a name lookup may take a while.
    std::string dotted;
    in_addr parsed{};
    if (!LookUpHostName(host, dotted) || inet_pton(AF_INET, dotted.c_str(), &parsed) != 1) return false;
    const SystemAddress target(parsed.s_addr, port);

    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Host == nullptr || FindSlot(target) >= 0 || BusySlots() >= m_MaxConnections) return false;
    Connection record;
    record.outgoing = true;
    record.address = target;
    record.password.assign(password != nullptr ? password : "", size_t(passwordLength));
    record.attemptsLeft = attempts;
    record.attemptInterval = attemptIntervalMilliseconds;
    record.timeout = timeoutMilliseconds != 0 ? timeoutMilliseconds : kDefaultTimeoutMilliseconds;
    return LaunchAttempt(record);
}

void Peer::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Host == nullptr) return;
    const int found = FindSlot(target);
    if (found < 0) return;
    Connection& connection = m_Connections[size_t(found)];
    if (connection.state == Connection::kClosing) return;
    if (sendDisconnectionNotification && connection.state != Connection::kConnecting)
    {
        enet_peer_disconnect_later(connection.peer, kNoticeData);
        connection.state = Connection::kClosing;
    }
    else
    {
        enet_peer_reset(connection.peer);
        FreeSlot(size_t(found));
    }
}

bool Peer::IsConnected(const SystemAddress& target, bool includeInProgress, bool includeDisconnecting) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const int found = FindSlot(target);
    if (found < 0) return false;
    switch (m_Connections[size_t(found)].state)
    {
    case Connection::kConnected:
        return true;
    case Connection::kClosing:
        return includeDisconnecting;
    default:
        return includeInProgress;
    }
}

Packet* Peer::Receive()
{
    const std::vector<Plugin*> plugins = m_Plugins;
    for (Plugin* plugin : plugins)
        if (plugin->m_Peer == this) plugin->Update();
    for (;;)
    {
        std::unique_ptr<Packet> packet;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            // What the plug-ins made goes first, past the plug-ins.
            if (!m_PluginPackets.empty())
            {
                Packet* made = m_PluginPackets.front().release();
                m_PluginPackets.pop_front();
                return made;
            }
            if (m_Incoming.empty()) return nullptr;
            packet = std::move(m_Incoming.front());
            m_Incoming.pop_front();
        }
        bool consumed = false;
        for (Plugin* plugin : plugins)
        {
            if (plugin->m_Peer == this && plugin->OnReceive(*packet) == kPluginStopAndDeallocate)
            {
                consumed = true;
                break;
            }
        }
        if (!consumed) return packet.release();
    }
}

void Peer::DeliverFromPlugin(std::unique_ptr<Packet> packet)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_PluginPackets.push_back(std::move(packet));
}

void Plugin::Deliver(std::unique_ptr<Packet> packet)
{
    if (m_Peer != nullptr) m_Peer->DeliverFromPlugin(std::move(packet));
}

void Peer::DeallocatePacket(Packet* packet)
{
    delete packet;
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel,
                target, broadcast);
}

bool Peer::Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return SendLocked(data, length, priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::SendLocked(const uint8_t* data, uint32_t length, PacketPriority priority,
                      PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
                      bool broadcast)
{
    if (m_Host == nullptr || data == nullptr || length == 0 || int(priority) < 0 ||
        priority >= kNumberOfPriorities || int(reliability) < 0 || reliability >= kNumberOfReliabilities ||
        orderingChannel >= kNumberOfOrderingChannels)
        return false;
    std::vector<ENetPeer*> targets;
    if (broadcast)
    {
        for (const Connection& connection : m_Connections)
            if (connection.state == Connection::kConnected && connection.address != target)
                targets.push_back(connection.peer);
    }
    else
    {
        const int found = FindSlot(target);
        if (found < 0 || m_Connections[size_t(found)].state != Connection::kConnected) return false;
        targets.push_back(m_Connections[size_t(found)].peer);
    }
    if (targets.empty()) return true;
    ENetPacket* packet = enet_packet_create(data, length, TransportFlags(reliability));
    if (packet == nullptr) return false;
    bool queued = true;
    for (ENetPeer* peer : targets)
        queued = enet_peer_send(peer, enet_uint8(1 + orderingChannel), packet) == 0 && queued;
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    if (priority == kImmediatePriority) enet_host_flush(m_Host);
    return queued;
}

bool Peer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    if (!IsValidRPCName(name) || function == nullptr) return false;
    m_Procedures[name] = function;
    return true;
}

void Peer::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name != nullptr) m_Procedures.erase(name);
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& target,
               bool broadcast, const uint64_t* timestamp)
{
    BitStream stream;
    if (!WriteRPCFrame(stream, name, parameters, timestamp)) return false;
    return Send(stream, priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& relay,
               const uint64_t* timestamp, uint8_t relayIdentifier, const SystemAddress& finalTarget)
{
    BitStream stream;
    stream.Write(relayIdentifier);
    const uint32_t inverted = ~finalTarget.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
    stream.Write(finalTarget.port);
    if (!WriteRPCFrame(stream, name, parameters, timestamp)) return false;
    return Send(stream, priority, reliability, orderingChannel, relay, false);
}

const char* Peer::HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    RPCFrame frame;
    std::string error;
    if (!ReadRPCFrame(data, length, frame, error))
    {
        m_RPCError = error + " (from " + sender.ToString() + ")";
        return m_RPCError.c_str();
    }
    const auto found = m_Procedures.find(frame.name);
    if (found == m_Procedures.end())
    {
        m_RPCError = "Unknown RPC function '" + Printable(frame.name) + "' called by " + sender.ToString();
        return m_RPCError.c_str();
    }
    // Copies: the handler may register or unregister procedures.
    const std::string name = found->first;
    const RPCFunction function = found->second;
    RPCParameters parameters;
    parameters.input = frame.parameters;
    parameters.numberOfBitsOfData = frame.parameterBits;
    parameters.sender = sender;
    parameters.recipient = this;
    parameters.remoteTimestamp = frame.hasTimestamp ? frame.timestamp : 0;
    parameters.functionName = name.c_str();
    function(&parameters);
    return nullptr;
}

bool Peer::Ping(const char* host, uint16_t port)
{
    std::string dotted;
    in_addr parsed{};
    if (host == nullptr || !LookUpHostName(host, dotted) || inet_pton(AF_INET, dotted.c_str(), &parsed) != 1)
        return false;
    OfflineFrame ping;
    ping.pingTime = Now();
    return SendOffline(SystemAddress(parsed.s_addr, port), ping);
}

bool Peer::Punch(const SystemAddress& target, uint64_t token, bool answer)
{
    OfflineFrame punch;
    punch.punch = true;
    punch.pong = answer;
    punch.pingTime = token;
    return SendOffline(target, punch);
}

bool Peer::SendOffline(const SystemAddress& target, OfflineFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Host == nullptr) return false;
    frame.guid = m_GUID;
    BitStream stream;
    WriteOfflineFrame(frame, stream);
    ENetAddress address{};
    address.host = target.binaryAddress;
    address.port = target.port;
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(stream.GetData());
    buffer.dataLength = stream.GetNumberOfBytesUsed();
    return enet_socket_send(m_Host->socket, &address, &buffer, 1) > 0;
}

int Peer::Intercept(ENetHost* host, ENetEvent*)
{
    Peer* self = t_ServicingPeer;
    OfflineFrame frame;
    if (self == nullptr || self->m_Host != host ||
        !ReadOfflineFrame(host->receivedData, host->receivedDataLength, frame))
        return 0;
    const SystemAddress from(host->receivedAddress.host, host->receivedAddress.port);
    if (frame.punch)
    {
        // The NAT plug-in decides what a punch means; the kit only hands it on.
        BitStream punch;
        punch.Write(uint8_t(kMessageNATPunch));
        punch.Write(uint8_t(frame.pong ? 1 : 0));
        punch.Write(frame.pingTime);
        if (self->m_Incoming.size() < kMaxQueuedPunches)
            self->m_Incoming.push_back(
                Packet::Make(punch.GetData(), punch.GetNumberOfBytesUsed(), from, frame.guid));
        return 1;
    }
    if (!frame.pong)
    {
        OfflineFrame pong;
        pong.pong = true;
        pong.pingTime = frame.pingTime;
        pong.guid = self->m_GUID;
        BitStream stream;
        WriteOfflineFrame(pong, stream);
        ENetBuffer buffer;
        buffer.data = const_cast<uint8_t*>(stream.GetData());
        buffer.dataLength = stream.GetNumberOfBytesUsed();
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
        return 1;
    }
    BitStream pong;
    pong.Write(uint8_t(kMessagePong));
    pong.Write(frame.pingTime);
    self->m_Incoming.push_back(Packet::Make(pong.GetData(), pong.GetNumberOfBytesUsed(), from, frame.guid));
    return 1;
}

void Peer::SetOccasionalPing(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_OccasionalPing = enabled;
}

SystemAddress Peer::GetInternalID() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Host == nullptr) return kUnassignedSystemAddress;
    const uint32_t address =
        m_Host->address.host != ENET_HOST_ANY ? m_Host->address.host : htonl(INADDR_LOOPBACK);
    return SystemAddress(address, m_Host->address.port);
}

SystemAddress Peer::GetExternalID(const SystemAddress& target) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const Connection& connection : m_Connections)
    {
        if (connection.state != Connection::kConnected || connection.externalAddress.IsUnassigned()) continue;
        if (target.IsUnassigned() || connection.address == target) return connection.externalAddress;
    }
    return kUnassignedSystemAddress;
}

PeerGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    if (address.IsUnassigned()) return m_GUID;
    std::lock_guard<std::mutex> lock(m_Lock);
    const int found = FindSlot(address);
    if (found < 0) return kUnassignedPeerGUID;
    return m_Connections[size_t(found)].guid;
}

bool Peer::AttachPlugin(Plugin* plugin)
{
    if (plugin == nullptr || plugin->m_Peer != nullptr) return false;
    m_Plugins.push_back(plugin);
    plugin->m_Peer = this;
    plugin->OnAttach();
    return true;
}

void Peer::DetachPlugin(Plugin* plugin)
{
    const auto found = std::find(m_Plugins.begin(), m_Plugins.end(), plugin);
    if (found == m_Plugins.end()) return;
    m_Plugins.erase(found);
    plugin->OnDetach();
    plugin->m_Peer = nullptr;
}

} // namespace netkit
