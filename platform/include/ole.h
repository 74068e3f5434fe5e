// The component-object layer the program's OLE code is written against: plain counted objects
// (ole/countedobject.h), class objects and the running object table (ole/compobj.h), OLE's own
// strings, variants and safe arrays (ole/oleauto.h), the standard dispatch built from a member table
// (ole/dispatch.h), drag and drop between windows (ole/dragdrop.h), monikers and the running object
// table kept under them (ole/moniker.h), advise sinks and holders (ole/advise.h), the interfaces between
// a container and the objects it embeds (ole/oleobject.h), and the call format through which another
// process reaches the objects of this one (ole/remotecall.h).
#pragma once

#include "ole/advise.h"
#include "ole/compobj.h"
#include "ole/countedobject.h"
#include "ole/dispatch.h"
#include "ole/dragdrop.h"
#include "ole/moniker.h"
#include "ole/oleauto.h"
#include "ole/oleobject.h"
#include "ole/remotecall.h"
