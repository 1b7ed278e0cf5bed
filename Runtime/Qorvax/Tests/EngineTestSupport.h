#pragma once
// The engine side the manager and wrapper tests need: the class registry, the global manager table,
// the engine's slots into the runtime, and a QorvaxManager made as loading makes it.
#include <string>
#include <vector>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Qorvax/QorvaxManager.h"

namespace bridge_tests
{
void EnsureEngineForBridgeTests();
// Also the engine's internal calls, registered once, for suites that call through managed classes.
void EnsureEngineAndInternalCallsForBridgeTests();

// A QorvaxManager in slot 5 over the names, made ready; destroyed (and the slot emptied) with it.
class ReadyManager
{
public:
    explicit ReadyManager(std::vector<std::string> names);
    ~ReadyManager();
    QorvaxManager& operator*() const { return *m_Manager; }
    QorvaxManager* operator->() const { return m_Manager; }

private:
    QorvaxManager* m_Manager;
};

template <class T> T* ProduceEngineObject()
{
    EnsureEngineForBridgeTests();
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace bridge_tests
