// The views in the document file: one view block (tag 3) per view, followed by one object-page
// block (tag 4) per design page and its band layout tree as band-layout blocks (tag 5), parent
// before children; and the font table (tag 11) that ties the faces the views use to face names.
//
// A view's many small writes and reads carry one status to the end (the first failure wins); the
// reader takes the blocks after a view block as its sub-blocks whatever their tags.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

inline constexpr WORD kBlockObjectPage = 4;
inline constexpr WORD kBlockBandLayout = 5;
// Band layouts nest at most this deep; a deeper tree is a damaged file.
inline constexpr WORD kMaxBandLayoutDepth = 32;

// Writes the view block and its sub-blocks; 0 or the first failing status.
int WriteViewBlock(DocumentData* document, HANDLE view);
// What the views of one document read share: the screen's logical pixels per inch, asked of the
// screen once, by the first view that needs them (0 until then); the built-in menu bars' names
// ("Default Menu", then "Short Menu"), loaded once; and how many views were read, and how many of
// them name a bar that is not built in (only those wait on the document's bars).
struct ViewReadContext {
  int pixelsX = 0;
  int pixelsY = 0;
  bool menuBarsLoaded = false;
  char builtInMenuBars[2][kMenuBarNameSize] = {};
  WORD viewsRead = 0;
  WORD customMenuBarViews = 0;
};

// Reads one view whose block header was read. On success the view is appended to the document's
// views and *view is its handle; on failure *view is null and the status says why (the caller
// passes the view's remaining sub-blocks over). *name gets the view's name when it was read. The
// views of one read pass the same context (null: the view asks for itself).
int ReadViewBlock(DocumentData* document, HANDLE* view, char (&name)[kViewNameSize],
                  ViewReadContext* context = nullptr);

// One page's object-page block and one band layout with its children.
int WriteObjectPage(ViewRecord* view, WORD page);
int ReadObjectPage(ViewRecord* view, WORD page);
int WriteBandLayout(const BandLayout* layout);
// The layouts read lie in the view's blocks.
int ReadBandLayout(ViewRecord* view, BandLayout* parent, WORD depth, BandLayout** out);

// The layout of the view's tree at a 1-based number counted in preorder from its main layout (1 is
// the main layout): null for 0 or past the tree.
BandLayout* LayoutAt(ViewRecord* view, WORD index);

// The label gaps of files that did not store them, from the label area, the label size and the
// columns.
void ComputeLabelGaps(ViewRecord* view);

// After the views (and the font table, when the file has one), view by view: the view's faces and
// its objects' faces mapped (with faces), its tab chains rebuilt (but for the pages whose chains
// ReadViewBlock built as it read them), its older objects converted, and
// every object prepared and attached to its panel; each pass goes over all the view's objects.
void FinishViewsAfterReading(DocumentData* document, const FaceMapping* faces = nullptr);
// The view's two default faces and its working one mapped, and every object sent the mapping
// (kObjectMapFaces) in page and drawing order.
void MapViewFaces(ViewRecord* view, const FaceMapping& faces);
// Whether a view's read failed on the file itself (then the document cannot be read either).
bool ViewReadEndsDocument(int status);
// Each view names a bar the document has, else "Default Menu". With the context of the read that
// made every view of the document, views that all name built-in bars are not visited.
void ResolveViewMenuBars(DocumentData* document, ViewReadContext* context = nullptr);
