#pragma once
// The legacy networking's value types, its bit stream and host records, and the attribute that marks
// a script method as a remote call. What they mean (addresses, ownership, packing) is native; the
// managed side adds equality, hashing and defaults.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
// A peer; index -1 is unassigned.
struct NetworkPlayer
{
    int32_t index;

    // Players are made by the networking, never from an address.
    void ctor(qorvax::String* ip, int32_t port);
    static NetworkPlayer get_unassigned() { return {-1}; }
    static bool op_Equality(NetworkPlayer a, NetworkPlayer b) { return a.index == b.index; }
    static bool op_Inequality(NetworkPlayer a, NetworkPlayer b) { return a.index != b.index; }
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const { return index; }
    qorvax::String* ToString() const;
    // The local peer's own values come from its socket, any other player's from the manager.
    qorvax::String* get_ipAddress() const;
    int32_t get_port() const;
    qorvax::String* get_guid() const;
    static qorvax::String* get_externalIP();
    static int32_t get_externalPort();

    QORVAX_STRUCT(NetworkPlayer, "TovraEngine.dll", "TovraEngine", "NetworkPlayer")
    {
        c.Field("index", &NetworkPlayer::index);
        c.Constructor(&NetworkPlayer::ctor);
        c.Property("ipAddress", &NetworkPlayer::get_ipAddress);
        c.Property("port", &NetworkPlayer::get_port);
        c.Property("guid", &NetworkPlayer::get_guid);
        c.Property("externalIP", &NetworkPlayer::get_externalIP);
        c.Property("externalPort", &NetworkPlayer::get_externalPort);
        c.Property("unassigned", &NetworkPlayer::get_unassigned);
        c.Method("op_Equality", &NetworkPlayer::op_Equality);
        c.Method("op_Inequality", &NetworkPlayer::op_Inequality);
        c.Method("Equals", &NetworkPlayer::Equals);
        c.Method("GetHashCode", &NetworkPlayer::GetHashCode);
        c.Method("ToString", &NetworkPlayer::ToString);
    }
};

// A networked view's identifier; all words zero when unassigned.
struct NetworkViewID
{
    int32_t word0, word1, word2;

    static NetworkViewID get_unassigned();
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    qorvax::String* ToString() const;
    static bool Internal_Compare(NetworkViewID a, NetworkViewID b);
    static bool op_Equality(NetworkViewID a, NetworkViewID b) { return Internal_Compare(a, b); }
    static bool op_Inequality(NetworkViewID a, NetworkViewID b) { return !Internal_Compare(a, b); }
    bool Equals(qorvax::Object* other) const;
    int32_t GetHashCode() const { return word0 ^ word1 ^ word2; }

    QORVAX_STRUCT(NetworkViewID, "TovraEngine.dll", "TovraEngine", "NetworkViewID")
    {
        c.Field("word0", &NetworkViewID::word0, qorvax::kFieldPrivate);
        c.Field("word1", &NetworkViewID::word1, qorvax::kFieldPrivate);
        c.Field("word2", &NetworkViewID::word2, qorvax::kFieldPrivate);
        c.Property("unassigned", &NetworkViewID::get_unassigned);
        c.Property("isMine", &NetworkViewID::get_isMine);
        c.Property("owner", &NetworkViewID::get_owner);
        c.Method("ToString", &NetworkViewID::ToString);
        c.Method("Internal_Compare", &NetworkViewID::Internal_Compare);
        c.Method("op_Equality", &NetworkViewID::op_Equality);
        c.Method("op_Inequality", &NetworkViewID::op_Inequality);
        c.Method("Equals", &NetworkViewID::Equals);
        c.Method("GetHashCode", &NetworkViewID::GetHashCode);
    }
};

class NetworkView;

// What a remote call or a state update carries about its origin.
struct NetworkMessageInfo
{
    double timestamp;
    NetworkPlayer sender;
    NetworkViewID viewID;

    double get_timestamp() const { return timestamp; }
    NetworkPlayer get_sender() const { return sender; }
    // Null, with an error logged, while the message names no view.
    NetworkView* get_networkView() const;
    NetworkView* NullNetworkView() const;

    QORVAX_STRUCT(NetworkMessageInfo, "TovraEngine.dll", "TovraEngine", "NetworkMessageInfo")
    {
        c.Field("timestamp", &NetworkMessageInfo::timestamp, qorvax::kFieldPrivate);
        c.Field("sender", &NetworkMessageInfo::sender, qorvax::kFieldPrivate);
        c.Field("viewID", &NetworkMessageInfo::viewID, qorvax::kFieldPrivate);
        c.Property("timestamp", &NetworkMessageInfo::get_timestamp);
        c.Property("sender", &NetworkMessageInfo::get_sender);
        c.Property("networkView", &NetworkMessageInfo::get_networkView);
        c.Method("NullNetworkView", &NetworkMessageInfo::NullNetworkView);
    }
};
static_assert(sizeof(NetworkMessageInfo) == 24, "the native form is 24 bytes");

// The component of a networked game object.
class NetworkView : public Behaviour
{
public:
    // Null, with an error logged by the networking, when no view has the ID.
    static NetworkView* Find(NetworkViewID viewID);

    QORVAX_CLASS(NetworkView, Behaviour, "TovraEngine.dll", "TovraEngine", "NetworkView")
    {
        c.Sealed();
        c.Method("Find", &NetworkView::Find);
    }
};

// The serializer handed to scripts during state synchronization; zero when not bound.
class BitStream : public qorvax::Object
{
public:
    qorvax::IntPtr nativeStream;

    // The maximum difference a float, vector or quaternion may drift by unsent.
    static constexpr float kDefaultMaxDelta = 0.00001f;

    void Serialize(bool& value);
    void Serialize(char16_t& value);
    void Serialize(int16_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(float& value, float maxDelta);
    void Serialize(Quaternion& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(Vector3& value) { Serialize(value, kDefaultMaxDelta); }
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(NetworkPlayer& value);
    void Serialize(NetworkViewID& value);
    // Itself the internal call: a string read is bounded by the compressor and the bits left.
    void Serialize(qorvax::String*& value);
    bool get_isReading();
    bool get_isWriting();

    QORVAX_CLASS(BitStream, qorvax::Object, "TovraEngine.dll", "TovraEngine", "BitStream")
    {
        c.Sealed();
        c.Field("nativeStream", &BitStream::nativeStream, qorvax::kFieldPrivate);
        c.Method("Serialize", static_cast<void (BitStream::*)(bool&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(char16_t&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(int16_t&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(int32_t&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(float&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(float&, float)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(Quaternion&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(Quaternion&, float)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(Vector3&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(Vector3&, float)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(NetworkPlayer&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(NetworkViewID&)>(&BitStream::Serialize));
        c.Method("Serialize", static_cast<void (BitStream::*)(qorvax::String*&)>(&BitStream::Serialize));
        c.Property("isReading", &BitStream::get_isReading);
        c.Property("isWriting", &BitStream::get_isWriting);
    }
};

// One host of the native host list: ten words carried unchanged, whose meaning the native list
// alone knows; the two flags are held as 1 or 0.
class HostData : public qorvax::Object
{
public:
    int32_t flagA;
    qorvax::String* textA;
    qorvax::String* textB;
    int32_t numberA;
    int32_t numberB;
    qorvax::Array<qorvax::String*>* textList;
    int32_t numberC;
    int32_t flagB;
    qorvax::String* textC;
    qorvax::String* textD;

    void ctor() {}
    bool get_flagA() { return flagA != 0; }
    void set_flagA(bool value) { flagA = value ? 1 : 0; }
    qorvax::String* get_textA() { return textA; }
    void set_textA(qorvax::String* value) { textA = value; }
    qorvax::String* get_textB() { return textB; }
    void set_textB(qorvax::String* value) { textB = value; }
    int32_t get_numberA() { return numberA; }
    void set_numberA(int32_t value) { numberA = value; }
    int32_t get_numberB() { return numberB; }
    void set_numberB(int32_t value) { numberB = value; }
    qorvax::Array<qorvax::String*>* get_textList() { return textList; }
    void set_textList(qorvax::Array<qorvax::String*>* value) { textList = value; }
    int32_t get_numberC() { return numberC; }
    void set_numberC(int32_t value) { numberC = value; }
    bool get_flagB() { return flagB != 0; }
    void set_flagB(bool value) { flagB = value ? 1 : 0; }
    qorvax::String* get_textC() { return textC; }
    void set_textC(qorvax::String* value) { textC = value; }
    qorvax::String* get_textD() { return textD; }
    void set_textD(qorvax::String* value) { textD = value; }

    QORVAX_CLASS(HostData, qorvax::Object, "TovraEngine.dll", "TovraEngine", "HostData")
    {
        c.Sealed();
        c.Field("flagA", &HostData::flagA, qorvax::kFieldPrivate);
        c.Field("textA", &HostData::textA, qorvax::kFieldPrivate);
        c.Field("textB", &HostData::textB, qorvax::kFieldPrivate);
        c.Field("numberA", &HostData::numberA, qorvax::kFieldPrivate);
        c.Field("numberB", &HostData::numberB, qorvax::kFieldPrivate);
        c.Field("textList", &HostData::textList, qorvax::kFieldPrivate);
        c.Field("numberC", &HostData::numberC, qorvax::kFieldPrivate);
        c.Field("flagB", &HostData::flagB, qorvax::kFieldPrivate);
        c.Field("textC", &HostData::textC, qorvax::kFieldPrivate);
        c.Field("textD", &HostData::textD, qorvax::kFieldPrivate);
        c.Constructor(&HostData::ctor);
        c.Property("flagA", &HostData::get_flagA, &HostData::set_flagA);
        c.Property("textA", &HostData::get_textA, &HostData::set_textA);
        c.Property("textB", &HostData::get_textB, &HostData::set_textB);
        c.Property("numberA", &HostData::get_numberA, &HostData::set_numberA);
        c.Property("numberB", &HostData::get_numberB, &HostData::set_numberB);
        c.Property("textList", &HostData::get_textList, &HostData::set_textList);
        c.Property("numberC", &HostData::get_numberC, &HostData::set_numberC);
        c.Property("flagB", &HostData::get_flagB, &HostData::set_flagB);
        c.Property("textC", &HostData::get_textC, &HostData::set_textC);
        c.Property("textD", &HostData::get_textD, &HostData::set_textD);
    }
};

// Marks a script method that peers may call remotely.
class RPC : public qorvax::Attribute
{
    QORVAX_CLASS(RPC, qorvax::Attribute, "TovraEngine.dll", "TovraEngine", "RPC") {}
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::NetworkPlayer);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::NetworkViewID);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::NetworkMessageInfo);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::NetworkView);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::BitStream);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::HostData);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::RPC);
