#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Qorvax/Coroutine.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Settings/TimeManager.h"

namespace script_tests
{
namespace
{
// Read on the engine's own threads too (the batch-delete thread's timing), while a frame moves it.
std::atomic<double> s_CoroutineClockNow{50.0};

uint64_t CoroutineClockTicks()
{
    return uint64_t(std::llround(s_CoroutineClockNow.load(std::memory_order_relaxed) * 1e9));
}

bool CoroutineClockTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}
} // namespace

void CoroutineWorld::SetUp()
{
    ScriptWorld::SetUp();
    m_Layer = GetDefaultPlatformLayer();
    m_Layer.GetTicks = &CoroutineClockTicks;
    m_Layer.GetTimebase = &CoroutineClockTimebase;
    SetPlatformLayer(&m_Layer);
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Time->SetFixedDeltaTime(float(m_FrameSeconds));
    m_Time->SetMaximumAllowedTimestep(1.0f);
    SetGlobalManagerSlot(kTimeManager, m_Time);
    m_Time->ResetClocks(true);
    // The first frame after a reset takes a nominal step; later ones follow the clock.
    PlayerLoop();
    ScriptCalls().clear();
}

void CoroutineWorld::TearDown()
{
    SharedYieldValue() = nullptr;
    ScriptWorld::TearDown();
    // The deletion thread frees through the platform layer's heap: it must be done before the
    // layer goes.
    StopBatchDeleteThread();
    SetGlobalManagerSlot(kTimeManager, nullptr);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
}

QorvaxBehaviour& CoroutineWorld::NewHost(const char* name)
{
    Tovra::GameObject& gameObject = NewGameObject(name);
    return LoadBehaviour(gameObject, &ScriptFor(bridge_tests::ClassPtr<CoroutineHost>()));
}

void CoroutineWorld::DestroyHost(QorvaxBehaviour& host)
{
    ScriptHooks().clear();
    DestroyObjectWithChecks(host.GetGameObjectPtr(), false);
}

void CoroutineWorld::Frame(bool recordUpdates)
{
    const size_t start = ScriptCalls().size();
    s_CoroutineClockNow.store(s_CoroutineClockNow.load(std::memory_order_relaxed) + m_FrameSeconds,
                              std::memory_order_relaxed);
    PlayerLoop();
    if (!recordUpdates)
        ScriptCalls().erase(std::remove(ScriptCalls().begin() + long(start), ScriptCalls().end(), "Update"),
                            ScriptCalls().end());
    ScriptCalls().push_back("|");
}

void CoroutineWorld::ReleaseManagedCoroutines(std::vector<ScriptingObjectPtr>& coroutines)
{
    for (ScriptingObjectPtr& managed : coroutines)
    {
        if (managed == nullptr) continue;
        auto* record = static_cast<Coroutine*>(ScriptingObjectGetNativeRecord(managed));
        ScriptingObjectSetNativeRecord(managed, nullptr);
        if (record != nullptr) Coroutine::ReleaseFromManaged(record);
        managed = nullptr;
    }
}
} // namespace script_tests
