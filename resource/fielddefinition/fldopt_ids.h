// Resource ids of the field option panels of the Field Definition dialog (Default Value and
// Validation); their template ids are the dialog's (resource/fielddefinition/flddefpanels_ids.h).
#pragma once

// Default Value panel: the kind buttons, in the order of their ids.
#define IDC_DEFAULT_NOTHING 200
#define IDC_DEFAULT_PREVIOUS 201
#define IDC_DEFAULT_DATA 202
#define IDC_DEFAULT_SERIAL 203
#define IDC_DEFAULT_CREATION_DATE 204
#define IDC_DEFAULT_CREATION_TIME 205
#define IDC_DEFAULT_MODIFICATION_DATE 206
#define IDC_DEFAULT_MODIFICATION_TIME 207
#define IDC_DEFAULT_CREATION_FORMULA 208
#define IDC_DEFAULT_MODIFICATION_FORMULA 209
#define IDC_DEFAULT_FORMULA_TEXT 210
#define IDC_DEFAULT_FORMULA_BUTTON 211
#define IDC_DEFAULT_DATA_TEXT 212
#define IDC_DEFAULT_SERIAL_START 213
#define IDC_DEFAULT_SERIAL_BY_LABEL 214
#define IDC_DEFAULT_SERIAL_INCREMENT 215

// Validation panel.
#define IDC_RULE_UNIQUE 140
#define IDC_RULE_ONE_OF 141
#define IDC_RULE_VALUES 142
#define IDC_RULE_VALUE_TEXT 143
#define IDC_RULE_FILLED_IN 145
#define IDC_RULE_FROM 150
#define IDC_RULE_FROM_TEXT 151
#define IDC_RULE_TO_TEXT 153
#define IDC_RULE_FORMULA 160
#define IDC_RULE_FORMULA_TEXT 161
#define IDC_RULE_IN_FIELD 165
#define IDC_RULE_IN_TABLE 166
#define IDC_RULE_IN_FIELDS 167
#define IDC_RULE_ADD 169
#define IDC_RULE_REMOVE 170
#define IDC_RULE_FORMULA_BUTTON 171

// Messages.
#define IDS_RULE_IN_NEEDS_FIELD 32864     // "The "In" option requires a field. ..."
#define IDS_SERIAL_START_RANGE 32872      // "Serial Numbers must be integers between %ld and %ld."
#define IDS_SERIAL_INCREMENT_RANGE 32873  // "Serial Number Increment must be an integer ..."
