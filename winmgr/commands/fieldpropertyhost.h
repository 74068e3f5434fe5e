// What the properties panel's field-object setters (resource/styles/fieldproperties.h) need of the
// view windows: where an object's values come from, the field definition run from design mode and
// the button definition dialogs.
#pragma once

// Installs the answers; the field definition services install them with their own.
void InstallFieldPropertyHost();
