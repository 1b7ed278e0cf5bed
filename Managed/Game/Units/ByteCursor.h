#pragma once
// Reads 32-bit numbers one after the other out of a byte array (the class library's conversions:
// past the end they raise the argument error and the position stays).
#include "Kits/Qorvax/BitConverter.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class ByteCursor : public qorvax::Object
{
public:
    qorvax::Array<uint8_t>* bytes;
    int32_t position;

    void ctor(qorvax::Array<uint8_t>* source)
    {
        bytes = source;
        position = 0;
    }
    float ReadSingle()
    {
        const float value = qorvax::BitConverter::ToSingle(bytes, position);
        position += 4;
        return value;
    }
    int32_t ReadInt32()
    {
        const int32_t value = qorvax::BitConverter::ToInt32(bytes, position);
        position += 4;
        return value;
    }

    QORVAX_CLASS(ByteCursor, qorvax::Object, "Game.dll", "Game", "ByteCursor")
    {
        c.Field("bytes", &ByteCursor::bytes);
        c.Field("position", &ByteCursor::position);
        c.Method(".ctor", &ByteCursor::ctor);
        c.Method("ReadSingle", &ByteCursor::ReadSingle);
        c.Method("ReadInt32", &ByteCursor::ReadInt32);
    }
};
} // namespace Game
