// Moving and replacing files inside the application's folders, and a write the disk refuses.
#include "Kits/Qorvax/IO.h"
#include "Kits/Qorvax/Qorvax.h"

#include "Kits/Qorvax/Tests/RaisedClass.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{
using namespace qorvax;

using qorvax_tests::RaisedClassName;

class QorvaxFileReplace : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::temp_directory_path() / ("qorvax-replace-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Root);
        AddFileRoot(m_Root.string());
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }
    String* In(const std::string& name) { return StringNew((m_Root / name).string()); }
    std::string Read(const std::string& name) { return StringToUTF8(File::ReadAllText(In(name))); }
    std::filesystem::path m_Root;
};

TEST_F(QorvaxFileReplace, MoveRenamesAndRefusesToOverwrite)
{
    File::WriteAllText(In("a.txt"), StringNew("first"));
    File::Move(In("a.txt"), In("b.txt"));
    EXPECT_FALSE(File::Exists(In("a.txt")));
    EXPECT_EQ(Read("b.txt"), "first");
    File::WriteAllText(In("c.txt"), StringNew("second"));
    EXPECT_EQ(RaisedClassName([&] { File::Move(In("c.txt"), In("b.txt")); }), "IOException");
    EXPECT_EQ(Read("b.txt"), "first");
    EXPECT_EQ(RaisedClassName([&] { File::Move(In("missing.txt"), In("d.txt")); }), "FileNotFoundException");
    EXPECT_EQ(RaisedClassName([&] { File::Move(In("c.txt"), StringNew("/tmp/../etc/moved.txt")); }),
              "UnauthorizedAccessException");
    EXPECT_EQ(RaisedClassName([&] { File::Move(In("c.txt"), In("../outside.txt")); }), "UnauthorizedAccessException");
    EXPECT_TRUE(File::Exists(In("c.txt")));
}

TEST_F(QorvaxFileReplace, ReplacePutsTheSourceInPlaceAndKeepsABackup)
{
    File::WriteAllText(In("save.dat"), StringNew("old"));
    File::WriteAllText(In("save.tmp"), StringNew("new"));
    File::Replace(In("save.tmp"), In("save.dat"), nullptr);
    EXPECT_EQ(Read("save.dat"), "new");
    EXPECT_FALSE(File::Exists(In("save.tmp")));
    File::WriteAllText(In("save.tmp"), StringNew("newer"));
    File::Replace(In("save.tmp"), In("save.dat"), In("save.bak"));
    EXPECT_EQ(Read("save.dat"), "newer");
    EXPECT_EQ(Read("save.bak"), "new");
    EXPECT_EQ(RaisedClassName([&] { File::Replace(In("save.tmp"), In("save.dat"), nullptr); }), "FileNotFoundException");
    File::WriteAllText(In("lone.tmp"), StringNew("x"));
    EXPECT_EQ(RaisedClassName([&] { File::Replace(In("lone.tmp"), In("none.dat"), nullptr); }), "FileNotFoundException");
    EXPECT_TRUE(File::Exists(In("lone.tmp")));
}

// The process may write no file beyond a few bytes while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, m_Old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old;
    void (*m_OldHandler)(int);
};

TEST_F(QorvaxFileReplace, BytesTheDiskRefusesAreReportedNotLost)
{
    auto* stream = New<FileStream>(In("big.bin"), FileMode::Create, FileAccess::Write);
    Array<uint8_t>* block = NewArray<uint8_t>(64 * 1024);
    std::string raised;
    {
        FileSizeLimit limit(1024);
        raised = RaisedClassName([&] {
            stream->Write(block, 0, block->Length());
            stream->Close();
        });
    }
    EXPECT_EQ(raised, "IOException");
    stream->Release();
}
} // namespace
