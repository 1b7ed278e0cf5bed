#pragma once
// The values a coroutine hands back to the engine to say when it resumes.
#include "Kits/Qorvax/Qorvax.h"

namespace TovraEngine
{
class YieldInstruction : public qorvax::Object
{
public:
    QORVAX_CLASS(YieldInstruction, qorvax::Object, "TovraEngine.dll", "TovraEngine", "YieldInstruction") {}
};

// Made by the engine only: it keeps the address of the native coroutine record, which the
// finaliser hands back.
class Coroutine : public YieldInstruction
{
public:
    qorvax::IntPtr m_Ptr;

    void Finalize();

    QORVAX_CLASS(Coroutine, YieldInstruction, "TovraEngine.dll", "TovraEngine", "Coroutine")
    {
        c.Field("m_Ptr", &Coroutine::m_Ptr, qorvax::kFieldPrivate);
        c.Finalizer(&Coroutine::Finalize);
    }
};

// An asynchronous engine operation that a coroutine can wait for; it keeps the native operation's
// address.
class AsyncOperation : public YieldInstruction
{
public:
    qorvax::IntPtr m_Ptr;

    QORVAX_CLASS(AsyncOperation, YieldInstruction, "TovraEngine.dll", "TovraEngine", "AsyncOperation")
    {
        c.Field("m_Ptr", &AsyncOperation::m_Ptr, qorvax::kFieldPrivate);
    }
};

class WaitForSeconds : public YieldInstruction
{
public:
    float m_Seconds;

    void ctor(float seconds) { m_Seconds = seconds; }

    QORVAX_CLASS(WaitForSeconds, YieldInstruction, "TovraEngine.dll", "TovraEngine", "WaitForSeconds")
    {
        c.Field("m_Seconds", &WaitForSeconds::m_Seconds, qorvax::kFieldPrivate);
        c.Constructor(&WaitForSeconds::ctor);
    }
};

class WaitForEndOfFrame : public YieldInstruction
{
public:
    QORVAX_CLASS(WaitForEndOfFrame, YieldInstruction, "TovraEngine.dll", "TovraEngine", "WaitForEndOfFrame") {}
};

class WaitForFixedUpdate : public YieldInstruction
{
public:
    QORVAX_CLASS(WaitForFixedUpdate, YieldInstruction, "TovraEngine.dll", "TovraEngine", "WaitForFixedUpdate") {}
};
} // namespace TovraEngine
