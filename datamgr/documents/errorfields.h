// What the error reporter tells of a field in its messages (its name, type and length), from the
// document the report names or else the current one. Installed at start-up.
#pragma once

void InstallErrorFieldLookup();
