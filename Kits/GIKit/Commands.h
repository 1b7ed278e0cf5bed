#pragma once
#include <atomic>

#include "Kits/GIKit/Event.h"
#include "Kits/GIKit/Lights.h"
#include "Kits/GIKit/UpdateWorker.h"

// Commands reach the worker written whole into its command ring (or run at once when it has no
// thread); they run on the worker with the worker as their argument and are destroyed in place.
namespace gikit
{
class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(UpdateWorker& worker) = 0;
};

// Calls `setter` with the value on the system (or probe set) of the identifier; an identifier the
// worker does not hold is ignored.
template <class Target, class Value> class SetParameterCommand : public Command
{
public:
    typedef void (Target::*Setter)(const Value&);
    SetParameterCommand(const GeoGuid& id, const Value& value, Setter setter)
        : m_Id(id), m_Value(value), m_Setter(setter)
    {
    }

    void Execute(UpdateWorker& worker) override
    {
        worker.Log(CommandKind::SetParameter, m_Id);
        if (Target* target = worker.Find(m_Id, static_cast<const Target*>(nullptr)))
            (target->*m_Setter)(m_Value);
    }

private:
    GeoGuid m_Id;
    Value m_Value;
    Setter m_Setter;
};

class WorkerFunctionCommand : public Command
{
public:
    typedef void (UpdateWorker::*Function)();
    explicit WorkerFunctionCommand(Function function) : m_Function(function) {}
    void Execute(UpdateWorker& worker) override { (worker.*m_Function)(); }

private:
    Function m_Function;
};

template <class T> class WorkerFunctionParameterCommand : public Command
{
public:
    typedef void (UpdateWorker::*Function)(const T&);
    WorkerFunctionParameterCommand(Function function, const T& value) : m_Function(function), m_Value(value)
    {
    }
    void Execute(UpdateWorker& worker) override { (worker.*m_Function)(m_Value); }

private:
    Function m_Function;
    T m_Value;
};

// Adds the light, or replaces the light of the same identifier.
template <class Light> class UpdateLightCommandGeneric : public Command
{
public:
    explicit UpdateLightCommandGeneric(const Light& light) : m_Light(light) {}
    void Execute(UpdateWorker& worker) override { worker.UpdateLight(m_Light); }
    const Light& GetLight() const { return m_Light; }

private:
    Light m_Light;
};

// The record follows the command's table pointer on its own 16 bytes.
static_assert(sizeof(UpdateLightCommandGeneric<DirectionalLight>) == 112);
static_assert(sizeof(UpdateLightCommandGeneric<PointLight>) == 112);
static_assert(sizeof(UpdateLightCommandGeneric<Spotlight>) == 144);

// Runs one update and counts it off the updates in flight.
class UpdateCommand : public Command
{
public:
    explicit UpdateCommand(std::atomic<int>& inFlight) : m_InFlight(inFlight) {}
    void Execute(UpdateWorker& worker) override
    {
        worker.RunUpdate();
        m_InFlight.fetch_sub(1);
    }

private:
    std::atomic<int>& m_InFlight;
};

// Wakes the thread that waits for every earlier command to have run.
class FlushCommand : public Command
{
public:
    explicit FlushCommand(Event& done) : m_Done(done) {}
    void Execute(UpdateWorker& worker) override
    {
        worker.Log(CommandKind::Flush, GeoGuid());
        EventSet(m_Done, 1);
    }

private:
    Event& m_Done;
};
} // namespace gikit
