#include "Runtime/Objects/EditorExtension.h"

#include "Runtime/Objects/ClassRegistry.h"

void EditorExtension::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(EditorExtension, Object, &ProduceHelper<EditorExtension>, false);
}
