// Internal calls of the legacy networking's values: players and view IDs over the network manager,
// the bit stream a script serializes state through (its first field is the packer of the current
// serialization, null outside one), and the message information's missing view.
#include <string>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Networking/LocalAddress.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Qorvax/BitstreamPacker.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRaise.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), text.size());
}

BitstreamPacker& PackerOf(ScriptingObjectPtr self)
{
    auto* packer = static_cast<BitstreamPacker*>(ScriptingObjectGetNativeRecord(self));
    if (packer == nullptr)
        RaiseNullReferenceException("CHECK_PTR");
    return *packer;
}
} // namespace

// internal call: TovraEngine.NetworkPlayer::Internal_GetIPAddress
ScriptingStringPtr NetworkPlayer_CUSTOM_Internal_GetIPAddress(int index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetPlayerIPAddress(index) : std::string());
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetPort
int NetworkPlayer_CUSTOM_Internal_GetPort(int index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerPort(index) : 0;
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetExternalIP
ScriptingStringPtr NetworkPlayer_CUSTOM_Internal_GetExternalIP()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetExternalIP() : std::string());
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetExternalPort
int NetworkPlayer_CUSTOM_Internal_GetExternalPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetExternalPort() : 0;
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetLocalIP
ScriptingStringPtr NetworkPlayer_CUSTOM_Internal_GetLocalIP()
{
    return NewString(GetLocalIP());
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetLocalPort
int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetLocalPort() : 0;
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetPlayerIndex
int NetworkPlayer_CUSTOM_Internal_GetPlayerIndex()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetPlayerID() : -1;
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetGUID
ScriptingStringPtr NetworkPlayer_CUSTOM_Internal_GetGUID(int index)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetPlayerGUID(index) : std::string("0"));
}

// internal call: TovraEngine.NetworkPlayer::Internal_GetLocalGUID
ScriptingStringPtr NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NewString(manager != nullptr ? manager->GetLocalGUID() : std::string("0"));
}

// internal call: TovraEngine.NetworkViewID::INTERNAL_get_unassigned
void NetworkViewID_CUSTOM_INTERNAL_get_unassigned(NetworkViewID* value)
{
    *value = NetworkViewID();
}

// internal call: TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(NetworkViewID* value)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(*value);
}

// internal call: TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner
void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(NetworkViewID* value, int* player)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    *player = manager != nullptr ? manager->GetOwnerOfViewID(*value) : -1;
}

// internal call: TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString
ScriptingStringPtr NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(NetworkViewID* value)
{
    return NewString(value->ToString());
}

// internal call: TovraEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare
bool NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(NetworkViewID* a, NetworkViewID* b)
{
    return *a == *b;
}

// internal call: TovraEngine.NetworkView::INTERNAL_CALL_Find
ScriptingObjectPtr NetworkView_CUSTOM_INTERNAL_CALL_Find(NetworkViewID* value)
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    INetworkView* view = manager != nullptr ? manager->FindView(*value) : nullptr;
    return view != nullptr ? GetOrCreateScriptingWrapper(view->GetViewComponent()) : nullptr;
}

// internal call: TovraEngine.NetworkMessageInfo::NullNetworkView
ScriptingObjectPtr NetworkMessageInfo_CUSTOM_NullNetworkView(NetworkMessageInfo* /*info*/)
{
    return nullptr;
}

// internal call: TovraEngine.BitStream::Serializeb
void BitStream_CUSTOM_Serializeb(ScriptingObjectPtr self, int* value)
{
    BitstreamPacker& packer = PackerOf(self);
    uint8_t byte = *value != 0 ? 1 : 0;
    packer.SerializeBool(byte);
    *value = byte;
}

// internal call: TovraEngine.BitStream::Serializec
void BitStream_CUSTOM_Serializec(ScriptingObjectPtr self, uint16_t* value)
{
    BitstreamPacker& packer = PackerOf(self);
    // The character's low byte, its first in memory: reading replaces that byte alone.
    auto* low = reinterpret_cast<uint8_t*>(value);
    packer.SerializeChar(*low);
}

// internal call: TovraEngine.BitStream::Serializes
void BitStream_CUSTOM_Serializes(ScriptingObjectPtr self, int16_t* value)
{
    PackerOf(self).SerializeShort(*value);
}

// internal call: TovraEngine.BitStream::Serializei
void BitStream_CUSTOM_Serializei(ScriptingObjectPtr self, int* value)
{
    PackerOf(self).SerializeInt(*value);
}

// internal call: TovraEngine.BitStream::Serializef
void BitStream_CUSTOM_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    PackerOf(self).SerializeFloat(*value, maxDelta);
}

// internal call: TovraEngine.BitStream::INTERNAL_CALL_Serializeq
void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).SerializeQuaternion(*value, maxDelta);
}

// internal call: TovraEngine.BitStream::INTERNAL_CALL_Serializev
void BitStream_CUSTOM_INTERNAL_CALL_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PackerOf(self).SerializeVector3(*value, maxDelta);
}

// internal call: TovraEngine.BitStream::INTERNAL_CALL_Serializen
void BitStream_CUSTOM_INTERNAL_CALL_Serializen(ScriptingObjectPtr self, NetworkViewID* value)
{
    PackerOf(self).SerializeViewID(*value);
}

// internal call: TovraEngine.BitStream::get_isReading
bool BitStream_Get_Custom_PropIsReading(ScriptingObjectPtr self)
{
    return PackerOf(self).IsReading();
}

// internal call: TovraEngine.BitStream::get_isWriting
bool BitStream_Get_Custom_PropIsWriting(ScriptingObjectPtr self)
{
    return PackerOf(self).IsWriting();
}

// internal call: TovraEngine.BitStream::Serialize
void BitStream_CUSTOM_Serialize(ScriptingObjectPtr self, ScriptingStringPtr* value)
{
    BitstreamPacker& packer = PackerOf(self);
    // The compressor bounds what it reads by its limit and by the bits left, before a managed
    // string is made.
    std::string text = packer.IsWriting() ? ScriptingStringToUTF8(*value) : std::string();
    packer.SerializeString(text);
    if (packer.IsReading()) *value = NewString(text);
}
