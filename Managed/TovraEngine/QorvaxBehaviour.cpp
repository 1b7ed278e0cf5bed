#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/YieldInstructions.h"

namespace TovraEngine
{
Coroutine* QorvaxBehaviour::StartCoroutine_Auto(qorvax::IEnumerator* routine)
{
    // The engine takes the routine as the object; a C++ interface pointer is a subobject of it.
    static qorvax::InternalCall<Coroutine*(QorvaxBehaviour*, qorvax::Object*)> s_Call(
        "TovraEngine.QorvaxBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)");
    return s_Call(this, qorvax::detail::CrossCast<qorvax::Object>(routine));
}

Coroutine* QorvaxBehaviour::StartCoroutine(qorvax::String* methodName)
{
    return StartCoroutine(methodName, nullptr);
}

Coroutine* QorvaxBehaviour::StartCoroutine(qorvax::String* methodName, qorvax::Object* value)
{
    static qorvax::InternalCall<Coroutine*(QorvaxBehaviour*, qorvax::String*, qorvax::Object*)> s_Call(
        "TovraEngine.QorvaxBehaviour::StartCoroutine(System.String,System.Object)");
    return s_Call(this, methodName, value);
}

void QorvaxBehaviour::StopCoroutine(qorvax::String* methodName)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, qorvax::String*)> s_Call(
        "TovraEngine.QorvaxBehaviour::StopCoroutine(System.String)");
    s_Call(this, methodName);
}

void QorvaxBehaviour::StopCoroutineViaEnumerator_Auto(qorvax::IEnumerator* routine)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, qorvax::Object*)> s_Call(
        "TovraEngine.QorvaxBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)");
    s_Call(this, qorvax::detail::CrossCast<qorvax::Object>(routine));
}

void QorvaxBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, Coroutine*)> s_Call(
        "TovraEngine.QorvaxBehaviour::StopCoroutine_Auto(TovraEngine.Coroutine)");
    s_Call(this, routine);
}

void QorvaxBehaviour::StopAllCoroutines()
{
    static qorvax::InternalCall<void(QorvaxBehaviour*)> s_Call("TovraEngine.QorvaxBehaviour::StopAllCoroutines()");
    s_Call(this);
}

void QorvaxBehaviour::Invoke(qorvax::String* methodName, float time)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, qorvax::String*, float)> s_Call(
        "TovraEngine.QorvaxBehaviour::Invoke(System.String,System.Single)");
    s_Call(this, methodName, time);
}

void QorvaxBehaviour::InvokeRepeating(qorvax::String* methodName, float time, float repeatRate)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, qorvax::String*, float, float)> s_Call(
        "TovraEngine.QorvaxBehaviour::InvokeRepeating(System.String,System.Single,System.Single)");
    s_Call(this, methodName, time, repeatRate);
}

void QorvaxBehaviour::CancelInvoke()
{
    static qorvax::InternalCall<void(QorvaxBehaviour*)> s_Call(
        "TovraEngine.QorvaxBehaviour::Internal_CancelInvokeAll()");
    s_Call(this);
}

void QorvaxBehaviour::CancelInvoke(qorvax::String* methodName)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, qorvax::String*)> s_Call(
        "TovraEngine.QorvaxBehaviour::CancelInvoke(System.String)");
    s_Call(this, methodName);
}

bool QorvaxBehaviour::IsInvoking()
{
    static qorvax::InternalCall<bool(QorvaxBehaviour*)> s_Call("TovraEngine.QorvaxBehaviour::Internal_IsInvokingAll()");
    return s_Call(this);
}

bool QorvaxBehaviour::IsInvoking(qorvax::String* methodName)
{
    static qorvax::InternalCall<bool(QorvaxBehaviour*, qorvax::String*)> s_Call(
        "TovraEngine.QorvaxBehaviour::IsInvoking(System.String)");
    return s_Call(this, methodName);
}

bool QorvaxBehaviour::get_useGUILayout()
{
    static qorvax::InternalCall<bool(QorvaxBehaviour*)> s_Call("TovraEngine.QorvaxBehaviour::get_useGUILayout()");
    return s_Call(this);
}

void QorvaxBehaviour::set_useGUILayout(bool value)
{
    static qorvax::InternalCall<void(QorvaxBehaviour*, bool)> s_Call(
        "TovraEngine.QorvaxBehaviour::set_useGUILayout(System.Boolean)");
    s_Call(this, value);
}

void QorvaxBehaviour::print(qorvax::Object* message)
{
    Debug::Log(message);
}

void Coroutine::Finalize()
{
    static qorvax::InternalCall<void(Coroutine*)> s_Call("TovraEngine.Coroutine::ReleaseCoroutine()");
    s_Call(this);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::QorvaxBehaviour);
