#include "Runtime/Player/Tests/PlayerLoopTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"

void EnsureEngineClassesRegistered()
{
    if (Object::FindClassRecord(GameObject::kClassID) != nullptr)
        return;
    RegisterGeneratedClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    InitializeGlobalManagerSlots();
    InitializeAllClasses();
    BuildMessageHandlerTable();
}

namespace
{
double s_Now = 100.0;

uint64_t ScriptedTicks()
{
    return uint64_t(std::llround(s_Now * 1e9));
}

bool NanosecondTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

std::vector<std::string> s_Messages;

void CaptureMessage(const char* message, const char*, int, bool)
{
    s_Messages.push_back(message);
}
} // namespace

ScriptedClock::ScriptedClock() : m_Layer(GetDefaultPlatformLayer())
{
    m_Layer.GetTicks = &ScriptedTicks;
    m_Layer.GetTimebase = &NanosecondTimebase;
    SetPlatformLayer(&m_Layer);
}

ScriptedClock::~ScriptedClock()
{
    SetPlatformLayer(nullptr);
}

void ScriptedClock::Advance(double seconds)
{
    s_Now += seconds;
}

LoggedMessages::LoggedMessages()
{
    s_Messages.clear();
    GetGlobalCallbacks().logMessage.Register(&CaptureMessage);
}

LoggedMessages::~LoggedMessages()
{
    GetGlobalCallbacks().logMessage.Unregister(&CaptureMessage);
    s_Messages.clear();
}

const std::vector<std::string>& LoggedMessages::Get() const
{
    return s_Messages;
}

int LoggedMessages::Count(const std::string& message) const
{
    return int(std::count(s_Messages.begin(), s_Messages.end(), message));
}
