// Band layouts: the repeating parts of a view, each with up to eight summary bands around its record
// line (above, below, at the right and at the left, in that order), and where each of a layout's
// panels lies: its record line, its bands, and for a repeating panel its whole extent. The records
// themselves are the document's (datamgr/documents/viewrecord.h).
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Every band of a layout shown, one bit per band slot.
inline constexpr WORD kAllBandsShown = 0x00FF;

// A new zero-filled layout, or null when the parent holds kMaxLayoutChildren layouts already or
// memory runs out (nothing is then made or changed). Without a rectangle nothing more is set. With
// one: the table of the records it repeats (kind), the line count (the low byte of
// lineCountAndFlags) and layout flags (its high byte), the rectangle, the parent, no colours, a
// one-point solid line, no border sides, no named style for it and for each band slot, and no band
// ids issued; it is appended to the parent's children. Freed with FreeBandLayoutTree.
BandLayout* CreateBandLayout(WORD kind, WORD lineCountAndFlags, BandLayout* parent, const LongRect* rect);

// Inserts a copy of the band into the placement's layout in band order: after the bands of its
// side, but a grand summary below or at the right goes before the bands of its side. The band
// gets the layout's next id, which is written into the placement's kind and into band. A band
// above or below lengthens the layout by its size, then the layout is fitted to its bands. 1, or 0
// (the layout as it was) when the layout holds kMaxBands bands already or there is none.
int InsertLayoutBand(PanelPlacement* placement, BandEntry* band);
// Takes the band the placement's kind names out of its layout: the bands after it move down one
// slot, and a band above or below shortens the layout by its size (to no less than that size).
// False when the layout has no such band.
bool RemoveSummaryEntry(const PanelPlacement& placement);

// The band of the layout with the id, or null.
BandEntry* FindBandEntry(BandLayout* layout, WORD bandId);
const BandEntry* FindBandEntry(const BandLayout* layout, WORD bandId);

// The height a band line of the current view's default font takes: the text height of "T" in it
// plus 160 twips, in view units.
LONG BandLineHeight();
// The widest character of the current view's default font, in view units.
LONG BandWidestCharacter();
// The sum of the widths of the layout's vertical bands (cx) and of the heights of its horizontal
// bands (cy), which with a vertical band counts one line of text (lineHeight) more.
LongSize LayoutBandSizes(const BandLayout* layout, LONG lineHeight);
// With outSize: the layout's band sizes (LayoutBandSizes with BandLineHeight) into it. Without:
// the layout grows to hold its bands (at least as wide as its vertical bands, at least as high as
// its horizontal ones), but no higher than the content of the current view's design page.
void FitLayoutToBands(BandLayout* layout, LongSize* outSize);

// The rectangle of a panel. On entry the left and top of rect give where the layout is placed (a
// copy of the layout's rectangle, or a record instance's place); on return rect is the panel's:
// the record line (kPlacementRepeatedBody; one line of a repeating panel), the whole layout less its
// bands (kPlacementRepeatingPanel) or a band (its id). visibleMask has bit i set for the band in slot
// i when it is shown (kAllBandsShown: all). Kinds 1 to 5 are the current view's page panels,
// whatever the layout.
void GetBandRect(const BandLayout* layout, WORD kind, WORD visibleMask, LongRect* rect);
// How far a band below the record line moves up: the height of the record line (one line of a
// repeating panel, less the horizontal bands) when the width left by the hidden vertical bands is at
// most 640 view units, so a record line with no width left takes no height; else 0.
LONG BottomBandLift(const BandLayout* layout, WORD visibleMask);

// What may grow in a panel: kBandMayGrow for a band that may, kPanelLineMayGrow for the record line
// of a layout whose line may; else 0.
inline constexpr WORD kPanelLineMayGrow = 0x2000;
WORD PanelGrowFlags(const PanelPlacement& placement);
// Whether the view's main layout has a repeating panel of the table.
bool LayoutHasChildForTable(const ViewRecord* view, WORD tableId);

// Installs the summaries' walk over a layout tree's bands and their look-up of a band by id
// (SetSummaryViewHooks), keeping whatever else is installed.
void InstallBandSummaryHooks();
