// LALR(1) grammar of shader text; the actions build the parse tree of one shader.
%code requires {
#include <string>
#include <vector>

#include "Runtime/Shaders/ParserShader.h"

struct ShaderLangVector
{
    float v[4];
};
}

%code {
#include <cstdint>
#include <cstring>
#include <deque>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GraphicsDevice/ShaderPropertyID.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Shaders/ShaderLangLexer.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SubProgramItems.h"

using namespace ShaderLang;

namespace
{
// What the open blocks of the text are building; empty between parses.
struct ParseContext
{
    ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    int rendererKind = 0;
    // Program lists read since the current pass (or the text) began.
    ParserProgramList pending[kProgramSlotCount];
    ParserSubShader* subShader = nullptr;
    ParserGrabPass* grabPass = nullptr;
    std::vector<ParserTextureStage> stages;
    TagMap tagBlock;
    VertexChannelBindings bindBlock;
    ParserProgramList* program = nullptr;
    SubProgramItems* programItems = nullptr;

    void Clear()
    {
        for (ParserProgramList& list : pending) DeleteProgramList(list);
        delete subShader;
        delete grabPass;
        delete programItems;
        if (program != nullptr) DeleteProgramList(*program);
        delete program;
        *this = ParseContext();
    }
};
ParseContext g_Context;

std::deque<ParserShaderState*>* g_StateStack = nullptr;
std::string* g_CurrentShaderName = nullptr;

std::deque<ParserShaderState*>& StateStack()
{
    if (g_StateStack == nullptr) g_StateStack = new std::deque<ParserShaderState*>();
    return *g_StateStack;
}

ParserShaderState& State()
{
    return *StateStack().back();
}

// The state a block was pushed over, for blocks that copy some fields back into it.
ParserShaderState& EnclosingState()
{
    return *StateStack()[StateStack().size() - 2];
}

std::string Take(char* text)
{
    std::string copy(text);
    ShaderLangFreeText(text);
    return copy;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

// Numbers from the text may lie outside int range; they saturate instead of being undefined.
int ToInt(float number)
{
    if (!(number > -2147483648.0f)) return number != number ? 0 : INT32_MIN;
    if (!(number < 2147483648.0f)) return INT32_MAX;
    return int(number);
}

int PropertyIdOf(const char* name)
{
    ShaderPropertyID id;
    ShaderPropertyID::Init(id, name);
    return id.index;
}

StateValue PropertyValue(char* name)
{
    const StateValue value = {0.0f, PropertyIdOf(name)};
    ShaderLangFreeText(name);
    return value;
}

void AddMessage(const std::string& message, bool warning)
{
    if (g_Context.errors != nullptr) g_Context.errors->push_back({message, ShaderLangLineNumber(), warning});
}

void MergeTags(TagMap& into, const TagMap& from)
{
    for (const auto& tag : from) into.insert(tag);
}

int Combiner(int first, int operation, int second, int scale)
{
    return (scale << 24) | ((first & 0xFF) << 16) | ((operation & 0xFF) << 8) | (second & 0xFF);
}

int FlagOfAttribute(const std::string& attribute)
{
    static const struct
    {
        const char* name;
        int flag;
    } kFlags[] = {{"HideInInspector", kPropFlagHideInInspector}, {"PerRendererData", kPropFlagPerRendererData},
                  {"NoScaleOffset", kPropFlagNoScaleOffset}, {"Normal", kPropFlagNormal}, {"HDR", kPropFlagHDR},
                  {"Gamma", kPropFlagGamma}, {"sRGB", kPropFlagGamma}};
    for (const auto& entry : kFlags)
        if (Upper(attribute) == Upper(entry.name)) return entry.flag;
    return 0;
}

ParserProperty* VectorProperty(int kind, const ShaderLangVector& value)
{
    ParserProperty* property = new ParserProperty();
    property->kind = kind;
    for (int i = 0; i < 4; ++i) property->defaultValue[i] = value.v[i];
    return property;
}

void TextureMatrixWarning(const std::string& name)
{
    AddMessage("Fixed function texture matrix '" + name + "' used; they don't do anything now", true);
}

void EndProgramBlock(const char* type)
{
    static const char* const kTypes[kProgramSlotCount] = {nullptr, "vp", "fp", "gp", "hp", "dp"};
    int slot = 0;
    for (int i = 1; i < kProgramSlotCount; ++i)
        if (std::strcmp(type, kTypes[i]) == 0) slot = i;
    ParserProgramList* list = g_Context.program;
    delete g_Context.programItems;
    g_Context.programItems = nullptr;
    g_Context.program = nullptr;
    if (slot == 0)
    {
        AddMessage("Shader program had errors", false);
        DeleteProgramList(*list);
        delete list;
        return;
    }
    ParserProgramList& pending = g_Context.pending[slot];
    if (!pending.empty())
    {
        AddMessage(std::string("Shader program of type '") + type + "' already exists", false);
        DeleteProgramList(pending);
    }
    pending.swap(*list);
    delete list;
}

int shaderlangyylex();
void shaderlangyyerror(const char* message);
} // namespace
}

%define api.prefix {shaderlangyy}
%define api.token.prefix {kTok}

%union {
    int intValue;
    float floatValue;
    char* text;
    ShaderLang::StateValue stateValue;
    ShaderLangVector vector;
    ShaderLang::ParserColorValue* color;
    ShaderLang::ParserProperty* property;
    std::vector<std::string>* strings;
}

/* The order fixes the token numbers (from 258). */
%token End 0
%token Properties Range Shader SubShader Bind Category BindChannels Fallback Tags Dependency LOD
%token CustomEditor True False SeparateSpecular Offset Name ZWrite ZTest AlphaTest Fog Stencil
%token ColorMask AlphaToMask Cull
%token <intValue> CullFace
%token Material Ambient Diffuse Specular Emission Shininess Blend BlendOp ColorMaterial Color
%token Lighting Pass GrabPass UsePass Program SubProgram GpuProgramID SetTexture
%token <intValue> BlendFactor BlendOpValue CompareFunc TexDim
%token FloatInt Vector Matrix MatrixHalf Keywords ConstBuffer BindCB SetBuffer GpuProgramIndex
%token VectorInt ScalarInt VectorBool ScalarBool VectorHalf ScalarHalf VectorShort ScalarShort
%token ConstantColor Combine One Quad Double Lerp Dot3 Dot3rgba LightmapMode TexGen
%token <intValue> CombinerSource TexGenMode ColorMaterialMode
%token Mode Density
%token <intValue> FogMode
%token Ref ReadMask WriteMask Comp CompFront CompBack StencilPass Fail ZFail PassFront FailFront
%token ZFailFront PassBack FailBack ZFailBack
%token <intValue> StencilOp VertexComponent ColorMaskValue
%token <text> Identifier String BracketedName
%token <floatValue> Number

%type <stateValue> value comparison factor operation stencil_op switch_value
%type <intValue> on_off combiner source scale
%type <vector> vector
%type <color> colour
%type <property> property_value
%type <strings> attributes string_list

%destructor { ShaderLangFreeText($$); } <text>
%destructor { delete $$; } <color> <property> <strings>

%start shader

%%

shader:
    Shader String { g_Context.shader->name = $2; *g_CurrentShaderName = $2; }
    '{' properties_block shader_items '}' { ShaderLangFreeText($2); }
    ;

properties_block:
    %empty
  | Properties '{' properties '}'
    ;

properties:
    %empty
  | properties property
    ;

property:
    attributes Identifier '(' String ',' property_value {
        ParserProperty* property = $6;
        property->name = Take($2);
        property->description = Take($4);
        for (const std::string& attribute : *$1)
        {
            const int flag = FlagOfAttribute(attribute);
            if (flag != 0) property->flags |= flag;
            else property->attributes.push_back(attribute);
        }
        delete $1;
        g_Context.shader->properties.push_back(std::move(*property));
        delete property;
    }
    ;

attributes:
    %empty { $$ = new std::vector<std::string>(); }
  | attributes BracketedName { $1->push_back(Take($2)); $$ = $1; }
    ;

property_value:
    Color ')' '=' vector { $$ = VectorProperty(kPropColor, $4); }
  | Vector ')' '=' vector { $$ = VectorProperty(kPropVector, $4); }
  | FloatInt ')' '=' vector { $$ = VectorProperty(kPropVector, $4); }
  | FloatInt ')' '=' Number { $$ = VectorProperty(kPropFloat, ShaderLangVector{{$4, 0, 0, 0}}); }
  | Range '(' Number ',' Number ')' ')' '=' Number { $$ = VectorProperty(kPropRange, ShaderLangVector{{$9, $3, $5, 0}}); }
  | TexDim ')' '=' String texture_options {
        $$ = VectorProperty(kPropTexture, ShaderLangVector{{0, 0, 0, 0}});
        $$->textureDimension = $1;
        $$->defaultTextureName = Take($4);
    }
    ;

vector:
    '(' Number ',' Number ',' Number ',' Number ')' { $$ = ShaderLangVector{{$2, $4, $6, $8}}; }
  | '(' Number ',' Number ',' Number ')' { $$ = ShaderLangVector{{$2, $4, $6, 1}}; }
    ;

texture_options:
    %empty
  | '{' texture_option_list '}'
    ;

texture_option_list:
    %empty
  | texture_option_list texture_option
    ;

texture_option:
    TexDim
  | TexGen TexGenMode { AddMessage("Fixed function TexGen used; it doesn't do anything now", true); }
  | Matrix BracketedName { TextureMatrixWarning(Take($2)); }
  | LightmapMode
    ;

shader_items:
    %empty
  | shader_items shader_item
    ;

shader_item:
    sub_shader
  | Category '{' { PushParserState(); } state_commands shader_items '}' { PopParserState(); }
  | Fallback String { g_Context.shader->fallback = Take($2); }
  | Fallback String ',' Number { g_Context.shader->fallback = Take($2); }
  | Fallback False { g_Context.shader->fallbackOff = 1; }
  | Dependency String '=' String { g_Context.shader->dependencies.emplace_back(Take($2), Take($4)); }
  | CustomEditor String { g_Context.shader->customEditor = Take($2); }
    ;

sub_shader:
    SubShader '{' { PushParserState(); g_Context.subShader = new ParserSubShader(); }
    sub_shader_passes '}' {
        ParserSubShader* subShader = g_Context.subShader;
        g_Context.subShader = nullptr;
        subShader->tags = State().tags;
        subShader->lod = State().lod;
        g_Context.shader->subShaders.push_back(subShader);
        PopParserState();
    }
    ;

sub_shader_passes:
    state_commands pass
  | sub_shader_passes state_commands pass
    ;

pass:
    Pass '{' {
        PushParserState();
        for (ParserProgramList& list : g_Context.pending) DeleteProgramList(list);
        g_Context.stages.clear();
    }
    state_commands texture_stages '}' {
        ParserPass* pass = new ParserPass(State());
        pass->textureStages.swap(g_Context.stages);
        for (int i = 0; i < kProgramSlotCount; ++i) pass->programs[i].swap(g_Context.pending[i]);
        g_Context.subShader->passes.push_back(pass);
        PopParserState();
    }
  | UsePass String { g_Context.subShader->passes.push_back(new ParserUsePass(Take($2))); }
  | GrabPass '{' { g_Context.grabPass = new ParserGrabPass(); } grab_items '}' {
        g_Context.subShader->passes.push_back(g_Context.grabPass);
        g_Context.grabPass = nullptr;
    }
    ;

grab_items:
    %empty
  | grab_items grab_item
    ;

grab_item:
    tag_block { MergeTags(g_Context.grabPass->tags, g_Context.tagBlock); }
  | Name String { g_Context.grabPass->name = Upper(Take($2)); }
  | String { g_Context.grabPass->textureName = Take($1); }
    ;

tag_block:
    Tags '{' { g_Context.tagBlock.clear(); } tags '}'
    ;

tags:
    %empty
  | tags tag
    ;

tag:
    Identifier '=' Identifier { g_Context.tagBlock[GetTagId($1)] = GetTagId($3); ShaderLangFreeText($1); ShaderLangFreeText($3); }
  | String '=' String { g_Context.tagBlock[GetTagId($1)] = GetTagId($3); ShaderLangFreeText($1); ShaderLangFreeText($3); }
    ;

state_commands:
    %empty
  | state_commands state_command
    ;

state_command:
    LOD Number { State().lod = ToInt($2); }
  | Name String { State().name = Upper(Take($2)); }
  | tag_block { MergeTags(State().tags, g_Context.tagBlock); }
  | BindChannels '{' { g_Context.bindBlock = VertexChannelBindings(); } bind_pairs '}' {
        State().channels.Merge(g_Context.bindBlock);
    }
  | Material '{' { PushParserState(); } material_items '}' {
        ParserShaderState& into = EnclosingState();
        const ParserShaderState& from = State();
        into.materialDiffuse = from.materialDiffuse;
        into.materialAmbient = from.materialAmbient;
        into.materialSpecular = from.materialSpecular;
        into.materialEmission = from.materialEmission;
        into.shininess = from.shininess;
        PopParserState();
    }
  | Fog '{' { PushParserState(); } fog_items '}' {
        ParserShaderState& into = EnclosingState();
        const ParserShaderState& from = State();
        into.fogColor = from.fogColor;
        into.fogMode = from.fogMode;
        into.fogDensity = from.fogDensity;
        into.fogStart = from.fogStart;
        into.fogEnd = from.fogEnd;
        PopParserState();
    }
  | Stencil '{' { PushParserState(); } stencil_items '}' {
        ParserShaderState& into = EnclosingState();
        const ParserShaderState& from = State();
        into.stencilReadMask = from.stencilReadMask;
        into.stencilWriteMask = from.stencilWriteMask;
        into.stencilReference = from.stencilReference;
        into.stencil = from.stencil;
        into.stencilFront = from.stencilFront;
        into.stencilBack = from.stencilBack;
        PopParserState();
    }
  | Color colour { State().constantColor = *$2; delete $2; }
  | Lighting on_off { State().lighting = uint8_t($2); }
  | SeparateSpecular on_off { State().separateSpecular = uint8_t($2); }
  | AlphaToMask switch_value { State().alphaToMask = $2; }
  | ZWrite switch_value { State().depthWrite = $2; }
  | ZTest comparison { State().depthTest = $2; }
  | ZTest True { State().depthTest = ConstantStateValue(4); }
  | ZTest False { State().depthTest = ConstantStateValue(0); }
  | ColorMaterial ColorMaterialMode { State().colorMaterialMode = $2; }
  | ColorMask ColorMaskValue { State().colorMask = ConstantStateValue(float($2)); }
  | ColorMask BracketedName { State().colorMask = PropertyValue($2); }
  | ColorMask False { State().colorMask = ConstantStateValue(0); }
  | AlphaTest comparison value { State().alphaTestFunction = ToInt($2.value); State().alphaTestReference = $3; }
  | AlphaTest True value { State().alphaTestFunction = 4; State().alphaTestReference = $3; }
  | AlphaTest False { State().alphaTestFunction = 0; }
  | Cull CullFace { State().cull = ConstantStateValue(float($2)); }
  | Cull BracketedName { State().cull = PropertyValue($2); }
  | Cull False { State().cull = ConstantStateValue(0); }
  | Blend factor factor ',' factor factor {
        State().blendSource = $2;
        State().blendDestination = $3;
        State().blendAlphaSource = $5;
        State().blendAlphaDestination = $6;
    }
  | Blend factor factor {
        State().blendSource = State().blendAlphaSource = $2;
        State().blendDestination = State().blendAlphaDestination = $3;
    }
  | Blend False {
        State().blendSource = State().blendAlphaSource = ConstantStateValue(1);
        State().blendDestination = State().blendAlphaDestination = ConstantStateValue(0);
    }
  | BlendOp operation ',' operation { State().blendOperation = $2; State().blendAlphaOperation = $4; }
  | BlendOp operation { State().blendOperation = State().blendAlphaOperation = $2; }
  | Offset value ',' value { State().offsetFactor = $2; State().offsetUnits = $4; }
  | GpuProgramID Number { State().gpuProgramId = ToInt($2); }
  | Program String '{' {
        g_Context.program = new ParserProgramList();
        g_Context.programItems = new SubProgramItems(*g_Context.program, g_Context.rendererKind);
    }
    sub_programs '}' { EndProgramBlock($2); ShaderLangFreeText($2); }
    ;

bind_pairs:
    bind_pair
  | bind_pairs bind_pair
    ;

bind_pair:
    Bind String VertexComponent { g_Context.bindBlock.Bind(ShaderChannelFromName(Take($2)), $3, true, g_Context.errors); }
    ;

material_items:
    %empty
  | material_items material_item
    ;

material_item:
    Diffuse colour { State().materialDiffuse = *$2; delete $2; }
  | Ambient colour { State().materialAmbient = *$2; delete $2; }
  | Specular colour { State().materialSpecular = *$2; delete $2; }
  | Emission colour { State().materialEmission = *$2; delete $2; }
  | Shininess value { State().shininess = $2; }
    ;

fog_items:
    %empty
  | fog_items fog_item
    ;

fog_item:
    Color colour { State().fogColor = *$2; delete $2; }
  | Mode FogMode { State().fogMode = $2; }
  | Density value { State().fogDensity = $2; }
  | Range value ',' value { State().fogStart = $2; State().fogEnd = $4; }
    ;

stencil_items:
    %empty
  | stencil_items stencil_item
    ;

stencil_item:
    Ref value { State().stencilReference = $2; }
  | ReadMask value { State().stencilReadMask = $2; }
  | WriteMask value { State().stencilWriteMask = $2; }
  | Comp comparison { State().stencil.comparison = $2; }
  | CompFront comparison { State().stencilFront.comparison = $2; }
  | CompBack comparison { State().stencilBack.comparison = $2; }
  | StencilPass stencil_op { State().stencil.pass = $2; }
  | Fail stencil_op { State().stencil.fail = $2; }
  | ZFail stencil_op { State().stencil.depthFail = $2; }
  | PassFront stencil_op { State().stencilFront.pass = $2; }
  | FailFront stencil_op { State().stencilFront.fail = $2; }
  | ZFailFront stencil_op { State().stencilFront.depthFail = $2; }
  | PassBack stencil_op { State().stencilBack.pass = $2; }
  | FailBack stencil_op { State().stencilBack.fail = $2; }
  | ZFailBack stencil_op { State().stencilBack.depthFail = $2; }
    ;

value:
    Number { $$ = ConstantStateValue($1); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

comparison:
    CompareFunc { $$ = ConstantStateValue(float($1)); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

factor:
    BlendFactor { $$ = ConstantStateValue(float($1)); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

operation:
    BlendOpValue { $$ = ConstantStateValue(float($1)); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

stencil_op:
    StencilOp { $$ = ConstantStateValue(float($1)); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

switch_value:
    True { $$ = ConstantStateValue(1); }
  | False { $$ = ConstantStateValue(0); }
  | BracketedName { $$ = PropertyValue($1); }
    ;

on_off:
    True { $$ = 1; }
  | False { $$ = 0; }
    ;

colour:
    '(' value ',' value ',' value ',' value ')' {
        $$ = new ParserColorValue();
        $$->rgba[0] = $2;
        $$->rgba[1] = $4;
        $$->rgba[2] = $6;
        $$->rgba[3] = $8;
    }
  | '(' value ',' value ',' value ')' {
        $$ = new ParserColorValue();
        $$->rgba[0] = $2;
        $$->rgba[1] = $4;
        $$->rgba[2] = $6;
        $$->rgba[3] = ConstantStateValue(1);
    }
  | BracketedName {
        $$ = new ParserColorValue();
        $$->propertyName = $1;
        $$->colorPropertyId = PropertyIdOf($1);
        ShaderLangFreeText($1);
    }
    ;

texture_stages:
    %empty
  | texture_stages texture_stage
    ;

texture_stage:
    SetTexture BracketedName {
        ParserTextureStage stage;
        stage.texturePropertyId = PropertyIdOf($2);
        ShaderLangFreeText($2);
        g_Context.stages.push_back(stage);
    }
    stage_block
    ;

stage_block:
    %empty
  | '{' stage_items '}'
    ;

stage_items:
    %empty
  | stage_items stage_item
    ;

stage_item:
    ConstantColor colour {
        g_Context.stages.back().constantColor = *$2;
        g_Context.stages.back().hasConstantColor = 1;
        delete $2;
    }
  | Combine combiner { g_Context.stages.back().colorCombiner = g_Context.stages.back().alphaCombiner = $2; }
  | Combine combiner ',' combiner {
        g_Context.stages.back().colorCombiner = $2;
        g_Context.stages.back().alphaCombiner = $4 | (4 << 16) | 4;
    }
  | Matrix BracketedName {
        const std::string name = Take($2);
        if (name == "tovra_LightmapMatrix") g_Context.stages.back().usesLightmapMatrix = 1;
        else TextureMatrixWarning(name);
    }
    ;

combiner:
    source scale { $$ = Combiner($1, 0, 0, $2); }
  | source '+' source scale { $$ = Combiner($1, 2, $3, $4); }
  | source '-' source scale { $$ = Combiner($1, 4, $3, $4); }
  | source '+' '-' source scale {
        AddMessage("Support for SetTexture combiner +- has been removed", true);
        $$ = Combiner($1, 2, $4, $5);
    }
  | source Dot3 source scale {
        AddMessage("Support for SetTexture combiner dot3 has been removed", true);
        $$ = Combiner($1, 2, $3, $4);
    }
  | source Dot3rgba source scale {
        AddMessage("Support for SetTexture combiner dot3rgba has been removed", true);
        $$ = Combiner($1, 2, $3, $4);
    }
  | source Lerp '(' source ')' source scale { $$ = Combiner($1, $4 + 0x80, $6, $7); }
  | source '*' source scale { $$ = Combiner($1, 1, $3, $4); }
  | source '*' source '+' source scale { $$ = Combiner($1, 0xA0 + $3, $5, $6); }
  | source '*' source '+' '-' source scale {
        AddMessage("Support for SetTexture combiner *+- has been removed", true);
        $$ = Combiner($1, 0xA0 + $3, $6, $7);
    }
  | source '*' source '-' source scale {
        AddMessage("Support for SetTexture combiner *- has been removed", true);
        $$ = Combiner($1, 0xA0 + $3, $5, $6);
    }
    ;

source:
    CombinerSource { $$ = $1; }
  | One '-' CombinerSource { $$ = $3 + 8; }
    ;

scale:
    %empty { $$ = 1; }
  | Double { $$ = 2; }
  | Quad { $$ = 4; }
    ;

sub_programs:
    %empty
  | sub_programs sub_program
    ;

sub_program:
    SubProgram String '{' { g_Context.programItems->Begin($2); } sub_program_items '}' {
        g_Context.programItems->End();
        ShaderLangFreeText($2);
    }
  | SubProgram '{' { g_Context.programItems->Begin(nullptr); } sub_program_items '}' { g_Context.programItems->End(); }
    ;

sub_program_items:
    %empty
  | sub_program_items sub_program_item
    ;

sub_program_item:
    String { g_Context.programItems->ProgramString(Take($1)); }
  | GpuProgramIndex Number { g_Context.programItems->GpuProgramIndex($2); }
  | Bind String VertexComponent { g_Context.programItems->Bind(Take($2), $3); }
  | FloatInt Number BracketedName { g_Context.programItems->Value(kParamFloat, $2, Take($3), 1); }
  | Vector Number BracketedName { g_Context.programItems->Value(kParamFloat, $2, Take($3), 4); }
  | Vector Number BracketedName Number { g_Context.programItems->Value(kParamFloat, $2, Take($3), ToInt($4)); }
  | ScalarInt Number BracketedName { g_Context.programItems->Value(kParamInt, $2, Take($3), 1); }
  | ScalarBool Number BracketedName { g_Context.programItems->Value(kParamBool, $2, Take($3), 1); }
  | ScalarHalf Number BracketedName { g_Context.programItems->Value(kParamHalf, $2, Take($3), 1); }
  | ScalarShort Number BracketedName { g_Context.programItems->Value(kParamShort, $2, Take($3), 1); }
  | VectorInt Number BracketedName Number { g_Context.programItems->Value(kParamInt, $2, Take($3), ToInt($4)); }
  | VectorBool Number BracketedName Number { g_Context.programItems->Value(kParamBool, $2, Take($3), ToInt($4)); }
  | VectorHalf Number BracketedName Number { g_Context.programItems->Value(kParamHalf, $2, Take($3), ToInt($4)); }
  | VectorShort Number BracketedName Number { g_Context.programItems->Value(kParamShort, $2, Take($3), ToInt($4)); }
  | Matrix Number BracketedName { g_Context.programItems->Matrix(kParamFloat, $2, Take($3), 4); }
  | Matrix Number BracketedName Number { g_Context.programItems->Matrix(kParamFloat, $2, Take($3), ToInt($4)); }
  | MatrixHalf Number BracketedName { g_Context.programItems->Matrix(kParamHalf, $2, Take($3), 4); }
  | MatrixHalf Number BracketedName Number { g_Context.programItems->Matrix(kParamHalf, $2, Take($3), ToInt($4)); }
  | SetTexture Number BracketedName TexDim { g_Context.programItems->SetTexture($2, Take($3), $4); }
  | SetTexture Number BracketedName TexDim Number { g_Context.programItems->SetTexture($2, Take($3), $4, $5); }
  | SetTexture BracketedName TexDim { g_Context.programItems->SetTexture(Take($2), $3); }
  | Keywords '{' string_list '}' { g_Context.programItems->Keywords(*$3); delete $3; }
  | ConstBuffer String Number { g_Context.programItems->ConstBuffer(Take($2), $3); }
  | BindCB String Number { g_Context.programItems->BindCB(Take($2), $3); }
  | SetBuffer Number BracketedName { g_Context.programItems->SetBuffer($2, Take($3)); }
    ;

string_list:
    %empty { $$ = new std::vector<std::string>(); }
  | string_list String { $1->push_back(Take($2)); $$ = $1; }
    ;

%%

namespace
{
int shaderlangyylex()
{
    ShaderLangTokenValue value;
    const int kind = ShaderLangNextToken(&value);
    // A broken scanner fails the parse; without error rules the parser stops at this token.
    if (kind == kTokEnd && ShaderLangScanBroke()) return kTokSHADERLANGYYerror;
    switch (kind)
    {
    case kTokIdentifier:
    case kTokString:
    case kTokBracketedName:
        shaderlangyylval.text = value.text;
        break;
    case kTokNumber:
        shaderlangyylval.floatValue = value.floatValue;
        break;
    default:
        shaderlangyylval.intValue = value.intValue;
        break;
    }
    return kind;
}

void shaderlangyyerror(const char* message)
{
    ReportParseError(message);
}
} // namespace

void PushParserState()
{
    StateStack().push_back(new ParserShaderState(State()));
}

void PopParserState()
{
    delete StateStack().back();
    StateStack().pop_back();
}

size_t GetParserStateStackSize()
{
    return g_StateStack != nullptr ? g_StateStack->size() : 0;
}

const std::string& ShaderLang::GetCurrentShaderName()
{
    if (g_CurrentShaderName == nullptr) g_CurrentShaderName = new std::string();
    return *g_CurrentShaderName;
}

void ShaderLang::SetCurrentShaderName(const std::string& name)
{
    GetCurrentShaderName();
    *g_CurrentShaderName = name;
}

void ShaderLang::ReleaseCurrentShaderName()
{
    delete g_CurrentShaderName;
    g_CurrentShaderName = nullptr;
}

ParserShader* ShaderLang::ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors* errors)
{
    g_Context.Clear();
    g_Context.rendererKind = rendererKind;
    g_Context.errors = errors;
    ParserShaderState outermost = ParserShaderState::Defaults();
    GetCurrentShaderName();
    // Setting the name during the parse does not reallocate.
    g_CurrentShaderName->assign(99, ' ');
    g_CurrentShaderName->clear();
    StateStack().push_back(&outermost);
    g_Context.shader = new ParserShader();

    int result;
    {
        StackAllocator strings(32 * 1024, kMemShader, "ALLOC_TEMP_STRINGS");
        ShaderLangStartScan(text, length, errors, &strings);
        result = shaderlangyyparse();
        ShaderLangEndScan();
    }

    *g_CurrentShaderName = std::string(*g_CurrentShaderName);
    // A failed parse leaves the states of its open blocks above the outermost one.
    while (StateStack().size() > 1) PopParserState();
    StateStack().clear();
    ParserShader* shader = g_Context.shader;
    g_Context.shader = nullptr;
    g_Context.Clear();
    if (result != 0)
    {
        delete shader;
        return nullptr;
    }
    return shader;
}

namespace
{
// The state stack and the name are kept between parses and released at engine shut-down.
InitCleanupRegistrar gParserStateRegistrar([](void*) { StateStack(); },
                                          [](void*) {
                                              delete g_StateStack;
                                              g_StateStack = nullptr;
                                              ShaderLang::ReleaseCurrentShaderName();
                                          });
} // namespace
