#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Rendering/Shadows/CullingGroup.h"
#include "Runtime/Transform/Transform.h"

Vector3f CullingGroup::GetReferencePoint() const
{
    if (referenceTransform != 0)
    {
        if (Transform* transform = dynamic_cast<Transform*>(FindInstanceIDInMap(referenceTransform)))
            return transform->GetPosition();
    }
    return referencePoint;
}
