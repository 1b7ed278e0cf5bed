#pragma once
#include <memory>
#include <string>

#include "Kits/UIKit/UILocalNotification.h"

// The errors the service answers with: a code of the framework's error domain and a text.
namespace gamekit
{
enum GKErrorCode
{
    GKErrorUnknown = 1,
    GKErrorCancelled = 2,
    GKErrorCommunicationsFailure = 3,
    GKErrorNotAuthenticated = 6,
    GKErrorInvalidParameter = 17,
};

class GKError : public uikit::NSError
{
public:
    GKError(int code, std::string description) : uikit::NSError(std::move(description)), m_Code(code) {}
    int code() const { return m_Code; }

private:
    int m_Code;
};
using GKErrorRef = std::shared_ptr<const GKError>;

inline GKErrorRef MakeError(int code, std::string description)
{
    return std::make_shared<const GKError>(code, std::move(description));
}
} // namespace gamekit
