#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
qorvax::Array<Object*>* Resources::FindObjectsOfTypeAll(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<TovraEngine::Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    return s_Call(type);
}

Object* Resources::Load(qorvax::String* path, qorvax::SystemType* systemTypeInstance)
{
    static qorvax::InternalCall<TovraEngine::Object*(qorvax::String*, qorvax::SystemType*)> s_Call(
        "TovraEngine.Resources::Load(System.String,System.Type)");
    return s_Call(path, systemTypeInstance);
}

ResourceRequest* Resources::LoadAsync(qorvax::String* path, qorvax::SystemType* type)
{
    static qorvax::InternalCall<ResourceRequest*(qorvax::String*, qorvax::SystemType*)> s_Call(
        "TovraEngine.Resources::LoadAsync(System.String,System.Type)");
    return s_Call(path, type);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::Resources);
