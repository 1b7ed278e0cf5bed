#include "Managed/TovraEngine/Networking.h"

#include <string>

#include "Managed/TovraEngine/Debug.h"

namespace TovraEngine
{
namespace
{
int32_t LocalPlayerIndex()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.NetworkPlayer::Internal_GetPlayerIndex()");
    return s_Call();
}
} // namespace

void NetworkPlayer::ctor(qorvax::String*, int32_t)
{
    Debug::LogError(qorvax::StringLiteral("A NetworkPlayer cannot be made from an IP address and a port: players "
                                          "come from the networking."));
    index = 0;
}

bool NetworkPlayer::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<NetworkPlayer>()) return false;
    return qorvax::UnboxValue<NetworkPlayer>(other).index == index;
}

qorvax::String* NetworkPlayer::ToString() const
{
    return qorvax::StringNew(std::to_string(index));
}

qorvax::String* NetworkPlayer::get_ipAddress() const
{
    if (index == LocalPlayerIndex())
    {
        static qorvax::InternalCall<qorvax::String*()> s_Local("TovraEngine.NetworkPlayer::Internal_GetLocalIP()");
        return s_Local();
    }
    static qorvax::InternalCall<qorvax::String*(int32_t)> s_Call(
        "TovraEngine.NetworkPlayer::Internal_GetIPAddress(int)");
    return s_Call(index);
}

int32_t NetworkPlayer::get_port() const
{
    if (index == LocalPlayerIndex())
    {
        static qorvax::InternalCall<int32_t()> s_Local("TovraEngine.NetworkPlayer::Internal_GetLocalPort()");
        return s_Local();
    }
    static qorvax::InternalCall<int32_t(int32_t)> s_Call("TovraEngine.NetworkPlayer::Internal_GetPort(int)");
    return s_Call(index);
}

qorvax::String* NetworkPlayer::get_guid() const
{
    if (index == LocalPlayerIndex())
    {
        static qorvax::InternalCall<qorvax::String*()> s_Local("TovraEngine.NetworkPlayer::Internal_GetLocalGUID()");
        return s_Local();
    }
    static qorvax::InternalCall<qorvax::String*(int32_t)> s_Call("TovraEngine.NetworkPlayer::Internal_GetGUID(int)");
    return s_Call(index);
}

qorvax::String* NetworkPlayer::get_externalIP()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.NetworkPlayer::Internal_GetExternalIP()");
    return s_Call();
}

int32_t NetworkPlayer::get_externalPort()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.NetworkPlayer::Internal_GetExternalPort()");
    return s_Call();
}

NetworkViewID NetworkViewID::get_unassigned()
{
    static qorvax::InternalCall<void(NetworkViewID*)> s_Call(
        "TovraEngine.NetworkViewID::INTERNAL_get_unassigned(TovraEngine.NetworkViewID&)");
    NetworkViewID value;
    s_Call(&value);
    return value;
}

bool NetworkViewID::get_isMine() const
{
    static qorvax::InternalCall<bool(NetworkViewID*)> s_Call(
        "TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine(TovraEngine.NetworkViewID&)");
    NetworkViewID copy = *this;
    return s_Call(&copy);
}

NetworkPlayer NetworkViewID::get_owner() const
{
    static qorvax::InternalCall<void(NetworkViewID*, NetworkPlayer*)> s_Call(
        "TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner(TovraEngine.NetworkViewID&,"
        "TovraEngine.NetworkPlayer&)");
    NetworkViewID copy = *this;
    NetworkPlayer owner{-1};
    s_Call(&copy, &owner);
    return owner;
}

qorvax::String* NetworkViewID::ToString() const
{
    static qorvax::InternalCall<qorvax::String*(NetworkViewID*)> s_Call(
        "TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString(TovraEngine.NetworkViewID&)");
    NetworkViewID copy = *this;
    return s_Call(&copy);
}

bool NetworkViewID::Internal_Compare(NetworkViewID a, NetworkViewID b)
{
    static qorvax::InternalCall<bool(NetworkViewID*, NetworkViewID*)> s_Call(
        "TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare(TovraEngine.NetworkViewID&,"
        "TovraEngine.NetworkViewID&)");
    return s_Call(&a, &b);
}

bool NetworkViewID::Equals(qorvax::Object* other) const
{
    if (other == nullptr || other->GetClass() != qorvax::ClassOf<NetworkViewID>()) return false;
    return Internal_Compare(*this, qorvax::UnboxValue<NetworkViewID>(other));
}

NetworkView* NetworkView::Find(NetworkViewID viewID)
{
    static qorvax::InternalCall<NetworkView*(NetworkViewID*)> s_Call(
        "TovraEngine.NetworkView::INTERNAL_CALL_Find(TovraEngine.NetworkViewID&)");
    return s_Call(&viewID);
}

NetworkView* NetworkMessageInfo::get_networkView() const
{
    if (NetworkViewID::op_Equality(viewID, NetworkViewID::get_unassigned()))
    {
        Debug::LogError(qorvax::StringLiteral("No NetworkView is assigned to this NetworkMessageInfo object. Note "
                                              "that this is expected in OnNetworkInstantiate()."));
        return NullNetworkView();
    }
    return NetworkView::Find(viewID);
}

NetworkView* NetworkMessageInfo::NullNetworkView() const
{
    static qorvax::InternalCall<NetworkView*(const NetworkMessageInfo*)> s_Call(
        "TovraEngine.NetworkMessageInfo::NullNetworkView()");
    return s_Call(this);
}

void BitStream::Serialize(bool& value)
{
    static qorvax::InternalCall<void(BitStream*, int32_t*)> s_Call("TovraEngine.BitStream::Serializeb(int&)");
    int32_t word = value ? 1 : 0;
    s_Call(this, &word);
    value = word != 0;
}

void BitStream::Serialize(char16_t& value)
{
    static qorvax::InternalCall<void(BitStream*, char16_t*)> s_Call("TovraEngine.BitStream::Serializec(char&)");
    s_Call(this, &value);
}

void BitStream::Serialize(int16_t& value)
{
    static qorvax::InternalCall<void(BitStream*, int16_t*)> s_Call("TovraEngine.BitStream::Serializes(int16&)");
    s_Call(this, &value);
}

void BitStream::Serialize(int32_t& value)
{
    static qorvax::InternalCall<void(BitStream*, int32_t*)> s_Call("TovraEngine.BitStream::Serializei(int&)");
    s_Call(this, &value);
}

void BitStream::Serialize(float& value, float maxDelta)
{
    static qorvax::InternalCall<void(BitStream*, float*, float)> s_Call(
        "TovraEngine.BitStream::Serializef(single&,single)");
    s_Call(this, &value, maxDelta);
}

void BitStream::Serialize(Quaternion& value, float maxDelta)
{
    static qorvax::InternalCall<void(BitStream*, Quaternion*, float)> s_Call(
        "TovraEngine.BitStream::INTERNAL_CALL_Serializeq(TovraEngine.BitStream,TovraEngine.Quaternion&,single)");
    s_Call(this, &value, maxDelta);
}

void BitStream::Serialize(Vector3& value, float maxDelta)
{
    static qorvax::InternalCall<void(BitStream*, Vector3*, float)> s_Call(
        "TovraEngine.BitStream::INTERNAL_CALL_Serializev(TovraEngine.BitStream,TovraEngine.Vector3&,single)");
    s_Call(this, &value, maxDelta);
}

void BitStream::Serialize(NetworkPlayer& value)
{
    int32_t index = value.index;
    Serialize(index);
    value.index = index;
}

void BitStream::Serialize(NetworkViewID& value)
{
    static qorvax::InternalCall<void(BitStream*, NetworkViewID*)> s_Call(
        "TovraEngine.BitStream::INTERNAL_CALL_Serializen(TovraEngine.BitStream,TovraEngine.NetworkViewID&)");
    s_Call(this, &value);
}

void BitStream::Serialize(qorvax::String*& value)
{
    static qorvax::InternalCall<void(BitStream*, qorvax::String**)> s_Call(
        "TovraEngine.BitStream::Serialize(string&)");
    s_Call(this, &value);
}

bool BitStream::get_isReading()
{
    static qorvax::InternalCall<bool(BitStream*)> s_Call("TovraEngine.BitStream::get_isReading()");
    return s_Call(this);
}

bool BitStream::get_isWriting()
{
    static qorvax::InternalCall<bool(BitStream*)> s_Call("TovraEngine.BitStream::get_isWriting()");
    return s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::NetworkPlayer);
QORVAX_DESCRIBE_CLASS(TovraEngine::NetworkViewID);
QORVAX_DESCRIBE_CLASS(TovraEngine::NetworkMessageInfo);
QORVAX_DESCRIBE_CLASS(TovraEngine::NetworkView);
QORVAX_DESCRIBE_CLASS(TovraEngine::BitStream);
QORVAX_DESCRIBE_CLASS(TovraEngine::HostData);
QORVAX_DESCRIBE_CLASS(TovraEngine::RPC);
