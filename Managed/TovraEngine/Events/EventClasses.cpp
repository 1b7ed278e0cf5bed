#include "Managed/TovraEngine/Events/EventClasses.h"

#include "Managed/TovraEngine/Events/PersistentEvent.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine::Events
{
namespace
{
// Reference types share one instance: the one over System.Object.
using Ref = qorvax::Object*;

template <class... T> void DeclareArity()
{
    qorvax::ClassOf<EventCallback<T...>>();
    qorvax::ClassOf<ListenerCall<T...>>();
    qorvax::ClassOf<PersistentEvent<T...>>();
}
} // namespace

void DeclareEventClasses()
{
    qorvax::ClassOf<ListenerMode>();
    qorvax::ClassOf<ListenerCallState>();
    qorvax::ClassOf<ListenerArgumentCache>();
    qorvax::ClassOf<PersistentListener>();
    qorvax::ClassOf<PersistentListenerGroup>();
    qorvax::ClassOf<ListenerCallBase>();
    qorvax::ClassOf<ListenerCallList>();
    qorvax::ClassOf<PersistentEventBase>();
    DeclareArity<>();
    DeclareArity<bool>();
    DeclareArity<int32_t>();
    DeclareArity<Ref>();
    DeclareArity<float>();
    DeclareArity<Color>();
    DeclareArity<Vector2>();
    DeclareArity<Ref, Ref>();
    DeclareArity<Ref, Ref, Ref>();
    DeclareArity<Ref, Ref, Ref, Ref>();
    qorvax::ClassOf<FixedArgumentCall<bool>>();
    qorvax::ClassOf<FixedArgumentCall<int32_t>>();
    qorvax::ClassOf<FixedArgumentCall<Ref>>();
    qorvax::ClassOf<FixedArgumentCall<float>>();
}
} // namespace TovraEngine::Events
