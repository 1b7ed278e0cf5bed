#pragma once
// The master server from scripts: registering this server's host, asking for the hosts of a game
// type, and where the master server is. Results arrive as the engine's messages and the host list.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Networking.h"

namespace TovraEngine
{
class MasterServer : public qorvax::Object
{
public:
    // The master server's address as dotted text, or a host name looked up on first use.
    static qorvax::String* get_ipAddress();
    static void set_ipAddress(qorvax::String* value);
    static int32_t get_port();
    static void set_port(int32_t value);
    static int32_t get_updateRate();
    static void set_updateRate(int32_t value);
    static bool get_dedicatedServer();
    static void set_dedicatedServer(bool value);
    static void QueryHostList(qorvax::String* gameType);
    // The hosts of the last reply, new records each time.
    static qorvax::Array<HostData*>* PollHostList();
    static void ClearHostList();
    static void RegisterHost(qorvax::String* gameType, qorvax::String* gameName, qorvax::String* comment);
    static void RegisterHost(qorvax::String* gameType, qorvax::String* gameName)
    {
        RegisterHost(gameType, gameName, qorvax::StringNew(""));
    }
    static void UnregisterHost();

    QORVAX_CLASS(MasterServer, qorvax::Object, "TovraEngine.dll", "TovraEngine", "MasterServer")
    {
        c.Sealed();
        c.Property("ipAddress", &MasterServer::get_ipAddress, &MasterServer::set_ipAddress);
        c.Property("port", &MasterServer::get_port, &MasterServer::set_port);
        c.Property("updateRate", &MasterServer::get_updateRate, &MasterServer::set_updateRate);
        c.Property("dedicatedServer", &MasterServer::get_dedicatedServer, &MasterServer::set_dedicatedServer);
        c.Method("QueryHostList", &MasterServer::QueryHostList);
        c.Method("PollHostList", &MasterServer::PollHostList);
        c.Method("ClearHostList", &MasterServer::ClearHostList);
        c.Method("RegisterHost", static_cast<void (*)(qorvax::String*, qorvax::String*, qorvax::String*)>(
                                     &MasterServer::RegisterHost));
        c.Method("RegisterHost",
                 static_cast<void (*)(qorvax::String*, qorvax::String*)>(&MasterServer::RegisterHost));
        c.Method("UnregisterHost", &MasterServer::UnregisterHost);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::MasterServer);
