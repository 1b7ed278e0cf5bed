#include "Runtime/Physics/ScriptingControllerHit.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsClassCache.h"
#include "Runtime/Qorvax/ScriptingObjectWrapper.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"

namespace
{
template <class T>
void WriteHitField(ScriptingObjectPtr object, int offset, const T& value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(value));
}
} // namespace

ScriptingObjectPtr CreateScriptingControllerColliderHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    const PhysicsClassCache& classes = GetPhysicsClassCache();
    const int offsets[] = {classes.controllerHitController, classes.controllerHitCollider,
                           classes.controllerHitPoint,      classes.controllerHitNormal,
                           classes.controllerHitMoveDirection, classes.controllerHitMoveLength,
                           classes.controllerHitPush};
    if (classes.controllerColliderHit == nullptr)
        return nullptr;
    for (int offset : offsets)
        if (offset < 0)
            return nullptr;
    ScriptingObjectPtr managed = ScriptingObjectNew(classes.controllerColliderHit);
    if (managed == nullptr)
        return nullptr;
    WriteHitField(managed, classes.controllerHitController, GetOrCreateScriptingWrapper(&controller));
    WriteHitField(managed, classes.controllerHitCollider, GetOrCreateScriptingWrapper(hit.collider));
    WriteHitField(managed, classes.controllerHitPoint, hit.point);
    WriteHitField(managed, classes.controllerHitNormal, hit.normal);
    WriteHitField(managed, classes.controllerHitMoveDirection, hit.moveDirection);
    WriteHitField(managed, classes.controllerHitMoveLength, hit.moveLength);
    WriteHitField(managed, classes.controllerHitPush, int32_t(0));
    return managed;
}
