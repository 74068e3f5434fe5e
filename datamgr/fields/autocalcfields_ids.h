// Ids of the automatic calculated fields' name strings (datamgr/fields/autocalcfields.rc).
#pragma once

#define IDS_AUTOCALC_NAME 9961           // "_AutoCalc"
#define IDS_AUTOCALC_AVERAGE 9962        // "Auto_Average_of_%s"
#define IDS_AUTOCALC_COUNT 9963          // "Auto_Count_of_%s"
#define IDS_AUTOCALC_SUM 9964            // "Auto_Sum_of_%s"
#define IDS_AUTOCALC_MINIMUM 9965        // "Auto_Minimum_of_%s"
#define IDS_AUTOCALC_MAXIMUM 9966        // "Auto_Maximum_of_%s"
#define IDS_AUTOCALC_STD_DEVIATION 9967  // "Auto_Std_Dev_of_%s"
#define IDS_AUTOCALC_VARIANCE 9968       // "Auto_Variance_of_%s"
#define IDS_AUTOCALC_NPV 9969            // "Auto_NPV_of_%s"
