#include "Kits/NetKit/NatPunchthroughClient.h"

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/Packet.h"
#include "Kits/NetKit/Peer.h"

namespace netkit
{

namespace
{
void WriteAddress(BitStream& stream, const SystemAddress& address)
{
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&address.binaryAddress), 32);
    stream.Write(address.port);
}

bool ReadAddress(BitStream& stream, SystemAddress& address)
{
    SystemAddress read;
    if (stream.GetNumberOfUnreadBits() < 48) return false;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&read.binaryAddress), 32);
    stream.Read(read.port);
    address = read;
    return true;
}
} // namespace

void WriteNATConnectAt(BitStream& stream, const NATConnectAt& message)
{
    stream.Write(uint8_t(kMessageNATConnectAt));
    stream.Write(message.token);
    stream.Write(message.remote.g);
    WriteAddress(stream, message.remoteAddress);
    stream.Write(uint8_t(message.initiator ? 1 : 0));
}

bool ReadNATConnectAt(const uint8_t* data, uint32_t length, NATConnectAt& message)
{
    if (data == nullptr || length != 1 + 8 + 8 + 6 + 1 || data[0] != kMessageNATConnectAt) return false;
    BitStream stream(data + 1, length - 1, false);
    NATConnectAt read;
    uint8_t initiator = 0;
    stream.Read(read.token);
    stream.Read(read.remote.g);
    ReadAddress(stream, read.remoteAddress);
    stream.Read(initiator);
    if (initiator > 1) return false;
    read.initiator = initiator == 1;
    message = read;
    return true;
}

void WriteNATPunchthroughRequest(BitStream& stream, const PeerGUID& target)
{
    stream.Write(uint8_t(kMessageNATPunchthroughRequest));
    stream.Write(target.g);
}

bool ReadNATPunchthroughRequest(const uint8_t* data, uint32_t length, PeerGUID& target)
{
    if (data == nullptr || length != 9 || data[0] != kMessageNATPunchthroughRequest) return false;
    BitStream stream(data + 1, length - 1, false);
    return stream.Read(target.g);
}

bool NatPunchthroughClient::OpenNAT(const PeerGUID& target, const SystemAddress& facilitator)
{
    Peer* peer = GetPeer();
    if (peer == nullptr) return false;
    m_Facilitator = facilitator;
    BitStream request;
    WriteNATPunchthroughRequest(request, target);
    return peer->Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

void NatPunchthroughClient::Begin(const NATConnectAt& meeting)
{
    for (Attempt& attempt : m_Attempts)
        if (attempt.meeting.remote == meeting.remote)
        {
            attempt.meeting = meeting; // a newer meeting with the same peer replaces the old
            return;
        }
    Attempt attempt;
    attempt.meeting = meeting;
    const uint64_t now = GetPeer()->GetTime();
    attempt.nextPunchAt = now;
    attempt.deadline = now + kAttemptMilliseconds;
    if (m_Attempts.size() >= kMaxAttempts)
    {
        m_Attempts.push_back(attempt);
        Finish(m_Attempts.size() - 1, false);
        return;
    }
    m_Attempts.push_back(attempt);
}

void NatPunchthroughClient::Finish(size_t index, bool succeeded)
{
    const NATConnectAt meeting = m_Attempts[index].meeting;
    m_Attempts.erase(m_Attempts.begin() + std::ptrdiff_t(index));
    BitStream outcome;
    if (succeeded)
    {
        outcome.Write(uint8_t(kMessageNATPunchthroughSucceeded));
        outcome.Write(uint8_t(meeting.initiator ? 1 : 0));
    }
    else
    {
        outcome.Write(uint8_t(kMessageNATPunchthroughFailed));
        outcome.WriteBit(meeting.initiator);
    }
    Deliver(Packet::Make(outcome.GetData(), outcome.GetNumberOfBytesUsed(), meeting.remoteAddress,
                         meeting.remote));
}

void NatPunchthroughClient::Update()
{
    Peer* peer = GetPeer();
    if (peer == nullptr) return;
    const uint64_t now = peer->GetTime();
    for (size_t i = m_Attempts.size(); i-- > 0;)
    {
        Attempt& attempt = m_Attempts[i];
        if (now >= attempt.deadline)
        {
            Finish(i, false);
            continue;
        }
        if (now >= attempt.nextPunchAt)
        {
            peer->Punch(attempt.meeting.remoteAddress, attempt.meeting.token, false);
            attempt.nextPunchAt = now + kPunchIntervalMilliseconds;
        }
    }
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet& packet)
{
    if (packet.length == 0) return kPluginContinue;
    const bool fromFacilitator = !m_Facilitator.IsUnassigned() && packet.systemAddress == m_Facilitator;
    switch (packet.data[0])
    {
    case kMessageNATConnectAt:
    {
        NATConnectAt meeting;
        if (fromFacilitator && ReadNATConnectAt(packet.data, packet.length, meeting)) Begin(meeting);
        return kPluginStopAndDeallocate;
    }
    case kMessageNATPunch:
    {
        // [identifier, answer, token]: a punch counts only from the address and with the token
        // of an attempt under way.
        if (packet.length != 10 || packet.data[1] > 1) return kPluginStopAndDeallocate;
        BitStream stream(packet.data + 2, 8, false);
        uint64_t token = 0;
        stream.Read(token);
        for (size_t i = 0; i < m_Attempts.size(); ++i)
        {
            const NATConnectAt& meeting = m_Attempts[i].meeting;
            if (meeting.token != token || meeting.remoteAddress != packet.systemAddress ||
                meeting.remote != packet.guid)
                continue;
            if (packet.data[1] == 0) GetPeer()->Punch(meeting.remoteAddress, token, true);
            Finish(i, true);
            break;
        }
        return kPluginStopAndDeallocate;
    }
    case kMessageNATTargetNotConnected:
    case kMessageNATTargetConnectionLost:
        return fromFacilitator && packet.length == 9 ? kPluginContinue : kPluginStopAndDeallocate;
    case kMessageNATPunchthroughRequest:
    case kMessageNATPunchthroughFailed:
    case kMessageNATPunchthroughSucceeded:
        // Only this plug-in tells the application how an attempt went.
        return kPluginStopAndDeallocate;
    default:
        return kPluginContinue;
    }
}

} // namespace netkit
