#include "Runtime/Rendering/Effects/IntermediateRenderer.h"

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererType), m_Material(0), m_Layer(0)
{
    m_SourceNode.owner = this;
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_Visible = false;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
                                      int materialInstanceID, int layer, uint8_t castShadows,
                                      bool receiveShadows)
{
    m_Material = materialInstanceID;
    m_Layer = layer > 31 ? 0 : layer;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;

    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, 0.00001f);
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformAABB(localBounds, matrix);

    BecameVisible();
    m_TransformDirty = false;
    m_BoundsDirty = false;
}
