#include "Runtime/Qorvax/InternalCallRegistration.h"

#include "EngineShell/KeyboardBridge.h"
#include "EngineShell/TouchTable.h"
#include "Runtime/Bindings/GUIStyleArguments.h"
#include "Runtime/Bindings/InternalDrawTextureArguments.h"
#include "Runtime/Bindings/ScriptingRaycastHit.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Networking/NetworkMessageInfo.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Qorvax/ScriptingWrapper.h"
#include "Runtime/Serialize/SerializationTypes.h"

#define TOVRA_INTERNAL_CALL_DECLARATION(signature) signature;
#include "artifacts/generated/common/runtime/InternalCallList.gen.h"
#undef TOVRA_INTERNAL_CALL_DECLARATION

void RegisterAllInternalCalls()
{
#define TOVRA_INTERNAL_CALL(module, name, function) \
    ScriptingRegisterInternalCall(name, reinterpret_cast<const void*>(&function));
#include "artifacts/generated/common/runtime/InternalCallList.gen.h"
#undef TOVRA_INTERNAL_CALL
}
