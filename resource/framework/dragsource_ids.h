// Ids of the cursors of a drag out of a field list (resource/framework/dragsource.rc), shared by the
// script and the code.
#pragma once

#define IDCUR_DROP 7      // a drop is possible
#define IDCUR_NO_DROP 16  // a drop is not possible
