// The NAT punch-through client between two peers and a facilitator written here: the go-ahead
// brings both together, only the facilitator in use is listened to, results from the wire never
// reach the application, and an attempt without an answer fails after its time.
#include <gtest/gtest.h>

#include <atomic>

#include "Kits/NetKit/Identifiers.h"
#include "Kits/NetKit/NatPunchthroughClient.h"
#include "Kits/NetKit/Tests/PeerTestSupport.h"

using namespace netkit_test;
using netkit::NATConnectAt;
using netkit::NatPunchthroughClient;

namespace
{
bool SendMeeting(netkit::Peer& facilitator, const netkit::SystemAddress& to, const NATConnectAt& meeting)
{
    netkit::BitStream stream;
    netkit::WriteNATConnectAt(stream, meeting);
    return facilitator.Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
}

// Lets the peer take its packets until the plug-in has `count` attempts under way (at most 5 s);
// false when a packet reached the application meanwhile or the time ran out.
bool AwaitAttempts(netkit::Peer& peer, const NatPunchthroughClient& plugin, size_t count)
{
    const uint64_t deadline = netkit::GetTimeMS() + 5000;
    while (plugin.GetAttemptCount() != count)
    {
        if (Next(peer, 1) || netkit::GetTimeMS() >= deadline) return false;
    }
    return true;
}

// The address `server` sees `client` at once they are connected.
netkit::SystemAddress SeenFrom(const netkit::Peer& client)
{
    netkit::SystemAddress address = client.GetInternalID();
    address.systemIndex = 0xffff;
    return address;
}
} // namespace

TEST(NetKitNatPunchthrough, TheFacilitatorsGoAheadBringsBothSidesTogether)
{
    // The plug-ins outlive the peers they are attached to.
    NatPunchthroughClient punchA, punchB;
    PeerPointer facilitator = StartPeer(4), a = StartPeer(2), b = StartPeer(2);
    ASSERT_TRUE(a->AttachPlugin(&punchA));
    ASSERT_TRUE(b->AttachPlugin(&punchB));
    ASSERT_TRUE(ConnectPair(*a, *facilitator));
    ASSERT_TRUE(ConnectPair(*b, *facilitator));
    const netkit::SystemAddress facilitatorAddress = facilitator->GetInternalID();
    punchB.SetFacilitator(facilitatorAddress);

    // A asks; the request reaches the facilitator as the kit's message.
    ASSERT_TRUE(punchA.OpenNAT(b->GetMyGUID(), facilitatorAddress));
    PacketPointer request = NextWith(*facilitator, netkit::kMessageNATPunchthroughRequest);
    ASSERT_TRUE(request);
    netkit::PeerGUID asked;
    ASSERT_TRUE(netkit::ReadNATPunchthroughRequest(request->data, request->length, asked));
    EXPECT_EQ(asked, b->GetMyGUID());

    ASSERT_TRUE(SendMeeting(*facilitator, SeenFrom(*a), {7, b->GetMyGUID(), SeenFrom(*b), true}));
    ASSERT_TRUE(SendMeeting(*facilitator, SeenFrom(*b), {7, a->GetMyGUID(), SeenFrom(*a), false}));
    PacketPointer atA, atB;
    const uint64_t deadline = netkit::GetTimeMS() + 5000;
    while ((!atA || !atB) && netkit::GetTimeMS() < deadline)
    {
        if (!atA) atA = Next(*a, 1);
        if (!atB) atB = Next(*b, 1);
    }
    ASSERT_TRUE(atA);
    ASSERT_TRUE(atB);
    ASSERT_EQ(atA->length, 2u);
    EXPECT_EQ(atA->data[0], netkit::kMessageNATPunchthroughSucceeded);
    EXPECT_EQ(atA->data[1], 1); // A started it
    EXPECT_EQ(atA->systemAddress, b->GetInternalID());
    EXPECT_EQ(atA->guid, b->GetMyGUID());
    ASSERT_EQ(atB->length, 2u);
    EXPECT_EQ(atB->data[0], netkit::kMessageNATPunchthroughSucceeded);
    EXPECT_EQ(atB->data[1], 0);
    EXPECT_EQ(atB->systemAddress, a->GetInternalID());
    EXPECT_EQ(punchA.GetAttemptCount(), 0u);
    EXPECT_EQ(punchB.GetAttemptCount(), 0u);
}

TEST(NetKitNatPunchthrough, OnlyTheFacilitatorInUseIsListenedToAndResultsNeverComeFromTheWire)
{
    NatPunchthroughClient punch;
    PeerPointer facilitator = StartPeer(4), stranger = StartPeer(2), a = StartPeer(4);
    ASSERT_TRUE(a->AttachPlugin(&punch));
    ASSERT_TRUE(ConnectPair(*a, *facilitator));
    ASSERT_TRUE(ConnectPair(*stranger, *a));
    punch.SetFacilitator(facilitator->GetInternalID());

    // A go-ahead from someone else, forged results, and what the facilitator may send but not
    // in that form: none reaches the application, and nothing begins.
    ASSERT_TRUE(SendMeeting(*stranger, SeenFrom(*a), {7, stranger->GetMyGUID(), SeenFrom(*stranger), true}));
    const std::vector<std::vector<uint8_t>> forged = {
        {netkit::kMessageNATPunchthroughSucceeded, 1},
        {netkit::kMessageNATPunchthroughFailed, 0x80},
        {netkit::kMessageNATTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 1},
        {netkit::kMessageNATPunchthroughRequest, 1}};
    for (const auto& bytes : forged)
        ASSERT_TRUE(stranger->Send(bytes.data(), uint32_t(bytes.size()), netkit::kHighPriority,
                                   netkit::kReliableOrdered, 0, SeenFrom(*a), false));
    // The facilitator's refusal passes, but only whole.
    const std::vector<uint8_t> refusal = {netkit::kMessageNATTargetNotConnected, 0, 0, 0, 0, 0, 0, 0, 2};
    const std::vector<uint8_t> shortRefusal = {netkit::kMessageNATTargetConnectionLost, 0, 0};
    for (const auto& bytes : {shortRefusal, refusal})
        ASSERT_TRUE(facilitator->Send(bytes.data(), uint32_t(bytes.size()), netkit::kHighPriority,
                                      netkit::kReliableOrdered, 0, SeenFrom(*a), false));
    PacketPointer passed = Next(*a);
    ASSERT_TRUE(passed);
    EXPECT_EQ(std::vector<uint8_t>(passed->data, passed->data + passed->length), refusal);
    EXPECT_EQ(passed->systemAddress, facilitator->GetInternalID());
    EXPECT_FALSE(Next(*a, 200));
    EXPECT_EQ(punch.GetAttemptCount(), 0u);

    // A punch with the wrong token finishes nothing.
    ASSERT_TRUE(
        SendMeeting(*facilitator, SeenFrom(*a), {9, stranger->GetMyGUID(), SeenFrom(*stranger), false}));
    ASSERT_TRUE(AwaitAttempts(*a, punch, 1));
    ASSERT_TRUE(stranger->Punch(SeenFrom(*a), 10, false));
    EXPECT_FALSE(Next(*a, 200));
    EXPECT_EQ(punch.GetAttemptCount(), 1u);
    ASSERT_TRUE(stranger->Punch(SeenFrom(*a), 9, false));
    PacketPointer met = NextWith(*a, netkit::kMessageNATPunchthroughSucceeded);
    ASSERT_TRUE(met);
    EXPECT_EQ(met->systemAddress, stranger->GetInternalID());
}

TEST(NetKitNatPunchthrough, AnAttemptNobodyAnswersFailsAfterItsTime)
{
    static std::atomic<uint64_t> now{1000};
    NatPunchthroughClient punch[2];
    PeerPointer facilitator = StartPeer(4);
    PeerPointer sides[2] = {PeerPointer(netkit::CreatePeer()), PeerPointer(netkit::CreatePeer())};
    for (int i = 0; i < 2; ++i)
    {
        sides[i]->SetClock([] { return now.load(); });
        netkit::SocketDescriptor socket;
        socket.hostAddress = "127.0.0.1";
        ASSERT_TRUE(sides[i]->Startup(2, 2, socket));
        ASSERT_TRUE(sides[i]->AttachPlugin(&punch[i]));
        ASSERT_TRUE(ConnectPair(*sides[i], *facilitator));
        punch[i].SetFacilitator(facilitator->GetInternalID());
    }
    // Both are sent to a port where nobody listens.
    netkit::SystemAddress nobody = facilitator->GetInternalID();
    nobody.port = 9;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            SendMeeting(*facilitator, SeenFrom(*sides[i]), {3, netkit::PeerGUID{55}, nobody, i == 0}));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(AwaitAttempts(*sides[i], punch[i], 1));
    now += NatPunchthroughClient::kAttemptMilliseconds - 1;
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Next(*sides[i], 50));
    now += 1;
    for (int i = 0; i < 2; ++i)
    {
        PacketPointer failed = Next(*sides[i], 200);
        ASSERT_TRUE(failed);
        ASSERT_EQ(failed->length, 1u + 1u);
        EXPECT_EQ(failed->data[0], netkit::kMessageNATPunchthroughFailed);
        EXPECT_EQ(failed->data[1], i == 0 ? 0x80 : 0x00); // one bit: this side started
        EXPECT_EQ(failed->systemAddress, nobody);
        EXPECT_EQ(failed->guid, netkit::PeerGUID{55});
    }
}

TEST(NetKitNatPunchthrough, MessagesReadOnlyInTheirExactForm)
{
    netkit::BitStream stream;
    const NATConnectAt meeting{0x0102030405060708ull, netkit::PeerGUID{99},
                               netkit::SystemAddress(0x0100007f, 4000), true};
    netkit::WriteNATConnectAt(stream, meeting);
    std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    // Identifier, token, identifier of the other side, its address word and port, the role.
    ASSERT_EQ(bytes.size(), 1u + 8u + 8u + 4u + 2u + 1u);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[8], 0x08);
    NATConnectAt read;
    ASSERT_TRUE(netkit::ReadNATConnectAt(bytes.data(), uint32_t(bytes.size()), read));
    EXPECT_EQ(read.token, meeting.token);
    EXPECT_EQ(read.remote, meeting.remote);
    EXPECT_EQ(read.remoteAddress, meeting.remoteAddress);
    EXPECT_TRUE(read.initiator);

    std::vector<uint8_t> longer = bytes, shorter = bytes, badRole = bytes;
    longer.push_back(0);
    shorter.pop_back();
    badRole.back() = 2;
    for (const auto& damaged : {longer, shorter, badRole})
        EXPECT_FALSE(netkit::ReadNATConnectAt(damaged.data(), uint32_t(damaged.size()), read));
    netkit::PeerGUID target;
    const uint8_t request[9] = {netkit::kMessageNATPunchthroughRequest, 0, 0, 0, 0, 0, 0, 1, 2};
    ASSERT_TRUE(netkit::ReadNATPunchthroughRequest(request, 9, target));
    EXPECT_EQ(target.g, 0x102u);
    EXPECT_FALSE(netkit::ReadNATPunchthroughRequest(request, 8, target));
}
