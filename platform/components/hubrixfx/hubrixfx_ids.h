// Ids of the field-exchange component's own strings (hubrixfx.rc), shared by the script and the code.
#pragma once

#define IDS_FX_PREPARING 100
#define IDS_FX_EXCHANGING 101
#define IDS_FX_DONE 102
#define IDS_FX_NO_CLIENT 103
