#pragma once
// A sample script that hops from the first scene to "level1". In the first scene it counts the runs
// in the preference "runs", keeps itself across the load and loads "level1" from a coroutine,
// logging the operation before and after; in "level1" it loads the prefab "Prefabs/Marker" (asked
// for as "PREFABS\Marker"), instantiates it and logs its script and a scriptable object made by
// name, then quits: how many frames the load takes depends on the machine. Marker is the prefab's
// script, HopRecord the scriptable object.
#include <string>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/SampleScripts/ScriptLog.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/SceneManagement.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace SampleScripts
{
class Marker : public TovraEngine::QorvaxBehaviour
{
    QORVAX_CLASS(Marker, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts", "Marker") {}
};

class HopRecord : public TovraEngine::ScriptableObject
{
    QORVAX_CLASS(HopRecord, TovraEngine::ScriptableObject, "SampleScripts.dll", "SampleScripts", "HopRecord")
    {
    }
};

namespace scene_hopper
{
inline void LogOperation(const char* when, TovraEngine::AsyncOperation* operation)
{
    ScriptLog("SceneHopper", "%s: progress %.2f, isDone %s", when, double(operation->get_progress()),
              operation->get_isDone() ? "true" : "false");
}

// Loads "level1" and waits for it as a yielded operation.
class HopRoutine : public qorvax::Iterator
{
public:
    TovraEngine::AsyncOperation* m_Operation;

    bool MoveNext() override
    {
        namespace sm = TovraEngine::SceneManagement;
        switch (state)
        {
        case 0:
            m_Operation =
                sm::SceneManager::LoadSceneAsync(qorvax::StringNew("level1"), sm::LoadSceneMode::Single);
            if (m_Operation == nullptr)
            {
                ScriptLog("SceneHopper", "level1 could not be loaded");
                state = -1;
                return false;
            }
            LogOperation("loading level1", m_Operation);
            current = m_Operation;
            state = 1;
            return true;
        case 1:
            LogOperation("loaded level1", m_Operation);
            state = -1;
            return false;
        default:
            return false;
        }
    }

    QORVAX_CLASS(HopRoutine, qorvax::Iterator, "SampleScripts.dll", "SampleScripts", "HopRoutine")
    {
        c.Field("m_Operation", &HopRoutine::m_Operation, qorvax::kFieldPrivate);
        c.VirtualMethod("MoveNext", &HopRoutine::MoveNext);
    }
};
} // namespace scene_hopper

class SceneHopper : public TovraEngine::QorvaxBehaviour
{
public:
    void Start()
    {
        qorvax::String* scene = TovraEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
        const std::string name = scene != nullptr ? qorvax::StringToUTF8(scene) : "(null)";
        ScriptLog("SceneHopper", "Start in scene %s", name.c_str());
        if (name == "level1")
        {
            InLevel1();
            TovraEngine::Application::Quit();
        }
        else
            InFirstScene();
    }

    QORVAX_CLASS(SceneHopper, TovraEngine::QorvaxBehaviour, "SampleScripts.dll", "SampleScripts",
                 "SceneHopper")
    {
        c.Method("Start", &SceneHopper::Start);
    }

private:
    void InFirstScene()
    {
        using TovraEngine::PlayerPrefs;
        qorvax::String* key = qorvax::StringNew("runs");
        const int32_t runs = PlayerPrefs::GetInt(key);
        ScriptLog("SceneHopper", "runs %d", runs);
        PlayerPrefs::SetInt(key, runs + 1);
        PlayerPrefs::Save();
        // The coroutine runs on this behaviour, which must outlive the single load to see it end.
        TovraEngine::Object::DontDestroyOnLoad(get_gameObject());
        StartCoroutine_Auto(qorvax::New<scene_hopper::HopRoutine>());
    }

    void InLevel1()
    {
        namespace te = TovraEngine;
        auto* prefab = te::Resources::Load<te::GameObject>(qorvax::StringNew("PREFABS\\Marker"));
        if (!te::Object::op_Implicit(prefab))
        {
            ScriptLog("SceneHopper", "no prefab under Prefabs/Marker");
            return;
        }
        te::GameObject* instance = te::Object::Instantiate<te::GameObject>(prefab);
        auto* marker = instance->GetComponent<Marker>();
        ScriptLog("SceneHopper", "instantiated %s with script %s",
                  qorvax::StringToUTF8(instance->get_name()).c_str(),
                  te::Object::op_Implicit(marker) ? marker->GetClass()->GetFullName().c_str() : "(none)");
        te::ScriptableObject* record = te::ScriptableObject::CreateInstance(qorvax::StringNew("HopRecord"));
        ScriptLog("SceneHopper", "created %s",
                  record != nullptr ? record->GetClass()->GetFullName().c_str() : "null");
    }
};
} // namespace SampleScripts
