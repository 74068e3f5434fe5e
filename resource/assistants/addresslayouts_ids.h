// The address layouts and the texts around their slots (resource/assistants/addresslayouts.rc).
#pragma once

#define IDR_ADDRESS_LAYOUTS 26498
#define IDR_SLOT_TEXTS_BEFORE 26493
#define IDR_SLOT_TEXTS_AFTER 26494
// The picture of the first layout; each next record's is one less.
#define IDB_FIRST_ADDRESS_LAYOUT 27978
// The marker beside a page's pressed slot.
#define IDB_SLOT_MARKER 39999
