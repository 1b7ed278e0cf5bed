#pragma once
// The class name of the managed exception a call raises, "nothing" when it raises none.
#include <functional>
#include <string>

#include "Kits/Qorvax/Qorvax.h"

namespace qorvax_tests
{
inline std::string RaisedClassName(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const qorvax::ManagedException& e)
    {
        return e.Get()->GetClass()->GetName();
    }
    return "nothing";
}
} // namespace qorvax_tests
