#pragma once

// Classification of a scale, kept as bit flags so culling can test a world matrix's kind.
enum TransformScaleKind
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
    kMirroredScaleTransform = 6,
};
