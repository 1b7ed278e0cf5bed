#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/GraphicsDevice/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/TransferTestUtility.h"

namespace
{
// A few rows of each built-in table, enough to see the kinds and indices.
class TestBuiltinTables : public BuiltinShaderParamNameTables
{
public:
    void Initialize() override { ++initializeCount; }
    void Cleanup() override { ++cleanupCount; }
    bool FindVector(const char* name, int& index) const override { return Find(kVectors, 3, name, index); }
    bool FindMatrix(const char* name, int& index) const override { return Find(kMatrices, 2, name, index); }
    bool FindTexture(const char* name, int& index) const override { return Find(kTextures, 8, name, index); }
    const char* GetVectorName(int index) const override
    {
        return index >= 0 && index < 3 ? kVectors[index] : nullptr;
    }
    const char* GetMatrixName(int index) const override
    {
        return index >= 0 && index < 2 ? kMatrices[index] : nullptr;
    }
    const char* GetTextureName(int index) const override
    {
        return index >= 0 && index < 8 ? kTextures[index] : nullptr;
    }

    int initializeCount = 0;
    int cleanupCount = 0;

private:
    static bool Find(const char* const* table, int count, const char* name, int& index)
    {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(table[i], name) == 0)
            {
                index = i;
                return true;
            }
        return false;
    }
    static constexpr const char* kVectors[] = {"tovra_LightColor0", "tovra_LightColor1", "_Time"};
    static constexpr const char* kMatrices[] = {"tovra_MatrixV", "glstate_matrix_projection"};
    static constexpr const char* kTextures[] = {"white", "black",         "red",           "gray",
                                                "grey",  "grayscaleRamp", "greyscaleRamp", "bump"};
};

// Each test starts from a fresh registry with the test tables installed; the program's own
// registry and built-in tables come back afterwards.
class ShaderPropertyIDTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderPropertyRegistry();
        m_Previous = GetBuiltinShaderParamNameTables();
        SetBuiltinShaderParamNameTables(&m_Tables);
        InitShaderPropertyRegistry();
    }
    void TearDown() override
    {
        CleanupShaderPropertyRegistry();
        SetBuiltinShaderParamNameTables(m_Previous);
        InitShaderPropertyRegistry();
    }
    TestBuiltinTables m_Tables;
    BuiltinShaderParamNameTables* m_Previous = nullptr;
};
} // namespace

TEST_F(ShaderPropertyIDTest, NamesAreNumberedInOrderOfFirstUseAndKeepTheirIdentifier)
{
    const ShaderPropertyID mainTex = ShaderPropertyID::GetID("_MainTex");
    const ShaderPropertyID color = ShaderPropertyID::GetID("_Color");
    EXPECT_EQ(mainTex.index, 0);
    EXPECT_EQ(color.index, 1);
    EXPECT_EQ(ShaderPropertyID::GetID("_MainTex"), mainTex);

    ShaderPropertyID again;
    ShaderPropertyID::Init(again, "_MainTex");
    EXPECT_EQ(again, mainTex);
    EXPECT_EQ(GetRegisteredShaderPropertyCount(), 2);
    EXPECT_STREQ(ShaderPropertyID::GetName(color), "_Color");
}

TEST_F(ShaderPropertyIDTest, BuiltinNamesEncodeTheirTableAndIndex)
{
    struct Case
    {
        const char* name;
        uint32_t identifier;
    };
    const Case cases[] = {
        {"_Time", 0x40000002u},
        {"tovra_LightColor0", 0x40000000u},
        {"glstate_matrix_projection", 0x80000001u},
        {"white", 0xC0000000u},
        {"bump", 0xC0000007u},
        {"Grey", 0x00000000u}, // case matters: an ordinary name
    };
    for (const Case& c : cases)
    {
        const ShaderPropertyID id = ShaderPropertyID::GetID(c.name);
        EXPECT_EQ(uint32_t(id.index), c.identifier) << c.name;
        EXPECT_STREQ(ShaderPropertyID::GetName(id), c.name);
    }
    // Built-in names are not counted among the registered ones.
    EXPECT_EQ(GetRegisteredShaderPropertyCount(), 1);
    EXPECT_EQ(m_Tables.initializeCount, 1);
}

TEST_F(ShaderPropertyIDTest, UnknownIdentifiersHaveNoName)
{
    for (int i = 0; i < 10; ++i)
        ShaderPropertyID::GetID(("_Prop" + std::to_string(i)).c_str());
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{1000}), "<noninit>");
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{-1}), "<noninit>");
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{10}), "<noninit>");
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{9}), "_Prop9");
    // A built-in identifier past the end of its table.
    EXPECT_STREQ(ShaderPropertyID::GetName(ShaderPropertyID{int32_t(0xC0000100u)}), "<noninit>");
}

TEST_F(ShaderPropertyIDTest, RequestsBeforeStartUpAreServedInQueueOrder)
{
    CleanupShaderPropertyRegistry();
    EXPECT_EQ(m_Tables.cleanupCount, 1);
    ShaderPropertyID second, first, texture;
    ShaderPropertyID::Init(first, "_First");
    ShaderPropertyID::Init(second, "_Second");
    ShaderPropertyID::Init(texture, "black");
    EXPECT_FALSE(first.IsInitialized());

    InitShaderPropertyRegistry();
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(second.index, 1);
    EXPECT_EQ(uint32_t(texture.index), 0xC0000001u);
    EXPECT_EQ(ShaderPropertyID::GetID("_Second"), second);
}

TEST_F(ShaderPropertyIDTest, RequestsBeyondThePendingTableAreReportedNotStored)
{
    CleanupShaderPropertyRegistry();
    std::vector<ShaderPropertyID> ids(ShaderPropertyID::kMaxPendingInits + 2);
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        names.push_back("_Pending" + std::to_string(i));
        ShaderPropertyID::Init(ids[i], names.back().c_str());
    }
    LogCapture log;
    InitShaderPropertyRegistry();
    EXPECT_EQ(ids[ShaderPropertyID::kMaxPendingInits - 1].index, ShaderPropertyID::kMaxPendingInits - 1);
    EXPECT_FALSE(ids[ShaderPropertyID::kMaxPendingInits].IsInitialized());
    EXPECT_FALSE(ids.back().IsInitialized());
    EXPECT_EQ(log.CountContaining("2 shader property names were asked for before start-up"), 1);
}

TEST_F(ShaderPropertyIDTest, NameHashIsTheLow28BitsOfTheCrc32)
{
    // CRC-32 of "123456789" is 0xCBF43926.
    EXPECT_EQ(ShaderPropertyID::NameHash("123456789"), 0x0BF43926u);
    const ShaderPropertyID color = ShaderPropertyID::GetID("_Color");
    ShaderPropertyID::GetID("_MainTex");
    EXPECT_EQ(ShaderPropertyID::FindByHash(ShaderPropertyID::NameHash("_Color")), color);
    EXPECT_EQ(uint32_t(ShaderPropertyID::FindByHash(ShaderPropertyID::NameHash("white")).index), 0xFFFFFFFFu);
    ShaderPropertyID::GetID("white");
    EXPECT_EQ(uint32_t(ShaderPropertyID::FindByHash(ShaderPropertyID::NameHash("white")).index), 0xC0000000u);
}

TEST_F(ShaderPropertyIDTest, StoredFormIsTheNameAndReadingRegistersIt)
{
    FastPropertyName written;
    written.id = ShaderPropertyID::GetID("_BumpMap");
    const dynamic_array<UInt8> bytes = WriteBinary(written);
    ASSERT_EQ(bytes.size(), 12u); // the count 8, then the eight characters
    EXPECT_EQ(std::memcmp(bytes.data() + 4, "_BumpMap", 8), 0);

    // A new run numbers names afresh; the stored name finds its identifier of this run.
    CleanupShaderPropertyRegistry();
    InitShaderPropertyRegistry();
    ShaderPropertyID::GetID("_Other");
    FastPropertyName read;
    EXPECT_EQ(ReadBinary(bytes, read), bytes.size());
    EXPECT_EQ(read.id.index, 1);
    EXPECT_STREQ(ShaderPropertyID::GetName(read.id), "_BumpMap");
}

TEST(ShaderPropertyIDConcurrency, LoadingThreadsAndTheMainThreadRegisterNamesTogether)
{
    const int kThreads = 4;
    const int kNames = 300;
    const int before = GetRegisteredShaderPropertyCount();
    std::vector<std::vector<int32_t>> seen(kThreads, std::vector<int32_t>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &seen]
            {
                for (int i = 0; i < kNames; ++i)
                {
                    // Each thread walks the names from another starting point.
                    const int n = (i + t * 37) % kNames;
                    const std::string name = "_Concurrent" + std::to_string(n);
                    const ShaderPropertyID id = ShaderPropertyID::GetID(name.c_str());
                    seen[t][n] = id.index;
                    EXPECT_EQ(ShaderPropertyID::GetName(id), name);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(GetRegisteredShaderPropertyCount(), before + kNames);
}
