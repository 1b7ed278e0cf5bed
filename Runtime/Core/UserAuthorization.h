#pragma once
#include <cstdint>

// The user-authorization state of the process. No code of this program raises a request, so the
// pending request stays null and no dialog is ever shown.
struct UserAuthorizationState
{
    int32_t grantedMask = 3;
    void* pendingRequest = nullptr;
    int32_t unused = 0;
    // Instance ID of the dialog game object; 0 while there is none.
    int32_t dialogInstanceID = 0;
};

UserAuthorizationState& GetUserAuthorizationState();
