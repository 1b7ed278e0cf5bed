#include "Runtime/Rendering/Renderers/MeshFilter.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/FieldRenameRegistry.h"

namespace
{
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    if (auto* filter = dynamic_cast<MeshFilter*>(receiver)) filter->AssignMeshToRenderer();
}

// Exactly a MeshRenderer: a skinned renderer keeps a mesh reference of its own.
MeshRenderer* MeshRendererOf(const Tovra::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr) return nullptr;
    return dynamic_cast<MeshRenderer*>(gameObject->QueryComponentExactClassID(MeshRenderer::kClassID));
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(MeshFilter, Tovra::Component, &ProduceHelper<MeshFilter>, false);
}

void MeshFilter::InitializeClass()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponentMessage, kMessageParameterNone);
}

void MeshFilter::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = MeshRendererOf(*this)) renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = MeshRendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMeshID() != m_Mesh.GetInstanceID()) renderer->SetSharedMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* current = m_Mesh.Resolve();
    Mesh* instance = Mesh::CreateInstance(current, *this);
    if (instance != current) SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}
