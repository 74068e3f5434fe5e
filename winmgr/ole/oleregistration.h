// The nine server classes in the registration database: for each class id its description, program
// id and server command, and for each program id its class id, so that other programs find the
// program by class or by name.
#pragma once

#include <string>

#include "wintypes.h"

// The program ids, in class-id order (00028700 to 00028708).
inline constexpr int kServerClassCount = 9;
extern const char* const kServerProgramIds[kServerClassCount];

// Writes the entries (again, where they are there already); the server command is the program
// followed by "-Automation" for the application and "-Embedding" for the others. FALSE when a write
// failed.
BOOL RegisterOleServerClasses(const std::string& program);
