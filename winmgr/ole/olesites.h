// The OLE sites of view objects: the object of another program a picture field keeps per record or an
// OLE object shows on a view, its holder (the in-memory compound file whose storage "Object" holds the
// object), and what the view objects ask of them: finding and making sites, drawing, the extent,
// inserting, pasting, reading, writing, saving and deleting. The embedding code is not built yet:
// until it is, there is never a site or a holder, and every call that would make or change one fails
// with kOleSitesUnavailable. The view objects keep what they cannot hand to a site as it was.
#pragma once

#include "gdi.h"
#include "storage/com.h"
#include "utils/buffers.h"
#include "wintypes.h"

struct OleHolder;

// A site: what holds one object of another program for its owner (the document object, or the view
// object it was made for). Every reference to a site is also one to its owner; the site's own count
// never deletes it, DeleteOleSite does. Until the embedding code comes a site answers only for
// IUnknown.
struct OleSite : IUnknown {
  explicit OleSite(IUnknown* siteOwner) : owner(siteOwner) {}
  OleSite(const OleSite&) = delete;
  OleSite& operator=(const OleSite&) = delete;
  virtual ~OleSite() = default;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  // The owner's reference first, then the site's: the site's count.
  ULONG AddRef() override;
  // The owner let go first, then the site's count taken down and answered.
  ULONG Release() override;

  IUnknown* owner;
  WORD count = 0;
};
struct ViewObjectEntry;

// Every call that needs the embedding code answers this while it is not built.
inline constexpr int kOleSitesUnavailable = -2140;
// The holder's flag: its contents were stored into the field.
inline constexpr WORD kOleHolderStored = 0x0004;

// The site already made for the object and the record (null: a view object's own), null when none.
OleSite* FindOleSite(ViewObjectEntry* object, const BYTE* record);
// A site for the holder, the object and the record; null when none can be made.
OleSite* MakeOleSite(OleHolder* holder, ViewObjectEntry* object, const BYTE* record);
// The holder a field value opens as (the value stays the caller's); null when it is no holder.
OleHolder* OpenOleHolder(HGLOBAL value, DWORD size);
// A new, empty holder; null when none can be made.
OleHolder* NewOleHolder();
// Draws the site's object into the rectangle (logical units of dc); FALSE when nothing was drawn.
BOOL DrawOleSite(OleSite* site, HDC dc, const RECT& rect);
// A new object of the class, made in the site: 0 or a status.
int InsertOleObject(OleSite* site, LPCSTR className);
// A new object made from the file: 0 or a status.
int InsertOleFromFile(OleSite* site, LPCSTR path);
// The clipboard's object of the format pasted into the site, linked or embedded: 0 or a status.
int PasteOleObject(OleSite* site, UINT format, BOOL asLink);
// The site of a stored storage block (the block stays the caller's): 0 and the site, or a status.
int ReadOleSite(HGLOBAL storage, DWORD size, OleSite** site);
// The site's storage committed into a new block for the document: 0 and the block, or a status.
int WriteOleSite(OleSite* site, HGLOBAL* storage, DWORD* size);
// Saves the object into the site's storage: 0 or a status.
int UpdateOleSite(OleSite* site);
// The object's extent in HIMETRIC; FALSE when the site tells none.
BOOL GetOleSiteExtent(OleSite* site, SIZE* extent);
// Lets the site and its object go.
void DeleteOleSite(OleSite* site);
// The holder's contents committed into its global block (the holder's); null when none.
HGLOBAL CommitOleHolder(OleHolder* holder, DWORD* size);
void SetHolderFlag(OleHolder* holder, WORD flag);
// The size of the site's committed storage block, 0 without one.
DWORD GetSiteStorageSize(OleSite* site);
// Appends the site's storage block to the clipboard buffer as a global block: FALSE when it did not.
BOOL AppendSiteStorage(OleSite* site, GrowBuffer* buffer);
// A site read back from a global block of the clipboard form (the block stays the caller's): 0 and
// the site, or a status.
int PasteOleSiteFromBuffer(HGLOBAL storage, DWORD size, OleSite** site);
// Whether the clipboard's OLE object is one the program takes as a plain picture.
BOOL OleClipboardIsPicture();
