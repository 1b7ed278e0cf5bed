#include "Runtime/Player/BuiltinPrimitiveServices.h"

static BuiltinPrimitiveServices s_BuiltinPrimitiveServices;

BuiltinPrimitiveServices& GetBuiltinPrimitiveServices()
{
    return s_BuiltinPrimitiveServices;
}
