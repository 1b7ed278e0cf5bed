#include "Managed/TovraEngine/MasterServer.h"

namespace TovraEngine
{

qorvax::String* MasterServer::get_ipAddress()
{
    static qorvax::InternalCall<qorvax::String*()> s_Call("TovraEngine.MasterServer::get_ipAddress()");
    return s_Call();
}

void MasterServer::set_ipAddress(qorvax::String* value)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call(
        "TovraEngine.MasterServer::set_ipAddress(string)");
    s_Call(value);
}

int32_t MasterServer::get_port()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.MasterServer::get_port()");
    return s_Call();
}

void MasterServer::set_port(int32_t value)
{
    static qorvax::InternalCall<void(int32_t)> s_Call("TovraEngine.MasterServer::set_port(int)");
    s_Call(value);
}

int32_t MasterServer::get_updateRate()
{
    static qorvax::InternalCall<int32_t()> s_Call("TovraEngine.MasterServer::get_updateRate()");
    return s_Call();
}

void MasterServer::set_updateRate(int32_t value)
{
    static qorvax::InternalCall<void(int32_t)> s_Call("TovraEngine.MasterServer::set_updateRate(int)");
    s_Call(value);
}

bool MasterServer::get_dedicatedServer()
{
    static qorvax::InternalCall<bool()> s_Call("TovraEngine.MasterServer::get_dedicatedServer()");
    return s_Call();
}

void MasterServer::set_dedicatedServer(bool value)
{
    static qorvax::InternalCall<void(bool)> s_Call("TovraEngine.MasterServer::set_dedicatedServer(bool)");
    s_Call(value);
}

void MasterServer::QueryHostList(qorvax::String* gameType)
{
    static qorvax::InternalCall<void(qorvax::String*)> s_Call(
        "TovraEngine.MasterServer::QueryHostList(string)");
    s_Call(gameType);
}

qorvax::Array<HostData*>* MasterServer::PollHostList()
{
    static qorvax::InternalCall<qorvax::Array<HostData*>*()> s_Call(
        "TovraEngine.MasterServer::PollHostList()");
    return s_Call();
}

void MasterServer::ClearHostList()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.MasterServer::ClearHostList()");
    s_Call();
}

void MasterServer::RegisterHost(qorvax::String* gameType, qorvax::String* gameName, qorvax::String* comment)
{
    static qorvax::InternalCall<void(qorvax::String*, qorvax::String*, qorvax::String*)> s_Call(
        "TovraEngine.MasterServer::RegisterHost(string,string,string)");
    s_Call(gameType, gameName, comment);
}

void MasterServer::UnregisterHost()
{
    static qorvax::InternalCall<void()> s_Call("TovraEngine.MasterServer::UnregisterHost()");
    s_Call();
}

} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::MasterServer);
