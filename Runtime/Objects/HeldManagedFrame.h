#pragma once
#include "Runtime/Objects/ScriptComponentInterface.h"

// The managed frame that the script calls of one pass share, held for the whole pass (released
// when a native exception leaves it too).
class HeldManagedFrame
{
public:
    HeldManagedFrame() : m_Scripts(GetScriptComponentInterface())
    {
        if (m_Scripts != nullptr) m_Token = m_Scripts->HoldManagedFrame();
    }
    ~HeldManagedFrame()
    {
        if (m_Scripts != nullptr) m_Scripts->ReleaseManagedFrame(m_Token);
    }
    HeldManagedFrame(const HeldManagedFrame&) = delete;
    HeldManagedFrame& operator=(const HeldManagedFrame&) = delete;

private:
    ScriptComponentInterface* m_Scripts;
    int32_t m_Token = -1;
};
