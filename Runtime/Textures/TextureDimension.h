#pragma once

// What a texture is sampled as; the property sheets record the dimension a shader declared with
// the same codes.
enum TextureDimension
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
};
