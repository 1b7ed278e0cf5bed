#pragma once
// The base of the scripts an animator state machine runs, and the attribute that makes one instance
// serve every animator sharing the controller.
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine
{
class StateMachineBehaviour : public ScriptableObject
{
public:
    QORVAX_CLASS(StateMachineBehaviour, ScriptableObject, "TovraEngine.dll", "TovraEngine", "StateMachineBehaviour")
    {
        c.Abstract();
    }
};

class SharedBetweenAnimatorsAttribute : public qorvax::Attribute
{
    QORVAX_CLASS(SharedBetweenAnimatorsAttribute, qorvax::Attribute, "TovraEngine.dll", "TovraEngine",
                 "SharedBetweenAnimatorsAttribute")
    {
    }
};
} // namespace TovraEngine
