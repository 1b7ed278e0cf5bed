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
// address and its reference, which the finaliser drops. Every accessor raises the null-reference
// error when there is no native operation.
class AsyncOperation : public YieldInstruction
{
public:
    qorvax::IntPtr m_Ptr;

    void InternalDestroy();
    // An operation released already has nothing left to release.
    void Finalize()
    {
        if (m_Ptr.value != 0) InternalDestroy();
    }
    bool get_isDone();
    float get_progress();
    int32_t get_priority();
    // A negative priority is logged and stored as 0.
    void set_priority(int32_t value);
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool value);

    QORVAX_CLASS(AsyncOperation, YieldInstruction, "TovraEngine.dll", "TovraEngine", "AsyncOperation")
    {
        c.Field("m_Ptr", &AsyncOperation::m_Ptr, qorvax::kFieldPrivate);
        c.Method("InternalDestroy", &AsyncOperation::InternalDestroy, 0);
        c.Finalizer(&AsyncOperation::Finalize);
        c.Property("isDone", &AsyncOperation::get_isDone);
        c.Property("progress", &AsyncOperation::get_progress);
        c.Property("priority", &AsyncOperation::get_priority, &AsyncOperation::set_priority);
        c.Property("allowSceneActivation", &AsyncOperation::get_allowSceneActivation,
                   &AsyncOperation::set_allowSceneActivation);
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
