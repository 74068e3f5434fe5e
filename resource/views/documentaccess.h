// The document side's answers to the list fillers of the dialog framework: the current document's
// tables, their repeat numbers and field-name lists, over the data-set accessors.
#pragma once

// Installs them (at start-up; they follow the current document as it changes).
void InstallDocumentAccess();
