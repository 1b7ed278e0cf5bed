#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh directory under the system temp folder, removed with everything in it when it goes, so
// a failing or skipped test leaves nothing behind. Path() is empty if no directory could be made.
class TempDirectory
{
public:
    explicit TempDirectory(const char* prefix = "tovra-files")
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / prefix).string() + "-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        m_Path = made != nullptr ? made : "";
    }
    ~TempDirectory()
    {
        if (m_Path.empty()) return;
        std::error_code error;
        std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_Path, error);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
