#pragma once
// Older scene data read into a newer class: the stored fields of one script object, with their
// type tree, read by name into another, as loading does.
#include "Kits/Qorvax/Qorvax.h"

namespace ui_tests
{
// False when the read found no data.
bool ReadStoredFields(qorvax::Object* from, qorvax::Object* into);
} // namespace ui_tests
