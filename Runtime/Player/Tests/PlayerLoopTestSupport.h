#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/iOS/PlatformLayer.h"

// Registers the engine's classes and builds the message tables once per program, as engine
// start-up does, unless something in the program already did.
void EnsureEngineClassesRegistered();

// Real time for the time manager from a clock the test moves (ticks are nanoseconds).
class ScriptedClock
{
public:
    ScriptedClock();
    ~ScriptedClock();
    ScriptedClock(const ScriptedClock&) = delete;
    ScriptedClock& operator=(const ScriptedClock&) = delete;

    static void Advance(double seconds);

private:
    PlatformLayer m_Layer;
};

// Every message logged while alive.
class LoggedMessages
{
public:
    LoggedMessages();
    ~LoggedMessages();
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    const std::vector<std::string>& Get() const;
    int Count(const std::string& message) const;
};
