#pragma once
// Rolls a copy of its source mesh as a wave surface: every vertex moves up and down by a sine of
// its position, its colour's red phase and the game time; floating objects bound at start to the
// vertices near them ride at their average height, tilted along their average normal. Meant for a
// surface at the origin without rotation or scale: mesh coordinates are compared with world ones.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Mesh.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class FloaterBinding : public qorvax::Object
{
public:
    TovraEngine::Transform* floater;
    qorvax::List<int32_t>* vertexIndices;

    void ctor(TovraEngine::Transform* transform)
    {
        floater = transform;
        vertexIndices = qorvax::New<qorvax::List<int32_t>>();
    }

    QORVAX_CLASS(FloaterBinding, qorvax::Object, "Game.dll", "Game", "FloaterBinding")
    {
        c.Field("floater", &FloaterBinding::floater);
        c.Field("vertexIndices", &FloaterBinding::vertexIndices);
        c.Constructor(&FloaterBinding::ctor);
    }
};

class WaveMesh : public TovraEngine::QorvaxBehaviour
{
public:
    // A vertex within this distance of a floater at start carries it.
    static constexpr float kFloatRadius = 1.1f;

    qorvax::List<TovraEngine::Transform*>* floaters;
    float amplitude;
    float speed;
    float colourPhase;
    float frequencyX;
    float frequencyZ;
    TovraEngine::Mesh* sourceMesh;
    qorvax::Array<TovraEngine::Vector3>* baseVertices;
    qorvax::Array<TovraEngine::Vector3>* normals;
    qorvax::Array<TovraEngine::Color>* colours;
    qorvax::Array<TovraEngine::Vector3>* workVertices;
    TovraEngine::Mesh* meshInstance;
    qorvax::List<FloaterBinding*>* bindings;

    void ctor();
    // Without a mesh filter, or with a source mesh lacking a colour per vertex, logged: no wave.
    void Start();
    void Update();
    void BindFloaters();
    void UpdateFloaters();

    QORVAX_CLASS(WaveMesh, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "WaveMesh")
    {
        c.Field("floaters", &WaveMesh::floaters);
        c.Field("amplitude", &WaveMesh::amplitude);
        c.Field("speed", &WaveMesh::speed);
        c.Field("colourPhase", &WaveMesh::colourPhase);
        c.Field("frequencyX", &WaveMesh::frequencyX);
        c.Field("frequencyZ", &WaveMesh::frequencyZ);
        c.Field("sourceMesh", &WaveMesh::sourceMesh);
        c.Field("baseVertices", &WaveMesh::baseVertices, qorvax::kFieldPrivate);
        c.Field("normals", &WaveMesh::normals, qorvax::kFieldPrivate);
        c.Field("colours", &WaveMesh::colours, qorvax::kFieldPrivate);
        c.Field("workVertices", &WaveMesh::workVertices, qorvax::kFieldPrivate);
        c.Field("meshInstance", &WaveMesh::meshInstance, qorvax::kFieldPrivate);
        c.Field("bindings", &WaveMesh::bindings, qorvax::kFieldPrivate);
        c.Constructor(&WaveMesh::ctor);
        c.Method("Start", &WaveMesh::Start);
        c.Method("Update", &WaveMesh::Update);
        c.Method("BindFloaters", &WaveMesh::BindFloaters);
        c.Method("UpdateFloaters", &WaveMesh::UpdateFloaters);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::FloaterBinding);
QORVAX_DESCRIBED_IN_SOURCE(Game::WaveMesh);
