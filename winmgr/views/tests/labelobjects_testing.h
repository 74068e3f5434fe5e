// What the label layout tests share: an address table written by python3-dbf (FIRST, LAST, STREET,
// CITY, STATE, ZIP and a picture field) opened into the real frame, the address layout "3 Lines" as
// the program's table holds it (with the comma after slot 8), and a mailing-labels view built over a
// sheet of three labels across, its objects read back in the order they were made.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kernel.h"
#include "utils/templatereaders.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/labelobjects.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace labeltest {

using namespace reporttest;

inline constexpr DWORD kFirst = MakeFieldId(kPeople, 1);
inline constexpr DWORD kLast = MakeFieldId(kPeople, 2);
inline constexpr DWORD kStreet = MakeFieldId(kPeople, 3);
inline constexpr DWORD kCity = MakeFieldId(kPeople, 4);
inline constexpr DWORD kState = MakeFieldId(kPeople, 5);
inline constexpr DWORD kZip = MakeFieldId(kPeople, 6);
inline constexpr DWORD kPicture = MakeFieldId(kPeople, 7);

// Three labels across of 2.625 by 1 inch, ten down, on a letter sheet (thousandths of an inch).
inline constexpr LabelDefinition kThreeAcross{0, 2, 10, 0, kUnitInch1000, 2625, 1000, 190, 500, 125, 0};

// What a made object shows of itself.
struct Made {
  LRESULT kind;
  LongRect bounds;
  bool nonPrinting;
  WORD flagWord;
  DWORD field;
  std::string text;
  bool slidesLeft;
  bool slidesUp;
  DWORD labelFontSize;  // a field object's label font size as it answers it (0 when it keeps none)
};
struct Built {
  LongRect label;
  std::vector<Made> objects;  // the oldest first
};

inline std::vector<Made> Of(const Built& built, LRESULT kind) {
  std::vector<Made> of;
  for (const Made& m : built.objects)
    if (m.kind == kind) of.push_back(m);
  return of;
}

// The fields the field objects show, in the order they were made.
inline std::vector<DWORD> FieldIds(const Built& built) {
  const std::vector<Made> fields = Of(built, kObjectKindField);
  std::vector<DWORD> ids;
  ids.reserve(fields.size());
  for (const Made& f : fields) ids.push_back(f.field);
  return ids;
}

class AddressLabels : public ReportWindow {
 protected:
  // The address table of n records, the record i's values FIRST "First i", LAST "Last i", STREET
  // "i Long Road", CITY "City i", STATE "S<letter>", ZIP 10000 + i, opened into its window.
  bool OpenAddresses(int records) {
    const fs::path path = folder_ / "ADDRESS.DBF";
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], 'FIRST C(12); LAST C(14); STREET C(40); CITY C(30); STATE C(2); "
        "ZIP C(5); PICPC9 M', dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "for i in range(int(sys.argv[2])):\n"
        "  t.append(('First %d' % i, 'Last %d' % i, '%d Long Road' % i, 'City %d' % i, 'S' + chr(65 + i % "
        "26), "
        "'%05d' % (10000 + i)))\n"
        "t.close()\" " +
        path.string() + " " + std::to_string(records);
    return std::system(script.c_str()) == 0 && OpenTableFile(path);
  }

  // Puts the six fields into the slots of "3 Lines", the one for slot 9 given.
  static bool PlaceThreeLines(RAddressLayoutReader* reader, DWORD ninth) {
    if (!reader->HasEntry() || reader->ItemCount() != 6) return false;
    const DWORD fields[] = {kFirst, kLast, kStreet, kCity, ninth, kZip};
    for (int i = 0; i < 6; ++i) reader->SetItemField(i, fields[i]);
    return true;
  }

  // A new labels view over the table, shown, built from the reader and the sheet.
  Built Build(const RAddressLayoutReader& reader, WORD kind, const LabelDefinition& sheet = kThreeAcross) {
    HANDLE view = AddView(kViewMailingLabels, 11 * kInch, kInch);
    ViewRecord* v = LockViewRecord(view);
    PageOf(v, 8 * kInch + kInch / 2, 11 * kInch);
    UnlockViewRecord(view);
    Show(view);
    State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
    const LabelViewSpec spec{
        kind, kPeople, 0, sheet.columns, sheet, static_cast<WORD>(reader.CountPlacedItems()), &reader};
    Built built{};
    EXPECT_TRUE(ApplyLabelLayout(spec));
    v = CurrentViewRecord();
    built.label = v->mainLayout->rect;
    const ViewObjectTable& page = v->pages[v->currentPage - 1];
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) {
      ViewObjectEntry* o = &page.entries[i - 1];
      Made m{};
      m.kind = SendObjectMessage(o, kObjectGetKind, 0, 0);
      m.bounds = GetObjectBounds(o);
      m.nonPrinting = (o->flagWord & kObjectNonPrintingBit) != 0;
      m.flagWord = o->flagWord;
      m.slidesLeft = (o->flagWord & kObjectSlidesLeftBit) != 0;
      m.slidesUp = (o->flagWord & kObjectSlidesUpBit) != 0;
      if (m.kind == kObjectKindField)
        m.field = static_cast<DWORD>(SendObjectMessage(o, kObjectAttachedField, kObjectQueryFlag, 0));
      if (m.kind == kObjectKindText) m.text = TextObjectPlainText(o);
      FontSpec font{};
      if (m.kind == kObjectKindField &&
          SendObjectMessage(o, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                            reinterpret_cast<LPARAM>(&font)))
        m.labelFontSize = font.size;
      built.objects.push_back(m);
    }
    return built;
  }
};

}  // namespace labeltest
