// The objects of the current page of the current view: adding one at the head of the drawing chain,
// finding one by its record or under a point, taking one out, sending a message to the selection
// and merging fonts, flags and named styles into it, ending the in-place activity of the current
// object, and the values the selected objects share.
//
// Indexes are 1-based; 0 is none. The drawing chain runs from its head, the newest and topmost
// object, along the next links to its tail, the oldest: hit tests walk from the head, so the
// topmost object wins, and painting walks from the tail.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "wintypes.h"

// A page holds objects of indexes below this (761 objects).
inline constexpr WORD kObjectIndexLimit = 762;
// AddViewObject's flags: paint the new object at once; leave the tab order alone.
inline constexpr WORD kAddPaintNow = 0x0080;
inline constexpr WORD kAddOutsideTabOrder = 0x1000;

// Clears an object record whole: no handler, kind data, rectangle, attributes, flags, macros or
// named style (0), no links or placement.
void InitViewObject(ViewObjectEntry* record);
// Copies the record into the first free entry of the current page (the table growing by 9 entries)
// at the head of the drawing chain, with the placement. Answers the index in the low word (0 when
// the page has no table, is full, cannot grow or is damaged: the caller then frees the kind data
// of its record) and the object's answer to its tab-order notice in the high word. The document is
// marked changed.
DWORD AddViewObject(const ViewObjectEntry& record, WORD flags, const ObjectPlacement& placement);
// The index of the entry holding the record, 0 when none of the chain does.
WORD FindObjectIndex(const ViewObjectEntry* record);
// The object under a view-DC point, 0 when none.
WORD FindObjectAtPoint(POINT dcPoint);
// The object leaves the tab order (when freed) and the drawing chain of the current page; with
// redraw its area is invalidated first, with free its kind frees its data and the entry is free
// again. Index 0, or one the page does not hold, does nothing. The document is marked changed.
void UnlinkViewObject(WORD index, BOOL redraw, BOOL free);
// The current view's shown page, null without one, and its entry at a 1-based index (null for none).
ViewObjectTable* CurrentObjectPage();
ViewObjectEntry* ObjectPageEntry(ViewObjectTable* page, WORD index);
// The drawing chain relinked without touching the selection: the entry taken out of it, or put at
// its head (the front) or its tail (the back).
void DetachFromDrawingChain(ViewObjectTable* page, WORD index);
void AttachAtDrawingHead(ViewObjectTable* page, WORD index);
void AttachAtDrawingTail(ViewObjectTable* page, WORD index);
// Takes out and frees, without redrawing, every object of the current page placed in the panel
// (its kind and its layout), or, without a placement, every object placed anywhere in the layout.
void RemoveObjectsOfPlacement(const PanelPlacement* placement, const BandLayout* layout);

// The front-most object of the current page, where the walks over the selected objects below start
// to reach every one of them (they follow the drawing chain toward the back); 0 without a page.
WORD SelectionWalkHead();
// Sends the message in its set form to every selected object from first on, each repainted; with
// nothing selected the parameter is applied to the selected panel as an attribute change instead.
void SendToSelectedObjects(LPARAM parameter, WORD flagsLow, WORD flagsHigh, WORD first, WORD message);
// Merges the font specification into the fonts of the selected objects: with a mask only the
// members it gives (size and face when not negative, the style bits the mask's style word names).
void MergeAttributesIntoSelection(const FontSpec& spec, const FontSpec* mask, DWORD flags, WORD first);
// Sets the bits of the mask in the flag long of every selected object to those of the value.
void SetFlagLongOnSelection(DWORD value, WORD maskLow, WORD maskHigh, WORD first);
// Gives every selected object the named style.
void ApplyNamedStyleToSelection(LONG styleId);
// Ends the in-place activity of the current view's current object: answers the object that stays
// current, 0 when none (an emptied text object is taken out).
WORD DeactivateCurrentObject();
// The message to the grid of a worksheet or crosstab view (its first object); 0 for other views.
LRESULT CallViewGridObject(ViewRecord* view, WORD message, DWORD flags, LPARAM parameter);

// What the selected objects from first on share: the border bits and the bits all of them agree
// on (with nothing selected, the selected panel's borders); TRUE when some object answered.
BOOL GetSelectionBorders(WORD* value, WORD* mask, WORD first);
// The same of the label position bits.
BOOL GetSelectionLabelBits(WORD* value, WORD* mask, WORD first);
// The macro of the event all selected objects share, 0 when they differ or none is selected.
WORD GetSelectionMacro(WORD first, WORD event);
// The objects of the repeated record body in the tab chain up to the object, itself counted; 0
// when it shows no tab marker or is not in the chain.
WORD CountTabBodyObjects(WORD index);
