#pragma once
// Class-wide handler fields (a static delegate with add and remove): the combination is stored
// only when it is exactly the field's delegate class, else the invalid-cast error is raised.
#include "Kits/Qorvax/Delegate.h"

namespace TovraEngine
{
template <class D> D* ExactStaticHandler(qorvax::MulticastDelegate* combined)
{
    if (combined != nullptr && combined->GetClass() != qorvax::ClassOf<D>())
        qorvax::RaiseInvalidCast(combined->GetClass(), qorvax::ClassOf<D>());
    return static_cast<D*>(combined);
}

template <class D> void AddStaticHandler(D*& field, qorvax::MulticastDelegate* value)
{
    field = ExactStaticHandler<D>(qorvax::DelegateCombine(field, value));
}

template <class D> void RemoveStaticHandler(D*& field, qorvax::MulticastDelegate* value)
{
    field = ExactStaticHandler<D>(qorvax::DelegateRemove(field, value));
}
} // namespace TovraEngine
