#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/GraphicsDevice/GpuProgramParameters.h"

class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// A place in a display list's recorded bytes where a shader value is written before each call: the
// record the value-stream preparation makes while a list is recorded. Its source number is the
// value's offset in the sheet the list is called with (-1: search the sheet by name), its offset
// the place in the recorded bytes; a name of a built-in kind reads the device's state instead.
typedef GpuProgramValueRecord DisplayListPatch;
typedef GpuProgramValueRecords DisplayListPatches;

// The kinds in the order their values travel after a call command.
enum DisplayListPatchKind
{
    kPatchFloat,
    kPatchVector,
    kPatchMatrix,
    kPatchTexture,
    kPatchBuffer,
    kPatchKindCount
};

// 4, 16, 64, 12 (a texture binding) and 4 bytes.
size_t GetPatchValueSize(DisplayListPatchKind kind);
const dynamic_array<DisplayListPatch>& GetPatchList(const DisplayListPatches& patches,
                                                    DisplayListPatchKind kind);

// The value of one patch for a call with the sheet (null: every sheet lookup misses): a missing
// float, buffer or texture reads 0, a missing vector (0, 0, 0, 0), a missing matrix the identity.
void ResolvePatchValue(DisplayListPatchKind kind, const DisplayListPatch& patch,
                       const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins,
                       uint8_t* value);
