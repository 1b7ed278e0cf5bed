// Registers the core library's classes at start-up so they can be found by name before C++
// code first names them.
#include "Kits/Qorvax/AppDomain.h"
#include "Kits/Qorvax/Delegate.h"
#include "Kits/Qorvax/Dictionary.h"
#include "Kits/Qorvax/Encoding.h"
#include "Kits/Qorvax/Reflection.h"
#include "Kits/Qorvax/Time.h"
#include "Kits/Qorvax/SortedDictionary.h"
#include "Kits/Qorvax/Xml.h"
#include "Kits/Qorvax/XmlDocument.h"

namespace qorvax
{

void RegisterCoreClasses()
{
    ClassOf<Object>();
    ClassOf<ValueType>();
    ClassOf<Enum>();
    ClassOf<Void>();
    ClassOf<bool>();
    ClassOf<char16_t>();
    ClassOf<int8_t>();
    ClassOf<uint8_t>();
    ClassOf<int16_t>();
    ClassOf<uint16_t>();
    ClassOf<int32_t>();
    ClassOf<uint32_t>();
    ClassOf<int64_t>();
    ClassOf<uint64_t>();
    ClassOf<float>();
    ClassOf<double>();
    ClassOf<IntPtr>();
    ClassOf<String>();
    ClassOf<ArrayBase>();
    ClassOf<SystemType>();
    ClassOf<Attribute>();
    ClassOf<FlagsAttribute>();
    ClassOf<NonSerializedAttribute>();
    ClassOf<ObsoleteAttribute>();
    ClassOf<Exception>();
    ClassOf<SystemException>();
    ClassOf<NullReferenceException>();
    ClassOf<InvalidOperationException>();
    ClassOf<ObjectDisposedException>();
    ClassOf<InvalidCastException>();
    ClassOf<IndexOutOfRangeException>();
    ClassOf<FormatException>();
    ClassOf<ArithmeticException>();
    ClassOf<OverflowException>();
    ClassOf<DivideByZeroException>();
    ClassOf<NotSupportedException>();
    ClassOf<NotImplementedException>();
    ClassOf<OutOfMemoryException>();
    ClassOf<ExecutionEngineException>();
    ClassOf<MissingMethodException>();
    ClassOf<KeyNotFoundException>();
    ClassOf<SecurityException>();
    ClassOf<UnauthorizedAccessException>();
    ClassOf<IOException>();
    ClassOf<FileNotFoundException>();
    ClassOf<DirectoryNotFoundException>();
    ClassOf<EndOfStreamException>();
    ClassOf<XmlException>();
    ClassOf<ArgumentException>();
    ClassOf<ArgumentNullException>();
    ClassOf<ArgumentOutOfRangeException>();
    ClassOf<IDisposable>();
    ClassOf<IEnumerator>();
    ClassOf<IEnumerable>();
    ClassOf<IList>();
    ClassOf<IDictionary>();
    ClassOf<IDictionaryEnumerator>();
    ClassOf<DictionaryEntry>();
    ClassOf<MethodInfo>();
    ClassOf<Iterator>();
    ClassOf<List<Object*>>();
    ClassOf<ArrayList>();
    ClassOf<Hashtable>();
    ClassOf<StringComparer>();
    ClassOf<AppDomain>();
    ClassOf<UnhandledExceptionEventArgs>();
    ClassOf<UnhandledExceptionEventHandler>();
    ClassOf<Dictionary<Object*, Object*>>();
    ClassOf<float>()->GetArrayClass(1);
    ClassOf<Delegate>();
    ClassOf<MulticastDelegate>();
    ClassOf<StringBuilder>();
    ClassOf<Encoding>();
    ClassOf<TimeSpan>();
    ClassOf<DateTime>();
    ClassOf<DateTimeKind>();
    ClassOf<Guid>();
    ClassOf<Random>();
    ClassOf<Stream>();
    ClassOf<MemoryStream>();
    ClassOf<FileStream>();
    ClassOf<BinaryReader>();
    ClassOf<BinaryWriter>();
    ClassOf<XmlReader>();
    ClassOf<XmlWriter>();
    ClassOf<XmlNode>();
    ClassOf<XmlCharacterData>();
    ClassOf<XmlElement>();
    ClassOf<XmlAttribute>();
    ClassOf<XmlNodeList>();
    ClassOf<XmlAttributeCollection>();
    ClassOf<XmlDocument>();
    ClassOf<SortedDictionary<Object*, Object*>>();
}

} // namespace qorvax
