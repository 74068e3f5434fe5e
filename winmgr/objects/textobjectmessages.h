// The text object's answers beside painting, storing and editing: a click passed to its edit window,
// whether a record's data for its field tags is there, select all, the fit to a font, field ids and
// display formats followed when they change, and the spell checker's text and word replacement.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Message 20: the press (an ObjectClick, its point in the view pane's pixels) to the edit window.
LRESULT PassTextEditClick(ViewObjectEntry* object, LPARAM click);
// Message 21: 1 as soon as one field tagged in the text has its value in the record.
LRESULT TextFieldDataAvailable(ViewObjectEntry* object, BYTE* record);
// Message 24: select all (4205) in the edit window; 0 for any other command.
LRESULT TextObjectCommand(ViewObjectEntry* object, DWORD command);
// Message 48 without the query, set or label flags: the font given applied to the text, then the
// object made as high as the text laid out in it when that is higher. 1.
LRESULT FitTextObjectToFont(ViewObjectEntry* object, const FontSpec* font);
// Messages 70 and 73: the tags' field ids (70) or display formats (73) mapped through the procedure,
// in plain and formatted texts alike. 1.
LRESULT RemapTextObjectTags(ViewObjectEntry* object, WORD message, LPARAM map);
// Message 87: the text to check (a SpellTextRequest): the edit window's text and selection while it
// is edited, else a copy of the stored plain text. 1, 0 when memory ran out.
LRESULT TextSpellText(ViewObjectEntry* object, LPARAM request);
// Message 88: one word replaced in the edit window, or in the stored text (the document marked
// changed), then answered as 87.
LRESULT TextSpellReplace(ViewObjectEntry* object, LPARAM request);
// The plain text of a block, formatted or not (empty for a block that does not hold together).
std::string TextBlockPlainText(const BYTE* block);
