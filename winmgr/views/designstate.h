// The design state: one set for the whole program, since only one view is designed with the mouse at
// a time. The design press starts a drag by filling it, the mouse moves and the release read it, and
// every button up, cancel and drag end puts DesignMouseState back to 0; the dragged object, the new
// object, the outline and the bounds mean something only while it is not 0.
//
// DragInProgress is also the drag state the feedback code reads: 0 when no drag is under way, else
// the tracking mode, 6 while objects move between panels.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/views/viewunits.h"
#include "wintypes.h"

// DesignMouseState beside the drawing tools' object kinds: what the selection tool's press started.
inline constexpr WORD kDesignMouseIdle = 0;
inline constexpr WORD kDesignMovingObject = 6;
inline constexpr WORD kDesignSizingObject = 9;
inline constexpr WORD kDesignMovingPanel = 1001;
inline constexpr WORD kDesignSizingPanel = 1002;
inline constexpr WORD kDesignRubberBand = 1003;
inline constexpr WORD kDesignMovingSelection = 1004;
inline constexpr WORD kDesignMovingRecordLine = 1005;

// The Align dialog's options before its first use.
inline constexpr WORD kAlignOptionsFirst = 3;
// Each symbol text holds this many characters with its end.
inline constexpr int kInsertSymbolSize = 16;
enum InsertSymbol : int { kSymbolPage = 0, kSymbolDate = 1, kSymbolTime = 2, kSymbolCount = 3 };

extern WORD DesignMouseState;
// The last mouse message's point as it came (device pixels); the mouse code rewrites it in view-DC
// twips.
extern POINT LastMousePoint;
extern PanelPlacement DragPanel;
extern LongRect DragBounds;
extern LongRect DragOutline;
extern ViewPoint DragAnchor;
extern LongRect SelectionBounds;
extern ViewObjectEntry* DraggedObject;
// The only selected object at the last left press, null when there were none or several.
extern ViewObjectEntry* SoleSelectedObject;
extern ViewObjectEntry NewObjectRecord;
extern HPEN DragPen;
// The tracking record of a size track (sizing, drawing a new object, the rubber band).
extern ObjectTracking DragTracking;
extern WORD PreviousPanelFocus;
// Where the last press started a rubber band, in view units; (0, 0) when it started none.
extern ViewPoint RubberBandStart;
extern DWORD DroppedFieldId;
extern WORD DragInProgress;
extern WORD PanelEdgeHit;
extern SHORT PositionDisplay[4];
extern WORD AlignOptions;
// The drawing tool the tool commands chose last (its command id; the selection tool's at first).
extern WORD DesignTool;
extern char InsertSymbolTexts[kSymbolCount][kInsertSymbolSize];

// The origin of the panel instance under the dragged objects, which panel origins follow while a
// drag is under way.
extern ViewPoint DragPanelOrigin;

// The current document marked changed by a design edit.
void MarkDesignChanged();
// The object placement of a panel (its kind and layout).
inline ObjectPlacement PlacementOfPanel(const PanelPlacement& panel) {
  return ObjectPlacement{panel.kind, 0, panel.layout};
}

// Loads the symbol texts once ("#", "DATE", "TIME"); later calls leave them as loaded.
void InitDesignState(HINSTANCE instance);
// Puts the mouse part of the state back as a drag end leaves it.
void EndDesignDrag();

// Sets DragInProgress only while the current view is in design mode with its data shown (a plain
// design draws objects once, so their own origins serve); answers the previous value either way.
WORD SetDragInProgress(WORD value);
