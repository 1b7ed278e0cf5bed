// Base64: the RFC 4648 test vectors, round trips of random bytes against a bit-by-bit encoding of
// the test's own, white space, and the inputs that must raise.
#include "Kits/Qorvax/Convert.h"
#include "Kits/Qorvax/Qorvax.h"

#include "Kits/Qorvax/Tests/RaisedClass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using namespace qorvax;

using qorvax_tests::RaisedClassName;

Array<uint8_t>* BytesOf(const std::vector<uint8_t>& bytes)
{
    Array<uint8_t>* array = NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

std::vector<uint8_t> VectorOf(Array<uint8_t>* array)
{
    return std::vector<uint8_t>(array->begin(), array->end());
}

// The encoding worked out one bit at a time, padded to whole groups of four characters.
std::string EncodeByBits(const std::vector<uint8_t>& bytes)
{
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bits;
    for (uint8_t b : bytes)
        for (int i = 7; i >= 0; --i)
            bits += (b >> i & 1) ? '1' : '0';
    while (bits.size() % 6 != 0)
        bits += '0';
    std::string text;
    for (size_t i = 0; i < bits.size(); i += 6)
        text += alphabet[std::stoi(bits.substr(i, 6), nullptr, 2)];
    while (text.size() % 4 != 0)
        text += '=';
    return text;
}

TEST(QorvaxBase64, TheRfc4648TestVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors)
    {
        SCOPED_TRACE(plain);
        std::vector<uint8_t> bytes(plain, plain + std::strlen(plain));
        EXPECT_EQ(StringToUTF8(Convert::ToBase64String(BytesOf(bytes))), encoded);
        EXPECT_EQ(VectorOf(Convert::FromBase64String(StringNew(encoded))), bytes);
    }
}

TEST(QorvaxBase64, RandomBytesOfEveryLengthUpTo300RoundTrip)
{
    std::mt19937 random(4648);
    for (size_t length = 0; length <= 300; ++length)
    {
        std::vector<uint8_t> bytes(length);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        String* text = Convert::ToBase64String(BytesOf(bytes));
        ASSERT_EQ(StringToUTF8(text), EncodeByBits(bytes)) << length;
        ASSERT_EQ(VectorOf(Convert::FromBase64String(text)), bytes) << length;
    }
}

TEST(QorvaxBase64, WhiteSpaceBetweenCharactersIsSkipped)
{
    EXPECT_EQ(StringToUTF8(StringNewLength(reinterpret_cast<const char*>(
                                               Convert::FromBase64String(StringNew(" Zm9v\r\nYm\tFy "))->Data()),
                                           6)),
              "foobar");
}

TEST(QorvaxBase64, BadInputRaisesTheFormatError)
{
    const char* bad[] = {"Zg=",   "Zm9",      "Zg=a",     "Z===",  "====",    "Zm9v!A==",
                         "Zg==Zg==", "Zm9v-_==", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(RaisedClassName([&] { Convert::FromBase64String(StringNew(text)); }), "FormatException");
    }
    EXPECT_EQ(RaisedClassName([] { Convert::FromBase64String(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(RaisedClassName([] { Convert::ToBase64String(nullptr); }), "ArgumentNullException");
}
} // namespace
