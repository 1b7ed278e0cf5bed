#include "Managed/Game/Data/BinaryTableIO.h"

#include <string>

#include "Kits/Qorvax/Convert.h"
#include "Kits/Qorvax/Environment.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/Debug.h"

namespace Game
{
namespace
{
using qorvax::String;

void LogTableError(const std::string& message)
{
    TovraEngine::Debug::LogError(qorvax::StringNew("BinaryTableIO: " + message));
}

std::string Describe(const qorvax::ManagedException& failure)
{
    qorvax::Exception* exception = failure.Get();
    return exception->GetClass()->GetFullName() + ": " + exception->GetMessage();
}

std::string NameText(String* name)
{
    if (name == nullptr)
        return "(null)";
    std::string text = name->ToUTF8();
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

String* JoinFilePath(String* folder, String* name, const char* extension)
{
    return qorvax::StringNew(folder->ToUTF8() + "/" + name->ToUTF8() + extension);
}

qorvax::BinaryReader* ReaderOver(qorvax::Array<uint8_t>* bytes)
{
    auto* stream = qorvax::New<qorvax::MemoryStream>();
    stream->ctorWithBuffer(bytes);
    stream->m_Writable = false; // a fixed-size view of the bytes
    return qorvax::New<qorvax::BinaryReader>(static_cast<qorvax::Stream*>(stream));
}
} // namespace

void BinaryTableIO::ReaderCallback::Invoke(qorvax::BinaryReader* reader)
{
    void* args[] = {reader};
    qorvax::DelegateInvoke(this, args);
}

BinaryTableIO::ReaderCallback* BinaryTableIO::ReaderCallback::Create(qorvax::Object* target,
                                                                     const qorvax::Method* method)
{
    return static_cast<ReaderCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<ReaderCallback>(), target, method));
}

void BinaryTableIO::WriterCallback::Invoke(qorvax::BinaryWriter* writer)
{
    void* args[] = {writer};
    qorvax::DelegateInvoke(this, args);
}

BinaryTableIO::WriterCallback* BinaryTableIO::WriterCallback::Create(qorvax::Object* target,
                                                                     const qorvax::Method* method)
{
    return static_cast<WriterCallback*>(qorvax::DelegateCreate(qorvax::ClassOf<WriterCallback>(), target, method));
}

bool BinaryTableIO::IsPlainFileName(String* name)
{
    if (name == nullptr || name->GetLength() == 0)
        return false;
    const std::u16string_view text = name->View();
    return text.find_first_of(u"/\\") == std::u16string_view::npos && text.find(u"..") == std::u16string_view::npos &&
           text.find(u'\0') == std::u16string_view::npos;
}

bool BinaryTableIO::AcceptFileName(String* name)
{
    if (IsPlainFileName(name))
        return true;
    LogTableError("refused the file name " + NameText(name) + ": not a plain file name");
    return false;
}

String* BinaryTableIO::ToolsOutputFolder()
{
    String* folder = qorvax::Environment::GetEnvironmentVariable(qorvax::StringLiteral(Literals::kToolsOutputSetting));
    return folder != nullptr && folder->GetLength() > 0 ? folder : nullptr;
}

String* BinaryTableIO::PersistentFilePath(String* name)
{
    if (!AcceptFileName(name))
        return nullptr;
    return JoinFilePath(TovraEngine::Application::get_persistentDataPath(), name, Literals::kPersistentFileExtension);
}

String* BinaryTableIO::DataFilePath(String* name)
{
    if (!AcceptFileName(name))
        return nullptr;
    String* folder = ToolsOutputFolder();
    if (folder == nullptr)
    {
        LogTableError("no tools output folder to write " + NameText(name) + " into (set " +
                      Literals::kToolsOutputSetting + ")");
        return nullptr;
    }
    return JoinFilePath(folder, name, Literals::kDataFileExtension);
}

void BinaryTableIO::WriteReplacing(String* path, const std::function<void(qorvax::Stream*)>& write)
{
    String* temporary = qorvax::StringNew(path->ToUTF8() + ".tmp");
    auto* file = qorvax::New<qorvax::FileStream>(temporary, qorvax::FileMode::Create, qorvax::FileAccess::Write);
    try
    {
        write(file);
        file->Close();
        if (qorvax::File::Exists(path))
            qorvax::File::Replace(temporary, path, nullptr);
        else
            qorvax::File::Move(temporary, path);
    }
    catch (...)
    {
        file->Release();
        try
        {
            qorvax::File::Delete(temporary);
        }
        catch (const qorvax::ManagedException&)
        {
            // The failure that matters is the one passing on.
        }
        throw;
    }
}

qorvax::Array<uint8_t>* BinaryTableIO::RunWriter(WriterCallback* callback)
{
    auto* buffer = qorvax::New<qorvax::MemoryStream>();
    buffer->ctor();
    auto* writer = qorvax::New<qorvax::BinaryWriter>(static_cast<qorvax::Stream*>(buffer));
    callback->Invoke(writer);
    writer->Close();
    return buffer->ToArray();
}

bool BinaryTableIO::LoadFromResources(String* name, ReaderCallback* callback)
{
    if (name == nullptr || name->GetLength() == 0)
        return false;
    try
    {
        TovraEngine::TextAsset* asset = ResourceUtil::LoadTextAsset(name);
        if (asset == nullptr)
            return false;
        qorvax::BinaryReader* reader = ReaderOver(asset->get_bytes());
        if (callback != nullptr)
            callback->Invoke(reader);
        reader->Close();
    }
    catch (const qorvax::ManagedException& failure)
    {
        LogTableError("the resource " + NameText(name) + " was read only in part: " + Describe(failure));
    }
    return true;
}

bool BinaryTableIO::SaveToDataPath(String* name, WriterCallback* callback)
{
    if (callback == nullptr)
        return false;
    String* path = DataFilePath(name);
    if (path == nullptr)
        return false;
    qorvax::Array<uint8_t>* payload = RunWriter(callback);
    WriteReplacing(path, [&](qorvax::Stream* file) {
        auto* writer = qorvax::New<qorvax::BinaryWriter>(file);
        writer->WriteBytes(payload);
        writer->Flush();
    });
    return true;
}

void BinaryTableIO::ReadPersistentForm(qorvax::Stream* input, ReaderCallback* callback)
{
    auto* text = qorvax::New<qorvax::BinaryReader>(input);
    qorvax::Array<uint8_t>* payload = qorvax::Convert::FromBase64String(text->ReadString());
    qorvax::BinaryReader* reader = ReaderOver(payload);
    if (callback != nullptr)
        callback->Invoke(reader);
    reader->Close();
}

void BinaryTableIO::WritePersistentForm(qorvax::Stream* output, qorvax::Array<uint8_t>* payload)
{
    auto* writer = qorvax::New<qorvax::BinaryWriter>(output);
    writer->WriteString(qorvax::Convert::ToBase64String(payload));
    writer->Flush();
}

bool BinaryTableIO::LoadFromPersistentData(String* name, ReaderCallback* callback)
{
    try
    {
        String* path = PersistentFilePath(name);
        if (path == nullptr || !qorvax::File::Exists(path))
            return false;
        auto* file = qorvax::New<qorvax::FileStream>(path, qorvax::FileMode::Open, qorvax::FileAccess::Read);
        try
        {
            ReadPersistentForm(file, callback);
        }
        catch (...)
        {
            file->Release();
            throw;
        }
        file->Close();
        return true;
    }
    catch (const qorvax::ManagedException& failure)
    {
        LogTableError("the saved file " + NameText(name) + " could not be read: " + Describe(failure));
        return false;
    }
}

bool BinaryTableIO::SaveToPersistentData(String* name, WriterCallback* callback)
{
    if (callback == nullptr)
        return false;
    try
    {
        String* path = PersistentFilePath(name);
        if (path == nullptr)
            return false;
        qorvax::Array<uint8_t>* payload = RunWriter(callback);
        WriteReplacing(path, [&](qorvax::Stream* file) { WritePersistentForm(file, payload); });
        return true;
    }
    catch (const qorvax::ManagedException& failure)
    {
        LogTableError("the saved file " + NameText(name) + " was not written, the old one is kept: " +
                      Describe(failure));
        return false;
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::BinaryTableIO::ReaderCallback);
QORVAX_DESCRIBE_CLASS(Game::BinaryTableIO::WriterCallback);
QORVAX_DESCRIBE_CLASS(Game::BinaryTableIO);
