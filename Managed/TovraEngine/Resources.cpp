#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
qorvax::Array<Object*>* Resources::FindObjectsOfTypeAll(qorvax::SystemType* type)
{
    static qorvax::InternalCall<qorvax::Array<TovraEngine::Object*>*(qorvax::SystemType*)> s_Call(
        "TovraEngine.Resources::FindObjectsOfTypeAll(System.Type)");
    return s_Call(type);
}
} // namespace TovraEngine
