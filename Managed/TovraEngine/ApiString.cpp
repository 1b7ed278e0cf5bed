#include "Managed/TovraEngine/ApiString.h"

#include "Kits/Qorvax/Text.h"

namespace TovraEngine
{
qorvax::String* ApiString::Format(qorvax::String* format, qorvax::Array<qorvax::Object*>* args)
{
    return qorvax::StringFormat(format, args);
}

qorvax::String* ApiString::Format(const char* format, std::initializer_list<qorvax::Object*> args)
{
    auto* array = qorvax::NewArray<qorvax::Object*>(int32_t(args.size()));
    int32_t index = 0;
    for (qorvax::Object* arg : args)
        (*array)[index++] = arg;
    return Format(qorvax::StringNew(format), array);
}
} // namespace TovraEngine

QORVAX_DESCRIBE_CLASS(TovraEngine::ApiString);
