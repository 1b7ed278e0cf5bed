#pragma once
// Script classes of the script-component tests ("ScriptTests.dll"), each method recording its call;
// hooks let a test make a method throw or destroy its behaviour.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Physics.h"
#include "Managed/TovraEngine/Transform.h"

// An engine class the managed API will declare; the state-machine test names it.
namespace TovraEngine
{
class StateMachineBehaviour : public ScriptableObject
{
    QORVAX_CLASS(StateMachineBehaviour, ScriptableObject, "TovraEngine.dll", "TovraEngine",
                 "StateMachineBehaviour")
    {
        c.Abstract();
    }
};
} // namespace TovraEngine

namespace script_tests
{
inline std::vector<std::string>& ScriptCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
// Run after the named method recorded its call.
inline std::map<std::string, std::function<void(qorvax::Object*)>>& ScriptHooks()
{
    static std::map<std::string, std::function<void(qorvax::Object*)>> hooks;
    return hooks;
}
inline void RecordScriptCall(qorvax::Object* self, const char* name)
{
    ScriptCalls().push_back(name);
    auto hook = ScriptHooks().find(name);
    if (hook != ScriptHooks().end()) hook->second(self);
}

#define SCRIPT_TEST_METHOD(Name)                                                                             \
    void Name()                                                                                              \
    {                                                                                                        \
        RecordScriptCall(this, #Name);                                                                       \
    }

class LifecycleScript : public TovraEngine::QorvaxBehaviour
{
public:
    SCRIPT_TEST_METHOD(Awake)
    SCRIPT_TEST_METHOD(OnEnable)
    SCRIPT_TEST_METHOD(Start)
    SCRIPT_TEST_METHOD(FixedUpdate)
    SCRIPT_TEST_METHOD(Update)
    SCRIPT_TEST_METHOD(LateUpdate)
    SCRIPT_TEST_METHOD(OnDisable)
    SCRIPT_TEST_METHOD(OnDestroy)
    QORVAX_CLASS(LifecycleScript, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests",
                 "LifecycleScript")
    {
        c.Method("Awake", &LifecycleScript::Awake);
        c.Method("OnEnable", &LifecycleScript::OnEnable);
        c.Method("Start", &LifecycleScript::Start);
        c.Method("FixedUpdate", &LifecycleScript::FixedUpdate);
        c.Method("Update", &LifecycleScript::Update);
        c.Method("LateUpdate", &LifecycleScript::LateUpdate);
        c.Method("OnDisable", &LifecycleScript::OnDisable);
        c.Method("OnDestroy", &LifecycleScript::OnDestroy);
    }
};

// Only Update and LateUpdate: two managers, not three.
class OtherScript : public TovraEngine::QorvaxBehaviour
{
public:
    SCRIPT_TEST_METHOD(Update)
    SCRIPT_TEST_METHOD(LateUpdate)
    QORVAX_CLASS(OtherScript, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "OtherScript")
    {
        c.Method("Update", &OtherScript::Update);
        c.Method("LateUpdate", &OtherScript::LateUpdate);
    }
};

class ScriptableScript : public TovraEngine::ScriptableObject
{
public:
    SCRIPT_TEST_METHOD(Awake)
    SCRIPT_TEST_METHOD(OnEnable)
    SCRIPT_TEST_METHOD(OnDisable)
    SCRIPT_TEST_METHOD(OnDestroy)
    QORVAX_CLASS(ScriptableScript, TovraEngine::ScriptableObject, "ScriptTests.dll", "ScriptTests",
                 "ScriptableScript")
    {
        c.Method("Awake", &ScriptableScript::Awake);
        c.Method("OnEnable", &ScriptableScript::OnEnable);
        c.Method("OnDisable", &ScriptableScript::OnDisable);
        c.Method("OnDestroy", &ScriptableScript::OnDestroy);
    }
};

class TemplateStateScript : public TovraEngine::StateMachineBehaviour
{
public:
    SCRIPT_TEST_METHOD(Awake)
    SCRIPT_TEST_METHOD(OnEnable)
    SCRIPT_TEST_METHOD(Update)
    QORVAX_CLASS(TemplateStateScript, TovraEngine::StateMachineBehaviour, "ScriptTests.dll", "ScriptTests",
                 "TemplateStateScript")
    {
        c.Method("Awake", &TemplateStateScript::Awake);
        c.Method("OnEnable", &TemplateStateScript::OnEnable);
        c.Method("Update", &TemplateStateScript::Update);
    }
};

// Method-table cases.
class BaseUpdater : public TovraEngine::QorvaxBehaviour
{
public:
    void Update() { ScriptCalls().push_back("BaseUpdater.Update"); }
    void LateUpdate() { ScriptCalls().push_back("BaseUpdater.LateUpdate"); }
    QORVAX_CLASS(BaseUpdater, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "BaseUpdater")
    {
        c.Method("Update", &BaseUpdater::Update);
        c.Method("LateUpdate", &BaseUpdater::LateUpdate);
    }
};

class DerivedUpdater : public BaseUpdater
{
public:
    void Update() { ScriptCalls().push_back("DerivedUpdater.Update"); }
    QORVAX_CLASS(DerivedUpdater, BaseUpdater, "ScriptTests.dll", "ScriptTests", "DerivedUpdater")
    {
        c.Method("Update", &DerivedUpdater::Update);
    }
};

class SignatureScript : public TovraEngine::QorvaxBehaviour
{
public:
    void Update(int32_t) {}
    qorvax::IEnumerator* Start() { return nullptr; }
    qorvax::IEnumerator* Awake() { return nullptr; }
    void OnRenderImage(qorvax::Object*) {}
    void OnCollisionEnter(TovraEngine::Collision*) {}
    void OnCollisionExit(int32_t) {}
    void OnApplicationPause(bool) {}
    void OnApplicationFocus(bool, int32_t) {}
    void OnTransformChanged() {}
    void OnDestroy() {}
    void OnStateEnter(int32_t) {}
    QORVAX_CLASS(SignatureScript, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests",
                 "SignatureScript")
    {
        c.Method("Update", &SignatureScript::Update);
        c.Method("Start", &SignatureScript::Start);
        c.Method("Awake", &SignatureScript::Awake);
        c.Method("OnRenderImage", &SignatureScript::OnRenderImage);
        c.Method("OnCollisionEnter", &SignatureScript::OnCollisionEnter);
        c.Method("OnCollisionExit", &SignatureScript::OnCollisionExit);
        c.Method("OnApplicationPause", &SignatureScript::OnApplicationPause);
        c.Method("OnApplicationFocus", &SignatureScript::OnApplicationFocus);
        c.Method("OnTransformChanged", &SignatureScript::OnTransformChanged);
        c.Method("OnDestroy", &SignatureScript::OnDestroy);
        c.Method("OnStateEnter", &SignatureScript::OnStateEnter);
    }
};

class AbstractScript : public TovraEngine::QorvaxBehaviour
{
public:
    SCRIPT_TEST_METHOD(Update)
    QORVAX_CLASS(AbstractScript, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests",
                 "AbstractScript")
    {
        c.Abstract();
        c.Method("Update", &AbstractScript::Update);
    }
};

class NotAScript : public qorvax::Object
{
    QORVAX_CLASS(NotAScript, qorvax::Object, "ScriptTests.dll", "ScriptTests", "NotAScript") {}
};

class Outer : public qorvax::Object
{
public:
    class Inner : public TovraEngine::QorvaxBehaviour
    {
        QORVAX_CLASS(Inner, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "Inner")
        {
            c.DeclaringType(qorvax::type<Outer>);
        }
    };
    QORVAX_CLASS(Outer, qorvax::Object, "ScriptTests.dll", "ScriptTests", "Outer") {}
};

// Receives the seven mouse messages, each recorded as "<game object> <message>".
class MouseReceiver : public TovraEngine::QorvaxBehaviour
{
public:
#define MOUSE_TEST_MESSAGE(Name)                                                                             \
    void Name()                                                                                              \
    {                                                                                                        \
        RecordScriptCall(this, (qorvax::StringToUTF8(get_name()) + " " #Name).c_str());                      \
    }
    MOUSE_TEST_MESSAGE(OnMouseDown)
    MOUSE_TEST_MESSAGE(OnMouseUpAsButton)
    MOUSE_TEST_MESSAGE(OnMouseUp)
    MOUSE_TEST_MESSAGE(OnMouseDrag)
    MOUSE_TEST_MESSAGE(OnMouseEnter)
    MOUSE_TEST_MESSAGE(OnMouseOver)
    MOUSE_TEST_MESSAGE(OnMouseExit)
#undef MOUSE_TEST_MESSAGE
    QORVAX_CLASS(MouseReceiver, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "MouseReceiver")
    {
        c.Method("OnMouseDown", &MouseReceiver::OnMouseDown);
        c.Method("OnMouseUpAsButton", &MouseReceiver::OnMouseUpAsButton);
        c.Method("OnMouseUp", &MouseReceiver::OnMouseUp);
        c.Method("OnMouseDrag", &MouseReceiver::OnMouseDrag);
        c.Method("OnMouseEnter", &MouseReceiver::OnMouseEnter);
        c.Method("OnMouseOver", &MouseReceiver::OnMouseOver);
        c.Method("OnMouseExit", &MouseReceiver::OnMouseExit);
    }
};

// Fields an animation curve may drive: a float, a bool, a reference to an engine object, and an
// int (not animatable).
class AnimatedFields : public TovraEngine::QorvaxBehaviour
{
public:
    float speed;
    bool lit;
    TovraEngine::Transform* anchor;
    int32_t count;
    QORVAX_CLASS(AnimatedFields, TovraEngine::QorvaxBehaviour, "ScriptTests.dll", "ScriptTests", "AnimatedFields")
    {
        c.Field("speed", &AnimatedFields::speed);
        c.Field("lit", &AnimatedFields::lit);
        c.Field("anchor", &AnimatedFields::anchor);
        c.Field("count", &AnimatedFields::count);
    }
};

#undef SCRIPT_TEST_METHOD

// Declares every class above; the assembly "ScriptTests.dll" opens through it.
void RegisterScriptTestsAssembly();
} // namespace script_tests
