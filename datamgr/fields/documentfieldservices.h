// The document side's field services (utils/fieldservices.h): typed field references of the current
// document looked up by name; and the naming of the tables a document opens. Installed at start-up.
#pragma once

void InstallDocumentFieldServices();
