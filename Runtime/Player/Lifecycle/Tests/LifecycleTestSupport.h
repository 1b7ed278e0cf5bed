#pragma once
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviour.h"

// A behaviour the test content carries: it counts its updates and records the application
// messages it receives into the trace.
class TestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(TestBehaviour, Behaviour, 250, "TestBehaviour")
    DECLARE_OBJECT_SERIALIZE()

    explicit TestBehaviour(MemoryLabel label) : Behaviour(label), m_UpdateNode(this) {}

    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    static void InitializeClass();

private:
    BehaviourListNode m_UpdateNode;
};

// Everything the life-cycle tests observe, in order: console lines, messages, module calls,
// destruction of the objects the test labelled.
struct LifecycleTrace
{
    std::vector<std::string> console;
    std::vector<std::string> events;
    int behaviourUpdates = 0;
    // A script's quit request: the update that brings the count to this sets the input manager's
    // quit flag (0: never).
    int quitAfterUpdates = 0;

    void Clear()
    {
        console.clear();
        events.clear();
        behaviourUpdates = 0;
    }
    int CountConsole(const std::string& line) const;
    int CountEvents(const std::string& event) const;
};
LifecycleTrace& GetLifecycleTrace();

// Registers the test behaviour's class callbacks; before the engine's class registration.
void RegisterTestClasses();
// Captures console output into the trace; the console still writes it to standard output.
void CaptureConsole();
// Records "destroyed <label>" into the trace when the object is deleted.
void LabelForDestruction(Object& object, const std::string& label);
