// Named styles on view objects and panels: the style sheet read from an object or a panel, a style
// change applied to an object (only where the object still has the old style's value, so that what
// the user changed on the object stays), a named style given to an object, and an edited style
// applied again with its ancestors. The arrays of named styles are kept here: the program-wide one
// for the program's run, the document's in its record (InstallNamedStyleArrays).
//
// What an object answers, by message (a kind that does not answer has no such attribute):
// kObjectColour with kObjectQueryFlag and a selector (1 fill, 2 pen, 4 text, 8 shadow, 0x404 label
// text) answers the colour, with kObjectSetFlag and the selector takes the parameter; kObjectLine reads
// and takes the line width and style of the DrawAttributes the parameter points at; kObjectBorders
// and kObjectLabelPosition with kObjectQueryFlag fill the WORD the parameter points at (borders:
// answering nonzero when the object has them), with kObjectSetFlag take the parameter; kObjectFonts
// with kObjectQueryFlag (and kObjectLabelFlag for the label) fills the FontSpec the parameter points
// at, answering nonzero when the object has that font, and with kObjectSetFlag takes one;
// kObjectReadOnly answers 0x800 when on, kObjectShrink 4, kObjectStretch 8, kObjectAllowDrawing 1,
// each taking 1 or 0; kObjectPicturePlacement answers and takes the picture flags' placement bits;
// kObjectLabelOutside answers 2 when on and takes the bit 2 under the mask in the flags' high word;
// kObjectNamedStyle with kObjectQueryFlag answers the object's style id.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// The object's colours, line, borders (given only when it has them) and label-outside state.
void ConstructObjectStyleFromObject(ViewObjectEntry* object, RObjectStyle* style);
// The object's states, picture and label placements, fonts and object attributes; panel attributes
// not given, based on nothing, no name.
void ConstructStyleSheetFromObject(ViewObjectEntry* object, RStyleSheet* sheet);

// Writes each attribute both styles give where the object still has the old style's value: picture
// placement, the four states, label placement, the panel and then the object attributes, the data
// and then the label font.
void ApplyStyleChangeToObject(ViewObjectEntry* object, const RStyleSheet& oldStyle,
                              const RStyleSheet& newStyle);
// The same on a panel's colours, line and border sides, from the panel attributes of both styles;
// the text colour goes to the panel's text colour.
void ApplyPanelStyleChange(PanelAttributes* panel, WORD* borderSides, const RStyleSheet& oldStyle,
                           const RStyleSheet& newStyle);

// Gives the object the named style: the change from its current style (or, following none, from
// what the object is) to the one the id names. Nothing for -1 or an id that names no style. The
// object's id itself is its handler's to store (message kObjectNamedStyle).
void ApplyNamedStyleToObject(ViewObjectEntry* object, LONG styleId);
// Gives a panel the named style: the change from the style it follows now (or, following none, from
// what the panel is) to the one the id names, on its colours, line and border sides. Nothing for -1
// or an id that names no style; keeping the id is the caller's.
void ApplyNamedStyleToPanel(LONG styleId, LONG currentStyleId, PanelAttributes* panel, WORD* borderSides);
// After an edit of the document's styles: the style and then each ancestor (nearest first, each
// once) that has a name, its change from its version before the edit to its edited one.
void ReapplyStyleWithAncestors(ViewObjectEntry* object, LONG styleId, const RStyleArray& before,
                               const RStyleArray& edited);

// The style id of the first selected object of the current page; -1 when nothing is selected or
// the selected objects' ids differ.
LONG GetSelectionStyleId();

// Installs where the arrays are kept: the document's in its record (null: the current document),
// the program-wide one here.
void InstallNamedStyleArrays();
// Deletes the program-wide styles (at the end of the run, and for tests).
void FreeProgramStyleArray();
