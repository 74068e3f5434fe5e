// The automation objects that OLE start-up makes: the Application and its Files collection, whose
// list holds the File object (OleDocument, winmgr/ole/oledocument.h) of every document record.
#pragma once

#include <vector>

#include "ole.h"
#include "winmgr/ole/automationobject.h"
#include "winmgr/ole/oledocument.h"
#include "wintypes.h"

class FilesCollection;
class OleDocument;

// One class factory and its registration cookie.
struct FactoryRegistration {
  DWORD cookie = 0;
  IClassFactory* factory = nullptr;
};

inline constexpr int kFactoryPairCount = 16;

class AutomationApplication final : public AutomationObject {
 public:
  AutomationApplication();

  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override;
  WORD ClassNameId() const override;

  FilesCollection* Files() const { return m_files; }
  bool MadeFiles() const { return m_files != nullptr; }
  // The eight local registrations (00028701 to 00028708), then the eight in-process ones.
  FactoryRegistration pairs[kFactoryPairCount];

 private:
  ~AutomationApplication() override;
  ULONG m_count = 1;
  FilesCollection* m_files;
};

class FilesCollection final : public AutomationObject {
 public:
  explicit FilesCollection(AutomationApplication* application);
  ~FilesCollection() override;
  // Counted in the application.
  ULONG AddRef() override;
  ULONG Release() override;
  WORD ClassNameId() const override;

  std::vector<OleDocument*> documents;
};

// Makes the application's dispatch and Files; false when one fails.
bool FinishApplicationObject(AutomationApplication* application);
