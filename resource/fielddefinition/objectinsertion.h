// The insertable OLE object classes, as the Pixelane Options panel and the options text ask for them.
// The object links are not built yet: until their side installs its lister, no class is insertable.
#pragma once

#include "user.h"

// Adds each insertable object class other than the program's own to the list box as "name\tclass id";
// how many were added.
using InsertableClassLister = int (*)(HWND list);
// Installs the lister (null: none); answers the previous one.
InsertableClassLister SetInsertableClassLister(InsertableClassLister lister);

// Whether any object class other than the program's own can be inserted.
BOOL IsObjectInsertionAvailable();
// Fills the list box with the insertable classes; how many were added (0 without a lister).
int ListInsertableObjectClasses(HWND list);
