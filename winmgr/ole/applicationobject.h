// The automation objects that OLE start-up makes: the Application, its Files collection, and the
// File object each document record gets (its OleDocument, in its least form: the document it stands
// for and its name; the document's collections, storage and OLE-object interfaces come later).
#pragma once

#include <vector>

#include "ole.h"
#include "winmgr/ole/automationobject.h"
#include "wintypes.h"

struct DocumentData;
// The data side holds a document's OLE object by this name.
struct OleDocumentObject {};

class FilesCollection;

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

  std::vector<class OleDocument*> documents;
};

class OleDocument final : public OleDocumentObject, public AutomationObject {
 public:
  OleDocument(DocumentData* document, AutomationObject* parent);

  ULONG AddRef() override { return ++m_count; }
  // The final release runs ServerObjectReleased.
  ULONG Release() override;
  WORD ClassNameId() const override;
  LONG FirstHook() override { return 1; }

  DocumentData* Document() const { return m_document; }
  void ForgetDocument() { m_document = nullptr; }
  void SetOuterUnknown(IUnknown* outer) { m_outer = outer; }

 private:
  ~OleDocument() override;
  ULONG m_count = 1;
  DocumentData* m_document;
  IUnknown* m_outer = nullptr;
};

// Makes the application's dispatch and Files; false when one fails.
bool FinishApplicationObject(AutomationApplication* application);

// The Files collection of the application, null without one.
FilesCollection* GetOleDocList(AutomationApplication* application);
// The document's OleDocument in the list, or null.
OleDocument* FindOleDocument(DocumentData* document, FilesCollection* files);
// The document's OleDocument with its dispatch, appended to the Files list; null when OLE does not run
// or the object cannot be made.
OleDocument* CreateOleDocument(DocumentData* document);
// Closes the document's OleDocument (outside holders are let go), takes it off the list and releases
// it.
void RemoveOleDocument(DocumentData* document);
// The new OleDocument with its dispatch, parent given; null when it cannot be made.
OleDocument* NewOleDocument(DocumentData* document, AutomationObject* parent);
