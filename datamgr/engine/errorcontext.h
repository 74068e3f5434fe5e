// What the error reporter learns from the database side: each database type's name and the limits of
// its field types, for the messages that refuse a field definition.
#pragma once

// Installs the database-type lookup of the error reporter; called once at start-up.
void InstallErrorTypeLookup();
