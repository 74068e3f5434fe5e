// The view states of a document, as the view windows hold them (one a window); the view windows
// install their walk at start-up. Until they do, the current view state is the only one.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct ViewState;

using ViewStateVisitor = void (*)(ViewState* state, void* context);
using ViewStateWalker = void (*)(const DocumentData* document, ViewStateVisitor visit, void* context);
// Answers the previous walker (null: the current view state alone).
ViewStateWalker SetViewStateWalker(ViewStateWalker walker);
// Visits each view state showing the document (one whose document is unset counts as showing the
// current document).
void ForEachViewState(const DocumentData* document, ViewStateVisitor visit, void* context);
