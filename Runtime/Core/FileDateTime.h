#pragma once
#include "Runtime/Files/FileSystemTypes.h"

// A modification time as the local file system reports it: high seconds, fraction, low seconds;
// all 0 when empty. One type with the file system's, which makes it from POSIX seconds
// (FromPosixSeconds: 0xFFFF in the high word for times before 1970).
typedef FileTime FileDateTime;
