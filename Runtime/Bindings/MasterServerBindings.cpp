// Internal calls of TovraEngine.MasterServer over the master server interface in global slot 14;
// without it the getters answer the defaults and the rest does nothing.
#include <arpa/inet.h>

#include <string>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Networking/HostData.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Qorvax/CoreScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

// internal call: TovraEngine.MasterServer::get_ipAddress
ScriptingStringPtr MasterServer_Get_Custom_PropIpAddress()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master == nullptr) return ScriptingStringNew("");
    const netkit::SystemAddress& address = master->GetMasterServerAddress();
    const std::string text =
        address.binaryAddress != 0 ? address.ToString(false) : master->GetMasterServerHostName();
    return ScriptingStringNewLength(text.data(), text.size());
}

// A dotted address is taken as it is; any other text is a host name, looked up when first used.
// internal call: TovraEngine.MasterServer::set_ipAddress
void MasterServer_Set_Custom_PropIpAddress(ScriptingStringArg value)
{
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master == nullptr) return;
    const std::string text = value.ToUTF8();
    in_addr parsed{};
    const uint16_t port = master->GetMasterServerAddress().port;
    if (inet_pton(AF_INET, text.c_str(), &parsed) == 1)
    {
        master->SetMasterServerAddress(netkit::SystemAddress(parsed.s_addr, port));
        return;
    }
    master->SetMasterServerHostName(text);
    master->SetMasterServerAddress(netkit::SystemAddress(0, port));
}

// internal call: TovraEngine.MasterServer::get_port
int MasterServer_Get_Custom_PropPort()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetMasterServerAddress().port : int(kDefaultMasterServerPort);
}

// internal call: TovraEngine.MasterServer::set_port
void MasterServer_Set_Custom_PropPort(int value)
{
    MasterServerInterface* master = GetMasterServerInterfacePtr();
    if (master == nullptr) return;
    if (value < 0 || value > 65535)
    {
        ErrorString(FormatString("The master server port %d is not a port; it was left at %d.", value,
                                 int(master->GetMasterServerAddress().port)));
        return;
    }
    netkit::SystemAddress address = master->GetMasterServerAddress();
    address.port = uint16_t(value);
    master->SetMasterServerAddress(address);
}

// internal call: TovraEngine.MasterServer::get_updateRate
int MasterServer_Get_Custom_PropUpdateRate()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr ? master->GetUpdateRate() : 0;
}

// internal call: TovraEngine.MasterServer::set_updateRate
void MasterServer_Set_Custom_PropUpdateRate(int value)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr()) master->SetUpdateRate(value);
}

// internal call: TovraEngine.MasterServer::get_dedicatedServer
bool MasterServer_Get_Custom_PropDedicatedServer()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    return master != nullptr && master->GetDedicatedServer();
}

// internal call: TovraEngine.MasterServer::set_dedicatedServer
void MasterServer_Set_Custom_PropDedicatedServer(bool value)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr()) master->SetDedicatedServer(value);
}

// internal call: TovraEngine.MasterServer::QueryHostList
void MasterServer_CUSTOM_QueryHostList(ScriptingStringArg gameType)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->QueryHostList(gameType.ToUTF8());
}

// internal call: TovraEngine.MasterServer::PollHostList
ScriptingArrayPtr MasterServer_CUSTOM_PollHostList()
{
    const MasterServerInterface* master = GetMasterServerInterfacePtr();
    const size_t count = master != nullptr ? master->GetHostList().size() : 0;
    ScriptingArrayPtr hosts =
        ScriptingArrayNew(GetCoreScriptingClasses().hostData, sizeof(ScriptingObjectPtr), count);
    for (size_t i = 0; hosts != nullptr && i < count; ++i)
        ScriptingArraySetRef(hosts, i, HostDataToScripting(master->GetHostList()[i]));
    return hosts;
}

// internal call: TovraEngine.MasterServer::ClearHostList
void MasterServer_CUSTOM_ClearHostList()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr()) master->ClearHostList();
}

// internal call: TovraEngine.MasterServer::RegisterHost
void MasterServer_CUSTOM_RegisterHost(ScriptingStringArg gameType, ScriptingStringArg gameName,
                                      ScriptingStringArg comment)
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        master->RegisterHost(gameType.ToUTF8(), gameName.ToUTF8(), comment.ToUTF8());
}

// internal call: TovraEngine.MasterServer::UnregisterHost
void MasterServer_CUSTOM_UnregisterHost()
{
    if (MasterServerInterface* master = GetMasterServerInterfacePtr()) master->UnregisterHost();
}
