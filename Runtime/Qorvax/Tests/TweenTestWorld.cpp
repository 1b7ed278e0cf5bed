#include "Runtime/Qorvax/Tests/TweenTestWorld.h"

#include <cstdio>

#include "Managed/Game/GameAssembly.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Qorvax/QorvaxManager.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"

namespace tween_tests
{
namespace
{
std::vector<std::string>* s_Log = nullptr;

void DeclareTweenTestClasses()
{
    qorvax::ClassOf<TweenListener>();
}

template <class Component> void RecordPrepare(Component&)
{
    Record().push_back("prepare");
}

template <class Component> void RecordApply(Component& tween)
{
    Record().push_back("apply " + Describe(qorvax::BoxValue(tween.percentage)));
}

template <class Component> void PlugRecordingRoutes()
{
    for (auto& route : Component::Routes())
        route = {&RecordPrepare<Component>, &RecordApply<Component>};
}
} // namespace

std::vector<std::string>& Record()
{
    return script_tests::ScriptCalls();
}

std::string Describe(qorvax::Object* value)
{
    if (!value)
        return "null";
    if (qorvax::HoldsExactly<float>(value))
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(qorvax::UnboxValue<float>(value)));
        return text;
    }
    if (qorvax::HoldsExactly<qorvax::String>(value))
        return qorvax::StringToUTF8(static_cast<qorvax::String*>(value));
    if (value->GetClass()->IsSubclassOf(qorvax::ClassOf<te::Object>()))
        return qorvax::StringToUTF8(static_cast<te::Object*>(value)->get_name());
    return value->GetClass()->GetFullName();
}

qorvax::Object* Text(const char* text)
{
    return qorvax::StringNew(text);
}

qorvax::Object* Number(float value)
{
    return qorvax::BoxValue(value);
}

void TweenWorld::SetUp()
{
    CoroutineWorld::SetUp();
    static const bool registered = (RegisterGameAssembly(),
                                    qorvax::RegisterAssemblyDefinition("TweenTests.dll", &DeclareTweenTestClasses), true);
    (void)registered;
    m_Manager.reset();
    m_Manager = std::make_unique<bridge_tests::ReadyManager>(
        std::vector<std::string>{"TovraEngine.dll", "ScriptTests.dll", "Game.dll", "TweenTests.dll"});
    m_SavedRoutes = Game::TweenComponent::Routes();
    m_SavedCopyRoutes = Game::TweenComponentCopy::Routes();
    PlugRecordingRoutes<Game::TweenComponent>();
    PlugRecordingRoutes<Game::TweenComponentCopy>();
    s_Log = new std::vector<std::string>();
    GetGlobalCallbacks().logMessage.Register(&RecordLog);
    // The first frame after the clocks' reset is a short nominal one.
    Frames(1);
    Record().clear();
}

void TweenWorld::TearDown()
{
    GetGlobalCallbacks().logMessage.Unregister(&RecordLog);
    delete s_Log;
    s_Log = nullptr;
    Game::TweenComponent::Routes() = m_SavedRoutes;
    Game::TweenComponentCopy::Routes() = m_SavedCopyRoutes;
    Game::TweenComponent::Registry()->Clear();
    Game::TweenComponentCopy::Registry()->Clear();
    // AddComponent made the scripts of these classes; they go after the objects that use them.
    for (qorvax::Class* klass : {qorvax::ClassOf<Game::TweenComponent>(), qorvax::ClassOf<Game::TweenComponentCopy>(),
                                 qorvax::ClassOf<TweenListener>()})
        if (QorvaxScript* script =
                FindQorvaxScriptByClass(GetScriptingManager()->m_Scripts, scripting_detail::Engine(klass)))
            m_Objects.insert(m_Objects.begin(), script->GetInstanceID());
    CoroutineWorld::TearDown();
}

te::GameObject* TweenWorld::Managed(Tovra::GameObject& gameObject)
{
    return static_cast<te::GameObject*>(scripting_detail::Kit(GetOrCreateScriptingWrapper(&gameObject)));
}

te::GameObject* TweenWorld::NewTarget(const char* name, bool active)
{
    return Managed(NewGameObject(name, active));
}

void TweenWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame(false);
}

std::vector<std::string> TweenWorld::Take()
{
    std::vector<std::string> taken;
    taken.swap(Record());
    return taken;
}

std::vector<std::string> TweenWorld::TakeLog()
{
    std::vector<std::string> entries;
    entries.swap(*s_Log);
    return entries;
}

void TweenWorld::RecordLog(const char* message, const char*, int logType, bool)
{
    if (s_Log != nullptr)
        s_Log->push_back(std::to_string(logType) + " " + message);
}
} // namespace tween_tests
