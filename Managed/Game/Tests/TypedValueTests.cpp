// Numbered table entries: their byte images, read back from a reader positioned after the type
// code, and built from text rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Game/Data/TypedValue.h"
#include "Managed/Game/Tests/GameTestSupport.h"

namespace
{
using Game::TypedValue;

std::vector<uint8_t> Image(qorvax::Object* entry, void (*write)(qorvax::Object*, qorvax::BinaryWriter*))
{
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    auto* writer = qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer));
    write(entry, writer);
    qorvax::Array<uint8_t>* bytes = buffer->ToArray();
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

template <class T> std::vector<uint8_t> ImageOf(TypedValue<T>* entry)
{
    return Image(entry, [](qorvax::Object* e, qorvax::BinaryWriter* w) { static_cast<TypedValue<T>*>(e)->Write(w); });
}

qorvax::BinaryReader* ReaderOf(const std::vector<uint8_t>& bytes)
{
    auto* array = qorvax::NewArray<uint8_t>(intptr_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    auto* stream = qorvax::New<qorvax::MemoryStream>();
    stream->ctorWithBuffer(array);
    return qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
}

Game::TextMap* Row(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    auto* row = qorvax::New<Game::TextMap>();
    for (const auto& [key, value] : cells)
        row->Add(qorvax::StringNew(key), qorvax::StringNew(value));
    return row;
}

class GameTypedValue : public testing::Test
{
protected:
    static void SetUpTestSuite() { game_tests::EnsureGameRuntime(); }
};

TEST_F(GameTypedValue, EntriesWriteTheirByteImages)
{
    auto* integer = qorvax::New<TypedValue<int32_t>>(9, ReaderOf({0x65, 0, 0, 0, 0x05, 0, 0, 0}));
    EXPECT_EQ(ImageOf(integer), (std::vector<uint8_t>{0x09, 0, 0, 0, 0x65, 0, 0, 0, 0x05, 0, 0, 0}));
    auto* number = qorvax::New<TypedValue<float>>(13, Row({{"id", "3"}, {"value", "1.5"}}));
    EXPECT_EQ(ImageOf(number), (std::vector<uint8_t>{0x0D, 0, 0, 0, 0x03, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F}));
}

TEST_F(GameTypedValue, ReadersTakeTheIdentifierAndTheValueByType)
{
    // A table reads the type code itself, then hands the reader on.
    qorvax::BinaryReader* reader = ReaderOf({0x0D, 0, 0, 0, 0x03, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F, 0x09, 0, 0, 0,
                                             0x65, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF});
    const int32_t firstCode = reader->ReadInt32();
    auto* first = qorvax::New<TypedValue<float>>(firstCode, reader);
    const int32_t secondCode = reader->ReadInt32();
    auto* second = qorvax::New<TypedValue<int32_t>>(secondCode, reader);
    EXPECT_EQ(first->typeCode, 13);
    EXPECT_EQ(first->identifier, 3);
    EXPECT_EQ(first->value, 1.5f);
    EXPECT_EQ(second->typeCode, 9);
    EXPECT_EQ(second->identifier, 101);
    EXPECT_EQ(second->value, -5);
    auto* flag = qorvax::New<TypedValue<bool>>(1, ReaderOf({0x02, 0, 0, 0, 0x07}));
    EXPECT_TRUE(flag->value);
    EXPECT_EQ(ImageOf(flag), (std::vector<uint8_t>{0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x01}));
    auto* label = qorvax::New<TypedValue<qorvax::String*>>(2, ReaderOf({0x04, 0, 0, 0, 0x02, 'o', 'k'}));
    EXPECT_EQ(qorvax::StringToUTF8(label->value), "ok");
    // Another value type reads nothing more.
    auto* other = qorvax::New<TypedValue<double>>(5, ReaderOf({0x06, 0, 0, 0, 0x01}));
    EXPECT_EQ(other->identifier, 6);
    EXPECT_EQ(other->value, 0.0);
    EXPECT_EQ(ImageOf(other), (std::vector<uint8_t>{0x05, 0, 0, 0, 0x06, 0, 0, 0}));
    EXPECT_EQ(managed_api_tests::RaisedExceptionClass([] { qorvax::New<TypedValue<int32_t>>(9, ReaderOf({1, 0, 0, 0, 2})); }),
              "System.IO.EndOfStreamException");
}

TEST_F(GameTypedValue, RowsRaiseForMissingKeysAndBadText)
{
    auto* entry = qorvax::New<TypedValue<int32_t>>(9, Row({{"id", "101"}, {"value", " 5 "}}));
    EXPECT_EQ(entry->identifier, 101);
    EXPECT_EQ(entry->value, 5);
    using managed_api_tests::RaisedExceptionClass;
    EXPECT_EQ(RaisedExceptionClass([] { qorvax::New<TypedValue<int32_t>>(9, Row({{"value", "5"}})); }),
              "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(RaisedExceptionClass([] { qorvax::New<TypedValue<int32_t>>(9, Row({{"id", "x"}, {"value", "5"}})); }),
              "System.FormatException");
    EXPECT_EQ(RaisedExceptionClass([] { qorvax::New<TypedValue<float>>(13, Row({{"id", "1"}, {"value", "fast"}})); }),
              "System.FormatException");
}
} // namespace
