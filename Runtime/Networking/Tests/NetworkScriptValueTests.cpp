// The legacy networking's values as scripts see them: the internal calls behind players, view IDs
// and the bit stream, and the managed value types over them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/StringCompressor.h"
#include "Managed/TovraEngine/Networking.h"
#include "Runtime/Networking/HostData.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/Tests/NetworkScriptWorld.h"
#include "Runtime/Qorvax/BitstreamPacker.h"

using namespace network_test;

namespace
{
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return std::string(e.Get()->GetClass()->GetFullName()) + ": " + e.Get()->GetMessage();
    }
    return {};
}

class NetworkScriptValues : public NetworkScriptFixture
{
protected:
    TovraEngine::BitStream* Bound(BitstreamPacker* packer)
    {
        auto* stream = qorvax::New<TovraEngine::BitStream>();
        stream->nativeStream.value = reinterpret_cast<intptr_t>(packer);
        return stream;
    }
    static TovraEngine::NetworkViewID ManagedID(int32_t prefix, int32_t number, int32_t type)
    {
        return TovraEngine::NetworkViewID{prefix, number, type};
    }
};

TEST_F(NetworkScriptValues, BooleansAndCharactersCrossAsTheirOneByte)
{
    // A boolean held as a 32-bit value: 5 is sent as 1 and stored back as 1.
    netkit::BitStream written;
    BitstreamPacker writer(written, false);
    qorvax::InternalCall<void(TovraEngine::BitStream*, int32_t*)> serializeb("TovraEngine.BitStream::Serializeb(int&)");
    int32_t flag = 5;
    serializeb(Bound(&writer), &flag);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(written.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(written.GetData()[0] & 0x80, 0x80);

    // Reading a character replaces its low byte only: U+0141 with 0x20 read is U+0120.
    WireBits bits;
    bits.Byte(0x20);
    netkit::BitStream arriving = bits.Stream();
    BitstreamPacker reader(arriving, true);
    qorvax::InternalCall<void(TovraEngine::BitStream*, char16_t*)> serializec("TovraEngine.BitStream::Serializec(char&)");
    char16_t character = u'\u0141';
    serializec(Bound(&reader), &character);
    EXPECT_EQ(character, u'\u0120');

    // The managed bool: any non-zero value read is true.
    for (const bool bit : {true, false})
    {
        WireBits one;
        one.Bit(bit);
        netkit::BitStream stream = one.Stream();
        BitstreamPacker packer(stream, true);
        bool value = !bit;
        Bound(&packer)->Serialize(value);
        EXPECT_EQ(value, bit);
    }
}

TEST_F(NetworkScriptValues, EveryCallOfAnUnboundStreamRaisesCheckPtr)
{
    TovraEngine::BitStream* unbound = Bound(nullptr);
    bool flag = true;
    char16_t character = u'a';
    int16_t small = 1;
    int32_t number = 1;
    float ratio = 1.0f;
    TovraEngine::Vector3 point{};
    TovraEngine::Quaternion turn{};
    TovraEngine::NetworkViewID id{};
    TovraEngine::NetworkPlayer player{1};
    qorvax::String* text = nullptr;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"bool", [&] { unbound->Serialize(flag); }},
        {"char", [&] { unbound->Serialize(character); }},
        {"short", [&] { unbound->Serialize(small); }},
        {"int", [&] { unbound->Serialize(number); }},
        {"float", [&] { unbound->Serialize(ratio); }},
        {"vector", [&] { unbound->Serialize(point); }},
        {"quaternion", [&] { unbound->Serialize(turn, 0.5f); }},
        {"view ID", [&] { unbound->Serialize(id); }},
        {"player", [&] { unbound->Serialize(player); }},
        {"string", [&] { unbound->Serialize(text); }},
        {"isReading", [&] { unbound->get_isReading(); }},
        {"isWriting", [&] { unbound->get_isWriting(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: CHECK_PTR") << name;
}

TEST_F(NetworkScriptValues, EveryOverloadWritesWhatItsPackerCallWrites)
{
    // The managed overloads against the packer's own calls on a second stream.
    netkit::BitStream managed, native;
    BitstreamPacker managedPacker(managed, false), nativePacker(native, false);
    TovraEngine::BitStream* stream = Bound(&managedPacker);
    EXPECT_TRUE(stream->get_isWriting());
    EXPECT_FALSE(stream->get_isReading());

    char16_t character = u'\u0141';
    int16_t small = -3;
    int32_t number = 70000;
    float ratio = 0.25f;
    TovraEngine::Vector3 point{1.0f, 2.0f, 3.0f};
    TovraEngine::Quaternion turn{0.0f, 0.0f, 0.6f, 0.8f};
    TovraEngine::NetworkViewID id = ManagedID(2, 9, 1);
    TovraEngine::NetworkPlayer player{4};
    qorvax::String* text = qorvax::StringNew("h\xc3\xa9llo");
    stream->Serialize(character);
    stream->Serialize(small);
    stream->Serialize(number);
    stream->Serialize(ratio);
    stream->Serialize(ratio, 0.5f);
    stream->Serialize(point);
    stream->Serialize(turn);
    stream->Serialize(id);
    stream->Serialize(player);
    stream->Serialize(text);

    uint8_t low = 0x41;
    int16_t nativeSmall = -3;
    int32_t nativeNumber = 70000, nativePlayer = 4;
    float nativeRatio = 0.25f;
    Vector3f nativePoint(1.0f, 2.0f, 3.0f);
    Quaternionf nativeTurn(0.0f, 0.0f, 0.6f, 0.8f);
    NetworkViewID nativeID(2, 9, kSceneViewID);
    std::string nativeText = "h\xc3\xa9llo";
    nativePacker.SerializeChar(low);
    nativePacker.SerializeShort(nativeSmall);
    nativePacker.SerializeInt(nativeNumber);
    nativePacker.SerializeFloat(nativeRatio, 0.00001f);
    nativePacker.SerializeFloat(nativeRatio, 0.5f);
    nativePacker.SerializeVector3(nativePoint, 0.00001f);
    nativePacker.SerializeQuaternion(nativeTurn, 0.00001f);
    nativePacker.SerializeViewID(nativeID);
    nativePacker.SerializeInt(nativePlayer);
    nativePacker.SerializeString(nativeText);
    ASSERT_EQ(managed.GetNumberOfBitsUsed(), native.GetNumberOfBitsUsed());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(managed.GetData()), managed.GetNumberOfBytesUsed()),
              std::string(reinterpret_cast<const char*>(native.GetData()), native.GetNumberOfBytesUsed()));
    EXPECT_EQ(qorvax::StringToUTF8(text), "h\xc3\xa9llo"); // writing leaves the reference

    // Read back through the managed overloads.
    BitstreamPacker reading(native, true);
    TovraEngine::BitStream* back = Bound(&reading);
    EXPECT_TRUE(back->get_isReading());
    char16_t readCharacter = 0;
    int16_t readSmall = 0;
    int32_t readNumber = 0;
    float readRatio = 0, readRatio2 = 0;
    TovraEngine::Vector3 readPoint{};
    TovraEngine::Quaternion readTurn{};
    TovraEngine::NetworkViewID readID{};
    TovraEngine::NetworkPlayer readPlayer{-1};
    qorvax::String* readText = nullptr;
    back->Serialize(readCharacter);
    back->Serialize(readSmall);
    back->Serialize(readNumber);
    back->Serialize(readRatio);
    back->Serialize(readRatio2, 0.5f);
    back->Serialize(readPoint);
    back->Serialize(readTurn);
    back->Serialize(readID);
    back->Serialize(readPlayer);
    back->Serialize(readText);
    EXPECT_TRUE(reading.GetSuccess());
    EXPECT_EQ(readCharacter, u'\u0041');
    EXPECT_EQ(readSmall, -3);
    EXPECT_EQ(readNumber, 70000);
    EXPECT_EQ(readRatio2, 0.25f);
    EXPECT_EQ(readPoint.z, 3.0f);
    EXPECT_EQ(readTurn.w, 0.8f);
    EXPECT_EQ(readID.word0, 2);
    EXPECT_EQ(readID.word1, 9);
    EXPECT_EQ(readID.word2, 1);
    EXPECT_EQ(readPlayer.index, 4);
    ASSERT_NE(readText, nullptr);
    EXPECT_EQ(qorvax::StringToUTF8(readText), "h\xc3\xa9llo");
}

TEST_F(NetworkScriptValues, APeersStringIsBoundedBeforeAnyManagedStringIsMade)
{
    // Lengths a peer may claim: past the compressor's limit, and past the bits that follow.
    for (const uint16_t claimed : {uint16_t(5000), uint16_t(4000)})
    {
        WireBits bits;
        bits.Byte(uint8_t(claimed >> 8));
        bits.Byte(uint8_t(claimed));
        for (int i = 0; i < 10; ++i)
            bits.Byte('x');
        netkit::BitStream stream = bits.Stream();
        BitstreamPacker packer(stream, true);
        qorvax::String* text = qorvax::StringNew("before");
        Bound(&packer)->Serialize(text);
        ASSERT_NE(text, nullptr) << claimed;
        EXPECT_EQ(qorvax::StringToUTF8(text), "") << claimed;
    }
}

TEST_F(NetworkScriptValues, PlayersAndViewIDsAnswerThroughTheManager)
{
    // Text forms of view IDs.
    const struct
    {
        TovraEngine::NetworkViewID id;
        const char* text;
    } texts[] = {{ManagedID(3, 7, 1), "SceneID: 7 Level Prefix: 3"}, {ManagedID(0, 7, 0), "AllocatedID: 7"}};
    for (const auto& entry : texts)
        EXPECT_EQ(qorvax::StringToUTF8(entry.id.ToString()), entry.text);

    // A player the manager does not know.
    const TovraEngine::NetworkPlayer stranger{99};
    EXPECT_EQ(qorvax::StringToUTF8(stranger.get_guid()), "0");
    EXPECT_EQ(qorvax::StringToUTF8(stranger.get_ipAddress()), "");
    EXPECT_EQ(stranger.get_port(), 0);

    // Equality, boxing and hashing.
    EXPECT_FALSE(stranger.Equals(qorvax::BoxValue(int32_t(99))));
    EXPECT_TRUE(stranger.Equals(qorvax::BoxValue(TovraEngine::NetworkPlayer{99})));
    EXPECT_FALSE(stranger.Equals(qorvax::BoxValue(TovraEngine::NetworkPlayer{98})));
    const TovraEngine::NetworkViewID a = ManagedID(3, 7, 1), b = ManagedID(3, 7, 1);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.GetHashCode(), 3 ^ 7 ^ 1);
    const TovraEngine::NetworkViewID unassigned = TovraEngine::NetworkViewID::get_unassigned();
    EXPECT_EQ(unassigned.GetHashCode(), 0);
    EXPECT_TRUE(TovraEngine::NetworkViewID::op_Equality(unassigned, ManagedID(0, 0, 0)));
    EXPECT_TRUE(TovraEngine::NetworkViewID::op_Inequality(a, ManagedID(3, 7, 0)));
    EXPECT_TRUE(a.Equals(qorvax::BoxValue(b)));
    EXPECT_FALSE(a.Equals(qorvax::BoxValue(int32_t(3 ^ 7 ^ 1))));

    // Ownership on a server (player 0): scene IDs are the server's.
    StartServer();
    EXPECT_TRUE(ManagedID(0, 5, 1).get_isMine());
    EXPECT_EQ(ManagedID(0, 5, 1).get_owner().index, 0);
    EXPECT_EQ(ManagedID(0, 4999, 0).get_owner().index, -1); // a batch nobody was given
    EXPECT_FALSE(ManagedID(0, 4999, 0).get_isMine());
}

TEST_F(NetworkScriptValues, TheMessageInformationFindsItsViewOrLogsWithout)
{
    GameObject& gameObject = NewGameObject("Viewed");
    NetworkView& view = AddNetworkView(gameObject, NetworkViewID(0, 21, kSceneViewID), 1);
    TovraEngine::NetworkMessageInfo info{-1.0, {-1}, ManagedID(0, 21, 1)};
    TovraEngine::NetworkView* found = info.get_networkView();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reinterpret_cast<Object*>(found->GetCachedPtr().value), &view);
    EXPECT_EQ(TovraEngine::NetworkView::Find(ManagedID(0, 21, 1)), found);

    m_Log.Clear();
    TovraEngine::NetworkMessageInfo none{-1.0, {-1}, ManagedID(0, 0, 0)};
    EXPECT_EQ(none.get_networkView(), nullptr);
    EXPECT_EQ(m_Log.CountErrors("No NetworkView is assigned to this NetworkMessageInfo object."), 1);
    EXPECT_EQ(TovraEngine::NetworkView::Find(ManagedID(0, 22, 1)), nullptr);
    EXPECT_EQ(m_Log.CountErrors("View ID SceneID: 22 Level Prefix: 0 not found during lookup. Strange behaviour "
                                "may occur"),
              1);
}
} // namespace

namespace
{
TEST_F(NetworkScriptValues, HostRecordsCrossFieldForFieldWithPeerTextsBounded)
{
    HostData host;
    host.natAssisted = 1;
    host.gameType = "arena";
    host.gameName = std::string(5000, 'n'); // longer than a peer's text can be
    host.connectedPlayers = 3;
    host.playerLimit = 8;
    host.ipAddresses = {"10.0.0.2", "192.168.1.4"};
    host.port = 25000;
    host.passwordProtected = true;
    host.comment = "c\xc3\xa9";
    host.hostLabel = "label";
    auto* managed = reinterpret_cast<TovraEngine::HostData*>(HostDataToScripting(host));
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(managed->get_flagA());
    EXPECT_EQ(qorvax::StringToUTF8(managed->get_textA()), "arena");
    EXPECT_EQ(qorvax::StringToUTF8(managed->get_textB()), std::string(4096, 'n'));
    EXPECT_EQ(managed->get_numberA(), 3);
    EXPECT_EQ(managed->get_numberB(), 8);
    ASSERT_EQ(managed->get_textList()->Length(), 2);
    EXPECT_EQ(qorvax::StringToUTF8((*managed->get_textList())[1]), "192.168.1.4");
    EXPECT_EQ(managed->get_numberC(), 25000);
    EXPECT_TRUE(managed->get_flagB());
    EXPECT_EQ(qorvax::StringToUTF8(managed->get_textC()), "c\xc3\xa9");
    EXPECT_EQ(qorvax::StringToUTF8(managed->get_textD()), "label");

    // Back, with a flag stored as any non-zero value and a null text.
    managed->flagB = 7;
    managed->set_textA(nullptr);
    HostData back;
    HostDataFromScripting(reinterpret_cast<ScriptingObjectPtr>(managed), back);
    EXPECT_TRUE(back.passwordProtected);
    EXPECT_EQ(back.gameType, "");
    EXPECT_EQ(back.ipAddresses, host.ipAddresses);
    EXPECT_EQ(back.port, 25000);
    EXPECT_EQ(back.hostLabel, "label");
}
} // namespace
