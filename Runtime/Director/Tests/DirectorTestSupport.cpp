#include "Runtime/Director/Tests/DirectorTestSupport.h"

#include <algorithm>
#include <cmath>

#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/TovraEngineAssembly.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Qorvax/InternalCallRegistration.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TimeManager.h"

namespace director_tests
{
namespace
{
double s_ClockNow = 200.0;
std::vector<std::string> s_Logged;

uint64_t WorldTicks()
{
    return uint64_t(std::llround(s_ClockNow * 1e9));
}

bool WorldTimebase(uint32_t* numerator, uint32_t* denominator)
{
    *numerator = 1;
    *denominator = 1;
    return true;
}

void RecordLog(const char* message, const char*, int, bool)
{
    s_Logged.push_back(message);
}
} // namespace

void EnsureDirectorTestEngine()
{
    static const bool started = []
    {
        RegisterAllInternalCalls();
        qorvax::Initialize("Tests");
        RegisterTovraEngineAssembly();
        qorvax::AssemblyOpen(qorvax::GetRootDomain(), "TovraEngine.dll");
        if (Object::FindClassRecord(Tovra::GameObject::kClassID) == nullptr)
        {
            RegisterGeneratedClassList();
            RegisterAllClasses();
            CreateMessageRegistry();
            InitializeGlobalManagerSlots();
            InitializeAllClasses();
            BuildMessageHandlerTable();
        }
        return true;
    }();
    (void)started;
}

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void RecordingPlayable::PrepareFrame(const PlayableFrameInfo&, Playable*)
{
    prepared.fetch_add(1);
    // Parallel playables may be prepared on workers: they only count.
    if (!m_Parallel)
        Calls().push_back("PrepareFrame " + m_Name);
}

void RecordingPlayable::ProcessFrame(int, const PlayableFrameInfo&, DirectorPlayer*, intptr_t)
{
    processed.fetch_add(1);
    Calls().push_back("ProcessFrame " + m_Name);
}

void TestPlayer::OnGraphTopologyChanged(PlayableFrameInfo&, Playable*, int)
{
    topologyChanges.fetch_add(1);
}

void DirectorWorld::SetUp()
{
    EnsureDirectorTestEngine();
    m_HadManager = GetDirectorManagerPtr() != nullptr;
    DestroyDirectorManager();
    CreateDirectorManager();
    Calls().clear();
    s_Logged.clear();
    GetGlobalCallbacks().logMessage.Register(&RecordLog);

    m_Layer = GetDefaultPlatformLayer();
    m_Layer.GetTicks = &WorldTicks;
    m_Layer.GetTimebase = &WorldTimebase;
    SetPlatformLayer(&m_Layer);
    m_Time = NewObjectWithLabel<TimeManager>(kMemBaseObject, kMemBaseObject);
    m_Time->Reset();
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->SetMaximumAllowedTimestep(1.0f);
    m_Input = NewObjectWithLabel<InputManager>(kMemBaseObject, kMemBaseObject);
    m_Input->Reset();
    m_Calls = NewObjectWithLabel<DelayedCallManager>(kMemBaseObject, kMemBaseObject);
    SetGlobalManagerSlot(kTimeManager, m_Time);
    SetGlobalManagerSlot(kInputManager, m_Input);
    SetGlobalManagerSlot(kDelayedCallManager, m_Calls);
    m_Time->ResetClocks(true);
}

void DirectorWorld::TearDown()
{
    for (RecordingPlayable* playable : m_Playables)
        playable->QueueForDestruction();
    m_Playables.clear();
    DestroyDirectorManager();
    if (m_HadManager)
        CreateDirectorManager();
    m_Calls->ClearAll();
    for (int slot : {kTimeManager, kInputManager, kDelayedCallManager})
        SetGlobalManagerSlot(slot, nullptr);
    DeleteObjectWithLabel(m_Calls, kMemBaseObject);
    DeleteObjectWithLabel(m_Input, kMemBaseObject);
    DeleteObjectWithLabel(m_Time, kMemBaseObject);
    SetPlatformLayer(nullptr);
    GetGlobalCallbacks().logMessage.Unregister(&RecordLog);
    s_Logged.clear();
}

void DirectorWorld::AdvanceClock(double seconds)
{
    s_ClockNow += seconds;
    m_Time->Update();
}

void DirectorWorld::AdvanceClockOnly(double seconds)
{
    s_ClockNow += seconds;
}

const std::vector<std::string>& DirectorWorld::Logged() const
{
    return s_Logged;
}

int DirectorWorld::LoggedCount(const std::string& message) const
{
    return int(std::count(s_Logged.begin(), s_Logged.end(), message));
}

RecordingPlayable* DirectorWorld::NewPlayable(const std::string& name, bool parallel)
{
    auto* playable = NewObjectWithLabel<RecordingPlayable>(kMemDirector, name, parallel);
    m_Playables.push_back(playable);
    return playable;
}
} // namespace director_tests

namespace director_tests
{
void DirectorWorld::ReleasePlayable(Playable* playable)
{
    m_Playables.erase(std::remove(m_Playables.begin(), m_Playables.end(), playable), m_Playables.end());
    playable->QueueForDestruction();
}
} // namespace director_tests
