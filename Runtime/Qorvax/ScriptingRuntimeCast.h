#pragma once
// Between the wrapper layer's opaque values and the runtime's own types. Included by the wrapper
// layer's sources (and tests that build managed objects); never by other engine code.
#include "Kits/Qorvax/Qorvax.h"
#include "Runtime/Qorvax/ScriptingTypes.h"

namespace scripting_detail
{
inline qorvax::Class* Kit(ScriptingClassPtr k)
{
    return reinterpret_cast<qorvax::Class*>(k);
}
inline qorvax::Method* Kit(ScriptingMethodPtr m)
{
    return reinterpret_cast<qorvax::Method*>(m);
}
inline qorvax::Field* Kit(ScriptingFieldPtr f)
{
    return reinterpret_cast<qorvax::Field*>(f);
}
inline const qorvax::Type* Kit(ScriptingTypePtr t)
{
    return reinterpret_cast<const qorvax::Type*>(t);
}
inline qorvax::Image* Kit(ScriptingImagePtr i)
{
    return reinterpret_cast<qorvax::Image*>(i);
}
inline qorvax::Domain* Kit(ScriptingDomainPtr d)
{
    return reinterpret_cast<qorvax::Domain*>(d);
}
inline qorvax::Thread* Kit(ScriptingThreadPtr t)
{
    return reinterpret_cast<qorvax::Thread*>(t);
}
inline qorvax::Object* Kit(ScriptingObjectPtr o)
{
    return reinterpret_cast<qorvax::Object*>(o);
}

inline ScriptingClassPtr Engine(qorvax::Class* k)
{
    return reinterpret_cast<ScriptingClassPtr>(k);
}
inline ScriptingMethodPtr Engine(qorvax::Method* m)
{
    return reinterpret_cast<ScriptingMethodPtr>(m);
}
inline ScriptingFieldPtr Engine(qorvax::Field* f)
{
    return reinterpret_cast<ScriptingFieldPtr>(f);
}
inline ScriptingTypePtr Engine(const qorvax::Type* t)
{
    return reinterpret_cast<ScriptingTypePtr>(t);
}
inline ScriptingImagePtr Engine(qorvax::Image* i)
{
    return reinterpret_cast<ScriptingImagePtr>(i);
}
inline ScriptingDomainPtr Engine(qorvax::Domain* d)
{
    return reinterpret_cast<ScriptingDomainPtr>(d);
}
inline ScriptingThreadPtr Engine(qorvax::Thread* t)
{
    return reinterpret_cast<ScriptingThreadPtr>(t);
}
inline ScriptingObjectPtr Engine(qorvax::Object* o)
{
    return reinterpret_cast<ScriptingObjectPtr>(o);
}
} // namespace scripting_detail
