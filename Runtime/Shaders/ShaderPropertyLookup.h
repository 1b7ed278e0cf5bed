#pragma once

class ShaderPropertySheet;

// Where a looked-up shader value came from.
enum ShaderPropertySource
{
    kPropertySourceMaterial = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceNoName = 3,
    kPropertySourceNotFound = 4,
};

// A float property for drawing: a built-in id from the device's built-in vectors (their x), any
// other from the material sheet, then the global sheet; 0 when neither has it. Either sheet may
// be null. The source, and the offset in its sheet (the built-in index for a built-in, else -1).
float LookupShaderFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global, int id,
                        int* source = nullptr, int* offset = nullptr);
