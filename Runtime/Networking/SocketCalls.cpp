#include "Runtime/Networking/SocketCalls.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace
{
std::atomic<const SocketCalls*> g_Calls{nullptr};
} // namespace

const SocketCalls& GetSystemSocketCalls()
{
    static const SocketCalls system = {&::socket, &::setsockopt, &::connect,    &::getsockname, &::send,
                                       &::recv,   &::close,      &::getifaddrs, &::freeifaddrs};
    return system;
}

const SocketCalls& GetSocketCalls()
{
    const SocketCalls* calls = g_Calls.load();
    return calls != nullptr ? *calls : GetSystemSocketCalls();
}

const SocketCalls* SetSocketCalls(const SocketCalls* calls)
{
    return g_Calls.exchange(calls);
}

void ReportSocketError(const char* text)
{
    std::perror(text);
}
