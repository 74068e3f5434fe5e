#pragma once
// The messages of the picture objects.
#define IDS_PICTURE_DRAWING_KEPT 55710
#define IDS_PICTURE_NO_OLE 55711
#define IDS_PICTURE_OLE_NOT_SHOWN 55712
