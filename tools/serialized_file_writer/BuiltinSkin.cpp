#include "tools/serialized_file_writer/BuiltinSkin.h"

#include <utility>
#include <vector>

#include "Managed/TovraEngine/GUISkin.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Qorvax/QorvaxBehaviour.h"
#include "Runtime/Qorvax/QorvaxScript.h"
#include "Runtime/Qorvax/ScriptingRuntimeCast.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Textures/Texture2D.h"
#include "tools/serialized_file_writer/BuiltinFont.h"
#include "tools/serialized_file_writer/LocalFileReferences.h"

namespace builtin_skin
{
namespace
{
// Stand-in instance identifiers of the font and the textures the styles refer to.
const SInt32 kSkinFontInstance = 1;
const SInt32 kFirstSkinTextureInstance = 100;

// A live object stored with its class's own layout, its references through the table installed.
void AddLiveObject(SerializedFileWriter& writer, SInt64 localIdentifier, Object& object)
{
    const ClassRecord* record = Object::FindClassRecord(object.GetClassID());
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferFileReferences, &object, record ? size_t(record->size) : 0);
    object.TransferTypeTreeBuild(build);
    writer.AddType(object.GetClassID(), &tree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(kTransferFileReferences);
    transfer.SetupWrite(cache);
    object.TransferBinaryWrite(transfer);
    transfer.CompleteWriting();
    writer.AddObject(localIdentifier, SInt16(object.GetClassID()), bytes.data(), bytes.size(), object.GetClassID());
}

::GUIStyle& NativeStyle(TovraEngine::GUIStyle* style)
{
    return *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
}

void SetBackground(TovraEngine::GUIStyle* style, ::GUIStyle::StateIndex state, int texture)
{
    NativeStyle(style).m_States[state].m_Background.SetInstanceID(kFirstSkinTextureInstance + texture);
}

void SetOffsets(TovraEngine::RectOffset* offset, const int (&sides)[4])
{
    offset->set_left(sides[0]);
    offset->set_right(sides[1]);
    offset->set_top(sides[2]);
    offset->set_bottom(sides[3]);
}
} // namespace

bool AddBuiltinSkin(SerializedFileWriter& writer)
{
    std::vector<std::pair<SInt32, SInt64>> references = {{kSkinFontInstance, builtin_font::kFontIdentifier}};
    for (size_t i = 0; i < std::size(kSkinTextures); ++i)
    {
        const SkinTexture& made = kSkinTextures[i];
        Texture2D texture(kMemBaseObject);
        texture.SetName(made.name);
        // Nine-sliced texel for texel on screen-aligned quads: anisotropic filtering, which
        // quality levels may force, would only smear the borders into the middle.
        texture.GetSettings().m_Aniso = 0;
        if (!texture.InitTexture(kTextureSize, kTextureSize, kTexFormatRGBA32, 0, 1, -1, nullptr)) return false;
        UInt8* texels = texture.GetWriteImageData(0);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x)
            {
                const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
                const uint8_t* colour = edge ? made.edge : made.middle;
                UInt8* texel = texels + (y * kTextureSize + x) * 4;
                for (int channel = 0; channel < 4; ++channel) texel[channel] = colour[channel];
            }
        writer.AddObjectFromTransfer(made.identifier, Texture2D::kClassID, texture, "Texture2D");
        references.emplace_back(kFirstSkinTextureInstance + SInt32(i), made.identifier);
    }

    ScriptingClassPtr skinClass = scripting_detail::Engine(qorvax::ClassOf<TovraEngine::GUISkin>());
    QorvaxScript* script = CreateQorvaxScriptForClass(skinClass);
    auto* skin = static_cast<QorvaxBehaviour*>(
        Object::Produce(QorvaxBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (script == nullptr || skin == nullptr) return false;
    script->SetName("GUISkin");
    skin->Reset();
    skin->SetName("GameSkin");
    skin->SetScript(PPtr<QorvaxScript>(script));
    auto* managed = reinterpret_cast<TovraEngine::GUISkin*>(scripting_detail::Kit(skin->GetInstance()));
    if (managed == nullptr) return false;
    managed->m_CustomStyles = qorvax::NewArray<TovraEngine::GUIStyle*>(0);
    managed->Apply();
    // Every style names the built-in font itself; the skin's own font stays empty.
    for (int slot = 0; slot < TovraEngine::GUISkin::kSlotCount; ++slot)
        NativeStyle(managed->GetSlot(slot)).m_Font.SetInstanceID(kSkinFontInstance);

    TovraEngine::GUIStyle* button = managed->get_button();
    const ::GUIStyle::StateIndex buttonStates[] = {::GUIStyle::kNormal, ::GUIStyle::kHover, ::GUIStyle::kActive,
                                                  ::GUIStyle::kOnNormal, ::GUIStyle::kOnHover};
    for (int i = 0; i < 5; ++i)
        SetBackground(button, buttonStates[i], i);
    TovraEngine::GUIStyle* window = managed->get_window();
    SetBackground(window, ::GUIStyle::kNormal, 5);
    SetBackground(window, ::GUIStyle::kOnNormal, 6);
    for (TovraEngine::GUIStyle* bordered : {button, window})
    {
        SetOffsets(bordered->get_border(), kBorder);
        SetOffsets(bordered->get_padding(), kPadding);
        SetOffsets(bordered->get_margin(), kMargin);
    }
    for (TovraEngine::GUIStyle* lettered : {managed->get_label(), managed->get_toggle()})
    {
        const auto colour = [](const float (&c)[4]) { return ColorRGBAf(c[0], c[1], c[2], c[3]); };
        NativeStyle(lettered).m_States[::GUIStyle::kNormal].m_TextColor = colour(kLetteredNormalText);
        NativeStyle(lettered).m_States[::GUIStyle::kOnNormal].m_TextColor = colour(kLetteredOnText);
    }
    for (int slot = 0; slot < TovraEngine::GUISkin::kSlotCount; ++slot)
        managed->GetSlot(slot)->set_name(qorvax::StringNew(TovraEngine::GUISkin::kSlotNames[slot]));

    references.emplace_back(script->GetInstanceID(), kSkinScriptIdentifier);
    {
        LocalFileReferences stored(references);
        AddLiveObject(writer, kSkinScriptIdentifier, *script);
        AddLiveObject(writer, kSkinIdentifier, *skin);
    }
    Object::DeleteObjectNow(skin);
    Object::DeleteObjectNow(script);
    return true;
}
} // namespace builtin_skin
