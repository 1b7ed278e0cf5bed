#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Qorvax/ScriptingInvocation.h"
#include "Runtime/Qorvax/Tests/CoroutineTestSupport.h"
#include "Runtime/Settings/ModuleInterfaces.h"

using namespace script_tests;
using bridge_tests::ClassPtr;

namespace
{
// The GUI module's side of OnGUI: its behaviour list, state records and the run of OnGUI.
class HookGUIModule : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return nullptr; }
    int GetGUITargetDisplayMask(ScriptingClassPtr) override { return displays; }
    void AddGUIBehaviour(ListNode<QorvaxBehaviour>& node) override
    {
        events.push_back("add");
        listed.push_back(node);
    }
    // The records are opaque to the bridge; any block serves.
    OnGUIObjectState* CreateGUIState() override
    {
        states.insert(new int32_t[4]());
        return reinterpret_cast<OnGUIObjectState*>(*states.rbegin());
    }
    void DestroyGUIState(OnGUIObjectState* state) override
    {
        int32_t* block = reinterpret_cast<int32_t*>(state);
        states.erase(block);
        delete[] block;
    }
    bool DoOnGUI(int display, OnGUIObjectState* state, int layoutFlag, int skinMode, ScriptingMethodPtr method,
                 int instanceID) override
    {
        events.push_back("run " + std::to_string(layoutFlag) + " " + std::to_string(skinMode) + " " +
                         std::to_string(display));
        lastState = state;
        lastInstanceID = instanceID;
        auto* behaviour = dynamic_cast<QorvaxBehaviour*>(FindInstanceIDInMap(instanceID));
        ScriptingInvocationNoArgs call{ScriptingMethodHandle(method)};
        call.object = behaviour->GetInstance();
        call.InvokeDefault();
        return true;
    }

    int displays = 6;
    std::vector<std::string> events;
    List<QorvaxBehaviour> listed;
    std::set<int32_t*> states;
    OnGUIObjectState* lastState = nullptr;
    int lastInstanceID = 0;
};

// The audio module's side of script filters: one record per behaviour, its DSP and bypass.
class HookAudioModule : public IAudio
{
public:
    struct Filter
    {
        QorvaxBehaviour* owner;
        int dsp;
        bool bypass;
    };
    void SetPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    AudioCustomFilter* CreateAudioCustomFilter(QorvaxBehaviour& behaviour) override
    {
        filters.push_back(new Filter{&behaviour, 0, true});
        return reinterpret_cast<AudioCustomFilter*>(filters.back());
    }
    void* GetAudioCustomFilterDSP(AudioCustomFilter* filter) override { return &Of(filter).dsp; }
    void* GetOrCreateAudioCustomFilterDSP(AudioCustomFilter* filter) override { return &Of(filter).dsp; }
    void SetDSPBypass(void* dsp, bool bypass) override
    {
        for (Filter* filter : filters)
            if (&filter->dsp == dsp) filter->bypass = bypass;
    }
    void ReleaseAudioCustomFilter(AudioCustomFilter* filter) override
    {
        ++released;
        for (auto it = filters.begin(); it != filters.end(); ++it)
            if (*it == &Of(filter))
            {
                delete *it;
                filters.erase(it);
                return;
            }
        ADD_FAILURE() << "released a filter twice";
    }
    static Filter& Of(AudioCustomFilter* filter) { return *reinterpret_cast<Filter*>(filter); }
    ~HookAudioModule() override
    {
        for (Filter* filter : filters)
            delete filter;
    }

    std::vector<Filter*> filters;
    int released = 0;
};

class ScriptModuleHooks : public CoroutineWorld
{
public:
    void TearDown() override
    {
        CoroutineWorld::TearDown();
        SetIMGUIModule(nullptr);
        SetAudioModule(nullptr);
    }
    QorvaxBehaviour& AddHooked(Tovra::GameObject& gameObject,
                               ScriptingClassPtr klass = ClassPtr<ModuleHooked>())
    {
        return LoadBehaviour(gameObject, &ScriptFor(klass), true);
    }
    HookGUIModule m_GUI;
    HookAudioModule m_Audio;
};
} // namespace

TEST_F(ScriptModuleHooks, WithoutTheModulesNothingIsCalledOrMade)
{
    QorvaxBehaviour& hooked = AddHooked(NewGameObject("Plain"));
    TakeCalls();
    EXPECT_FALSE(hooked.CallOnGUI(0, 0, 0));
    EXPECT_EQ(nullptr, hooked.GetGUIState());
    EXPECT_EQ(nullptr, hooked.GetOrCreateAudioFilterDSP());
    EXPECT_EQ(nullptr, hooked.GetAudioFilterDSP());
    hooked.SetAudioFilterBypass(true);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ScriptModuleHooks, GUIListStateAndRunOfOnGUI)
{
    SetIMGUIModule(&m_GUI);
    Tovra::GameObject& go = NewGameObject("Gui");
    QorvaxBehaviour& hooked = AddHooked(go);
    QorvaxBehaviour& other = AddHooked(go, ClassPtr<MessageReceiver>());
    EXPECT_EQ((std::vector<std::string>{"add"}), m_GUI.events);
    EXPECT_TRUE(hooked.IsInGUIList());
    EXPECT_FALSE(other.IsInGUIList());
    EXPECT_EQ(1u, m_GUI.listed.size());
    EXPECT_EQ(6, hooked.GetGUITargetDisplayMask());
    EXPECT_FALSE(other.CallOnGUI(1, 2, 3));
    TakeCalls();

    // The run goes through the module with the pass's values; the start check runs first; one
    // state record serves every call.
    EXPECT_TRUE(hooked.CallOnGUI(7, 1, 0));
    EXPECT_TRUE(hooked.DidStart());
    EXPECT_TRUE(hooked.CallOnGUI(8, 2, 1));
    EXPECT_EQ((std::vector<std::string>{"OnGUI", "OnGUI"}), TakeCalls());
    EXPECT_EQ((std::vector<std::string>{"add", "run 7 1 0", "run 8 2 1"}), m_GUI.events);
    EXPECT_EQ(hooked.GetGUIState(), m_GUI.lastState);
    EXPECT_EQ(hooked.GetInstanceID(), m_GUI.lastInstanceID);
    ASSERT_EQ(1u, m_GUI.states.size());

    // Disabling takes it off the list, enabling puts it back; destruction frees the state.
    hooked.SetEnabled(false);
    EXPECT_FALSE(hooked.IsInGUIList());
    hooked.SetEnabled(true);
    EXPECT_TRUE(hooked.IsInGUIList());
    go.SetActive(false);
    EXPECT_EQ((std::vector<std::string>{"add", "run 7 1 0", "run 8 2 1", "add"}), m_GUI.events);
    EXPECT_TRUE(m_GUI.listed.empty());
    DestroyObjectWithChecks(&go, false);
    EXPECT_TRUE(m_GUI.states.empty());
}

TEST_F(ScriptModuleHooks, AudioFilterFollowsEnablingAndIsReleasedWithTheBehaviour)
{
    SetAudioModule(&m_Audio);
    Tovra::GameObject& go = NewGameObject("Filtered");
    QorvaxBehaviour& hooked = AddHooked(go);
    QorvaxBehaviour& plain = AddHooked(go, ClassPtr<MessageReceiver>());
    // Enabling made the filter and turned its bypass off; a script without OnAudioFilterRead has none.
    ASSERT_EQ(1u, m_Audio.filters.size());
    EXPECT_EQ(&hooked, m_Audio.filters[0]->owner);
    EXPECT_FALSE(m_Audio.filters[0]->bypass);
    EXPECT_EQ(&m_Audio.filters[0]->dsp, hooked.GetAudioFilterDSP());
    EXPECT_EQ(hooked.GetAudioFilterDSP(), hooked.GetOrCreateAudioFilterDSP());
    EXPECT_EQ(nullptr, plain.GetOrCreateAudioFilterDSP());

    hooked.SetEnabled(false);
    EXPECT_TRUE(m_Audio.filters[0]->bypass);
    hooked.SetEnabled(true);
    EXPECT_FALSE(m_Audio.filters[0]->bypass);

    // An inactive object makes no filter until it is active.
    Tovra::GameObject& dormant = NewGameObject("Dormant", false);
    QorvaxBehaviour& late = AddHooked(dormant);
    EXPECT_EQ(nullptr, late.GetOrCreateAudioFilterDSP());
    EXPECT_EQ(1u, m_Audio.filters.size());

    DestroyObjectWithChecks(&go, false);
    EXPECT_EQ(1, m_Audio.released);
    EXPECT_TRUE(m_Audio.filters.empty());
}
