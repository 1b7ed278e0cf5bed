#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Files/StreamedResource.h"

namespace
{
// Records the fields a transfer visits, with their widths.
struct FieldRecorder
{
    std::vector<std::string> fields;
    template <class T>
    void Transfer(T&, const char* name)
    {
        std::string kind = std::is_same_v<T, std::string> ? "string" : std::to_string(sizeof(T) * 8) + " bit";
        fields.push_back(std::string(name) + ":" + kind);
    }
};
} // namespace

TEST(StreamedResource, FieldsInOrderWithSixtyFourBitRanges)
{
    StreamedResource resource;
    FieldRecorder recorder;
    resource.Transfer(recorder);
    EXPECT_EQ(recorder.fields, (std::vector<std::string>{"m_Source:string", "m_Offset:64 bit", "m_Size:64 bit"}));
    EXPECT_STREQ(StreamedResource::GetTypeString(), "StreamedResource");

    StreamedResource far{"Data/sharedassets0.resource", (uint64_t(1) << 32) + 5, uint64_t(3) << 32};
    StreamedResource same = far;
    EXPECT_EQ(far, same);
    same.m_Size += 1;
    EXPECT_FALSE(far == same);
}
