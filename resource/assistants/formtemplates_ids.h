// The Form Assistant's tables: the form layouts and the form styles.
#pragma once

#define IDR_FORM_LAYOUTS 26500
#define IDR_FORM_STYLES 26400
