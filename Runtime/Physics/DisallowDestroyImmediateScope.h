#pragma once
#include "Runtime/Objects/BaseObject.h"

// Immediate destruction stays refused while scripts hear of physics events, until the dispatch
// ends, however it ends.
class DisallowDestroyImmediateScope
{
public:
    DisallowDestroyImmediateScope() : m_Previous(GetDisallowDestroyImmediate()) { SetDisallowDestroyImmediate(true); }
    ~DisallowDestroyImmediateScope() { SetDisallowDestroyImmediate(m_Previous); }
    DisallowDestroyImmediateScope(const DisallowDestroyImmediateScope&) = delete;
    DisallowDestroyImmediateScope& operator=(const DisallowDestroyImmediateScope&) = delete;

private:
    bool m_Previous;
};
