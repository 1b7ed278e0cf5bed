#pragma once
#include <memory>
#include <string>
#include <utility>

#include "Kits/Metal/NSObject.h"

namespace mtl
{
// What a failed or warning call hands back beside (or instead of) its result.
class NSError : public NSObject
{
public:
    NSError(std::string description, std::string failureReason)
        : m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
    {
    }
    const std::string& localizedDescription() const { return m_Description; }
    const std::string& localizedFailureReason() const { return m_FailureReason; }

private:
    std::string m_Description;
    std::string m_FailureReason;
};
using NSErrorRef = std::shared_ptr<NSError>;
} // namespace mtl
