// The object stream: the objects of a design page as bytes, for the clipboard's own format "FS",
// the view's undo record and copies of a page's objects. All numbers little-endian, field by field:
//
//   u16 length n of an extension area (written 0; a reader skips it), then its n bytes;
//   u32 total: the sum over the objects of their stored size (object message 28) plus 2;
//   u16 count of objects; u32 the source document's stream id; u32 the column span the objects take
//   in a column-arranged view (kNoColumnSpan when none);
//   then one record per object, back to front (from the drawing chain's tail): u16 kind, entry
//   index, previous and next link of the drawing chain, next and previous link of the tab order
//   (-1 outside it), then the object's own data, written on message 34 and read back on message 35.
//
// A stream comes back from the clipboard, where any program may have put bytes under the format's
// name: ValidateObjectStream checks a stream whole before any paste or undo reads it.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

inline constexpr DWORD kObjectStreamHeadSize = 14;  // after the extension area
inline constexpr DWORD kObjectRecordHeadSize = 12;
inline constexpr DWORD kNoColumnSpan = 0xFFFFFFFF;
inline constexpr SHORT kOutsideTabOrder = -1;

// Which objects of the current page a stream takes: the selected ones; all outside the title page's
// header and footer; only those of the title page's header and footer.
enum ObjectStreamChoice : WORD {
  kStreamSelectedObjects = 0,
  kStreamOutsideTitleAreas = 1,
  kStreamTitleAreas = 2,
};

struct ObjectStreamHeader {
  DWORD total;
  WORD count;
  DWORD sourceDocument;
  DWORD columnSpan;
};

// One record as the validator found it: its head, and where its own data lies in the stream.
struct ObjectStreamRecord {
  WORD kind;
  WORD index;
  WORD previous;
  WORD next;
  WORD nextTab;
  SHORT previousTab;
  DWORD dataOffset;
  DWORD dataSize;
};

// The current view's current design page, null without one.
ViewObjectTable* CurrentDesignPage();
// Whether the choice takes the object.
bool StreamChoiceTakes(const ViewObjectEntry& entry, WORD choice);

// Each object of the page the choice takes, from the tail of the drawing chain towards its head (the
// order of a stream's records); a damaged chain ends after as many steps as the page has entries.
template <class Visit>
void ForEachChosenBackToFront(ViewObjectTable* page, WORD choice, Visit visit) {
  WORD steps = 0;
  for (WORD i = page->drawTail; i && i <= page->count && steps++ < page->count;) {
    ViewObjectEntry& entry = page->entries[i - 1];
    const WORD inFront = entry.previous;
    if (entry.handler && StreamChoiceTakes(entry, choice)) visit(i, entry);
    i = inFront;
  }
}

// The stream of the current page's objects the choice takes, with the span in its header; null
// when it takes none, or when memory ran out before every record was written (a stream never
// holds fewer records than its count says).
HGLOBAL WriteObjectStream(WORD choice, DWORD columnSpan);

// The id the document's streams name it by: given on first use, unique within the run (a new
// document at the address of one that went gets a new id) and, being drawn from a random start
// each run, most unlikely to be another running instance's.
DWORD DocumentStreamId(DocumentData* document);

// Checks the stream: the extension area, the head and the records within the bytes; a total within
// them and a count of at least one; each record's kind known and its own data as long as its kind
// reads it (message 35 on a scratch entry, then message 2); entry indexes from 1 to indexLimit and
// each only once; links 0 or at most indexLimit (the tab order's previous link -1 too, and a record
// outside the tab order with no next link in it); no cycle in the drawing or tab links among the
// stream's own records. 1 when sound, with the header and records filled when given; 0 when not.
int ValidateObjectStream(const BYTE* bytes, DWORD size, WORD indexLimit, ObjectStreamHeader* header,
                         std::vector<ObjectStreamRecord>* records);
// What ReadObjectStreamUpToCut found: nothing it could use; every record whole; the records before
// the first that failed its checks (a stream cut inside an entry, or damaged there).
enum ObjectStreamReading : int {
  kStreamRefused = 0,
  kStreamWhole = 1,
  kStreamCut = 2,
};
// The checks of ValidateObjectStream over a global block, keeping the records before the first one
// that fails them (at least one); the head, the leading block and the links among the kept records
// are checked as there.
int ReadObjectStreamUpToCut(HGLOBAL stream, WORD indexLimit, ObjectStreamHeader* header,
                            std::vector<ObjectStreamRecord>* records);
// The same over a global block (its whole size).
int ValidateObjectStreamBlock(HGLOBAL stream, WORD indexLimit, ObjectStreamHeader* header,
                              std::vector<ObjectStreamRecord>* records);
