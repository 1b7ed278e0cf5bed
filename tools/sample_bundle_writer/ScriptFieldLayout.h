#pragma once
// A script component's fields laid out from the stored layout the engine builds for its class from
// the class's declared field metadata (the component's type tree), with the values given by field
// name: a build's bytes, written by the tree's rules (native byte order, a 4-byte alignment where a
// node asks for it, strings and arrays as a count then the elements, references as a file index and
// a path identifier) rather than by the engine's own writer.
#include <cstdint>
#include <string>
#include <vector>

class QorvaxBehaviour;
class TypeTree;
class TypeTreeIterator;

// A reference as stored: the file's index in the referring file's table (0: that file itself) and
// the object's local identifier there (0: none). A layout may name its target instead, for the
// writer to resolve before the fields are laid out.
struct StoredReference
{
    int32_t fileIndex = 0;
    int64_t localIdentifier = 0;
    std::string target; // empty once resolved
};

struct NamedValue;
using NamedValues = std::vector<NamedValue>;

// One field's value. Numbers fill the leaves of the field's layout depth-first (a vector's x, y, z;
// a colour's r, g, b, a; a matrix row by row); a nested class or struct takes its fields by name,
// an array or list its elements.
struct StoredValue
{
    enum class Kind
    {
        Numbers,
        Text,
        Reference,
        Items,
        Fields,
    };
    Kind kind = Kind::Numbers;
    std::vector<double> numbers;
    std::string text;
    StoredReference reference;
    std::vector<StoredValue> items;
    NamedValues fields;
};

struct NamedValue
{
    std::string name;
    StoredValue value;
};

// Values as a layout writes them.
namespace stored
{
StoredValue Number(double value);
StoredValue Numbers(std::vector<double> values);
StoredValue Text(std::string text);
StoredValue Reference(int64_t localIdentifier, int32_t fileIndex = 0);
// A reference by the name of what it points at, resolved by the writer.
StoredValue ReferenceTo(std::string target);
StoredValue Items(std::vector<StoredValue> items);
StoredValue Fields(NamedValues fields);
// A gradient from colour keys (as packed 32-bit colours) and key times (0 to 65535).
StoredValue Gradient(std::vector<double> colours, std::vector<double> colourTimes, std::vector<double> alphaTimes);
// A curve through keys given as (time, value, in slope, out slope), clamped at both ends.
StoredValue Curve(const std::vector<double>& keys);
// A colour of four bytes, as its layout stores it: one 32-bit number, red in the low byte.
double PackedColor32(int r, int g, int b, int a);
} // namespace stored

// The first of a script component's own fields: the node after the component's name.
TypeTreeIterator FirstScriptField(const TypeTree& tree);

// Lays out the node at `first` and its following siblings, each with the value given under its
// name, the zero value (0, empty, none) when none is. False with a reason when a value names no
// such field, does not fit its field or refers to an unresolved target.
bool LayOutStoredValues(const TypeTreeIterator& first, const NamedValues& values, std::vector<uint8_t>& out,
                        std::string& error);
// Reads the root's fields stored under the tree (the whole object) into values by name; false with
// a reason when the bytes end early.
bool ReadStoredValues(const TypeTree& tree, const std::vector<uint8_t>& bytes, NamedValues& out, std::string& error);
// The given values over the defaults: a nested class given by fields is merged field by field,
// any other value replaces the default. False with a reason for a name the defaults lack.
bool OverlayValues(NamedValues& defaults, const NamedValues& given, std::string& error);

// The script fields of a bound script component: the layout its class gives, the values given over
// those its instance holds after construction (what a build stores for fields left as declared).
// The component keeps no managed instance afterwards, so its own transfer writes its own part only.
bool LayOutScriptComponentFields(QorvaxBehaviour& behaviour, const NamedValues& given, TypeTree& tree,
                                 std::vector<uint8_t>& bytes, std::string& error);
