#include "resource/assistants/viewassistant.h"

#include <memory>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/formassistant.h"

HANDLE CreateViewFromAssistant(DocumentData* document, WORD kind) {
  if (kind != kViewForm) return nullptr;
  std::unique_ptr<FormDefinitionItem> spec;
  try {
    spec = std::make_unique<FormDefinitionItem>(document);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  HANDLE view = nullptr;
  {
    RFormAssistant assistant(0, AfxGetMainWnd(), spec.get(), document);
    if (assistant.DoModal() != IDOK) return nullptr;
  }
  view = spec->BuildView();
  return view;
}
