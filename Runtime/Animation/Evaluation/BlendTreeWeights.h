#pragma once

#include "Runtime/Animation/Evaluation/BlendTree.h"

// The weighting rules of blend tree nodes. Each writes one weight per child of the node.

// Linear between the two thresholds around x, clamped to the ends.
void GetWeights1d(const BlendTree1dData& data, float* weights, float x);
// Between the two children on either side of the input direction, the rest to the child at the
// origin (or spread over all children when none is there).
void GetWeightsSimpleDirectional(const BlendTree2dData& data, float* weights, float2 input);
// Each child limited by its neighbours in angle and radius around the input.
void GetWeightsFreeformDirectional(const BlendTree2dData& data, float* weights, uint32_t* limitingNeighbours,
                                   float2* coordinates, float2 input);
// Each child limited by its neighbours along the lines between them.
void GetWeightsFreeformCartesian(const BlendTree2dData& data, float* weights, uint32_t* limitingNeighbours,
                                 float2* coordinates, float2 input);

// The child weights of an inner node at the input's parameters. A parameter the values do not
// hold as a float reads 0; a non-finite one leaves every child at 0.
void ComputeBlendChildWeights(const BlendTreeNode& node, const BlendTreeInput& input, BlendTreeWorkspace& workspace);
