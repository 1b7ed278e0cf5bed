#pragma once
#include <memory>
#include <string>

// A parsed absolute URL (through libcurl's URL parser). Parts that the URL lacks are empty;
// `port` is -1 when none is written.
namespace network
{
class NSURL
{
public:
    // Null for text that is not an absolute URL with a scheme.
    static std::shared_ptr<const NSURL> URLWithString(const std::string& text);
    // `relative` resolved against this URL; null when that fails.
    std::shared_ptr<const NSURL> URLByResolving(const std::string& relative) const;

    const std::string& absoluteString() const { return m_Absolute; }
    const std::string& scheme() const { return m_Scheme; }
    const std::string& user() const { return m_User; }
    const std::string& password() const { return m_Password; }
    const std::string& host() const { return m_Host; }
    int port() const { return m_Port; }
    const std::string& path() const { return m_Path; }
    const std::string& query() const { return m_Query; }
    const std::string& fragment() const { return m_Fragment; }
    bool hasUser() const { return m_HasUser; }
    bool hasFragment() const { return m_HasFragment; }
    bool hasQuery() const { return m_HasQuery; }
    bool isFileURL() const { return m_Scheme == "file"; }

private:
    std::string m_Absolute, m_Scheme, m_User, m_Password, m_Host, m_Path, m_Query, m_Fragment;
    int m_Port = -1;
    bool m_HasUser = false, m_HasFragment = false, m_HasQuery = false;
};
using NSURLRef = std::shared_ptr<const NSURL>;
} // namespace network
