#include "Managed/Game/Tests/ViewTestWorld.h"

#include "Managed/Game/Data/DataTableRegistry.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ItemTable.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

namespace game_tests
{
namespace
{
void Adopt(Tovra::GameObject& child, Tovra::GameObject& parent)
{
    static_cast<Transform*>(child.QueryTransform())->SetParent(static_cast<Transform*>(parent.QueryTransform()));
}

void Text(Game::TextMap* row, const char* column, const std::string& value)
{
    row->Add(qorvax::StringNew(column), qorvax::StringNew(value));
}
} // namespace

void ViewWorld::SetUp()
{
    SpawnWorld::SetUp();
    m_SavedApiLevel = GetGraphicsCaps().apiLevel;
    GetGraphicsCaps().apiLevel = 9;
    SetGfxDevice(&m_Device);
    m_SavedMapper = GetGlobalManagerSlot(kScriptMapper);
    m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemResource, kCreateObjectDefault));
    SetGlobalManagerSlot(kScriptMapper, m_Mapper);
    m_Shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    m_Shader->SetScriptText(std::string("Shader \"") + Game::Literals::kShaderUnit +
                            "\" { Properties { _MainTex (\"Tex\", 2D) = \"white\" {} _TintColor (\"Tint\", Color) = "
                            "(1,1,1,1) _Fade (\"Fade\", Float) = 1 } SubShader { Pass { Program \"vp\" { SubProgram "
                            "{ \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }");
    m_Mapper->AddShader(m_Shader, Game::Literals::kShaderUnit);
    m_Objects.push_back(m_Shader->GetInstanceID());
    Game::DataTableRegistry* registry = Game::DataTableRegistry::get_Instance();
    m_SavedItems = qorvax::GCHandleNew(registry->itemTable);
    registry->itemTable = qorvax::New<Game::ItemTable>();
}

void ViewWorld::TearDown()
{
    Game::DataTableRegistry::get_Instance()->itemTable =
        static_cast<Game::ItemTable*>(qorvax::GCHandleGetTarget(m_SavedItems));
    qorvax::GCHandleFree(m_SavedItems);
    SpawnWorld::TearDown();
    SetGlobalManagerSlot(kScriptMapper, m_SavedMapper);
    Object::DeleteObjectNow(m_Mapper);
    SetGfxDevice(nullptr);
    GetGraphicsCaps().apiLevel = m_SavedApiLevel;
}

::Material& ViewWorld::NewMaterial()
{
    ::Material* material = ::Material::CreateMaterial(m_Shader, 0);
    m_Objects.insert(m_Objects.begin(), material->GetInstanceID());
    return *material;
}

Texture2D& ViewWorld::StoreTexture(const std::string& path)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, -1, nullptr);
    texture->SetName(path.c_str());
    m_Objects.insert(m_Objects.begin(), texture->GetInstanceID());
    AddResource(path, *texture);
    return *texture;
}

TestUnit* ViewWorld::MakeModelUnit(std::vector<ModelRenderer> models, std::vector<const char*> children, int32_t family)
{
    Tovra::GameObject& root = NewGameObject("Model Unit");
    int index = 0;
    for (ModelRenderer model : models)
    {
        Tovra::GameObject& part = NewGameObject(("Part " + std::to_string(index++)).c_str());
        auto* renderer = static_cast<MeshRenderer*>(AddComponent(part, MeshRenderer::kClassID, nullptr, nullptr));
        if (model == ModelRenderer::Textured)
        {
            ::Material& own = NewMaterial();
            own.SetTexture(ShaderPropertyID::GetID(Game::Literals::kPropertyMainTexture),
                           &StoreTexture("Test/Skins/" + std::to_string(index)));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<::Material>(&own), 0);
        }
        Adopt(part, root);
    }
    for (const char* name : children)
        Adopt(NewGameObject(name), root);
    TestUnit* unit = AddScript<TestUnit>(root);
    Game::UnitDataRecord* record = DefaultRecord();
    record->familyTag = family;
    unit->Init(record, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return unit;
}

void ViewWorld::StoreMarkers()
{
    for (const char* path :
         {Game::Literals::kPrefabGroundMarker, Game::Literals::kPrefabSecondMarker, Game::Literals::kPrefabThirdMarker})
        AddResource(path, NewGameObject(path));
}

void ViewWorld::AddItem(int32_t id, int32_t wearSlot, Game::ItemKind kind)
{
    auto* row = qorvax::New<Game::TextMap>();
    Text(row, Game::Literals::kColumnId, std::to_string(id));
    Text(row, Game::Literals::kColumnNameTextId, "1");
    Text(row, Game::Literals::kColumnKind, std::to_string(int32_t(kind)));
    Text(row, Game::Literals::kColumnFirstText, "");
    Text(row, Game::Literals::kColumnSecondText, ModelPath(id));
    Text(row, Game::Literals::kColumnThirdText, TexturePath(id));
    // The wear slot is set below: slot 7 is no member the row form accepts for every kind.
    Text(row, Game::Literals::kColumnKindValue, "1");
    auto* record = qorvax::New<Game::ItemRecord>(row);
    record->kindValue = wearSlot;
    Game::DataTableRegistry::get_Instance()->itemTable->Add(record);

    Tovra::GameObject& model = NewGameObject(ModelPath(id).c_str());
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(model, MeshRenderer::kClassID, nullptr, nullptr));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<::Material>(&NewMaterial()), 0);
    AddResource(ModelPath(id), model);
    StoreTexture(TexturePath(id));
}
} // namespace game_tests
