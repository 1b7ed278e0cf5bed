#include "Runtime/Networking/HostData.h"

#include <algorithm>

#include "Kits/NetKit/StringCompressor.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
template <class T> T* Field(ScriptingObjectPtr managed, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(ScriptingObjectGetClass(managed), name);
    if (field == nullptr) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(managed) + ScriptingFieldGetOffset(field));
}

// A peer's text is held to what the compressor ever carries.
ScriptingStringPtr BoundedString(const std::string& text)
{
    return ScriptingStringNewLength(text.data(), std::min<size_t>(text.size(), netkit::kMaxCompressedStringLength));
}

template <class T> void Set(ScriptingObjectPtr managed, const char* name, T value)
{
    if (T* field = Field<T>(managed, name)) *field = value;
}

template <class T> T Get(ScriptingObjectPtr managed, const char* name)
{
    T* field = Field<T>(managed, name);
    return field != nullptr ? *field : T();
}
} // namespace

ScriptingObjectPtr HostDataToScripting(const HostData& host)
{
    ScriptingObjectPtr managed = ScriptingObjectNewOrNull(GetCoreScriptingClasses().hostData);
    const ScriptingManager* manager = GetScriptingManager();
    if (managed == nullptr || manager == nullptr) return nullptr;
    ScriptingArrayPtr addresses =
        ScriptingArrayNew(manager->GetCommonClasses().systemString, sizeof(ScriptingStringPtr), host.ipAddresses.size());
    for (size_t i = 0; addresses != nullptr && i < host.ipAddresses.size(); ++i)
        ScriptingArraySetRef(addresses, i, BoundedString(host.ipAddresses[i]));
    Set<int32_t>(managed, "flagA", host.natAssisted);
    Set<ScriptingStringPtr>(managed, "textA", BoundedString(host.gameType));
    Set<ScriptingStringPtr>(managed, "textB", BoundedString(host.gameName));
    Set<int32_t>(managed, "numberA", host.connectedPlayers);
    Set<int32_t>(managed, "numberB", host.playerLimit);
    Set<ScriptingArrayPtr>(managed, "textList", addresses);
    Set<int32_t>(managed, "numberC", host.port);
    Set<int32_t>(managed, "flagB", host.passwordProtected ? 1 : 0);
    Set<ScriptingStringPtr>(managed, "textC", BoundedString(host.comment));
    Set<ScriptingStringPtr>(managed, "textD", BoundedString(host.hostLabel));
    return managed;
}

void HostDataFromScripting(ScriptingObjectPtr managed, HostData& host)
{
    host = HostData();
    if (managed == nullptr) return;
    host.natAssisted = Get<int32_t>(managed, "flagA");
    host.gameType = ScriptingStringToUTF8(Get<ScriptingStringPtr>(managed, "textA"));
    host.gameName = ScriptingStringToUTF8(Get<ScriptingStringPtr>(managed, "textB"));
    host.connectedPlayers = Get<int32_t>(managed, "numberA");
    host.playerLimit = Get<int32_t>(managed, "numberB");
    ScriptingArrayPtr addresses = Get<ScriptingArrayPtr>(managed, "textList");
    for (size_t i = 0; i < ScriptingArrayLength(addresses); ++i)
        host.ipAddresses.push_back(ScriptingStringToUTF8(ScriptingArrayGetRef(addresses, i)));
    host.port = Get<int32_t>(managed, "numberC");
    host.passwordProtected = Get<int32_t>(managed, "flagB") != 0;
    host.comment = ScriptingStringToUTF8(Get<ScriptingStringPtr>(managed, "textC"));
    host.hostLabel = ScriptingStringToUTF8(Get<ScriptingStringPtr>(managed, "textD"));
}
