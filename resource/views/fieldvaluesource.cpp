#include "resource/views/fieldvaluesource.h"

#include "datamgr/records/fieldvaluelists.h"
#include "datamgr/records/viewstate.h"

namespace {

BYTE* CurrentRecord() {
  ViewState* view = GetCurrentViewState();
  return view ? view->currentRecord : nullptr;
}

class FieldValueSource : public ValueSource {
 public:
  BOOL Read(const DWORD source[6], DWORD position, int direction, int count, std::vector<std::string>* out,
            DWORD* newPosition) override {
    if (count <= 0) {
      *newPosition = position;
      return PrepareFieldValueList(source, CurrentRecord(), nullptr) ? TRUE : FALSE;
    }
    return ReadFieldValueTexts(source, CurrentRecord(), position, direction,
                               static_cast<WORD>(count > 0xFFFF ? 0xFFFF : count), out, newPosition);
  }
  DWORD Seek(const DWORD source[6], LPCSTR text) override {
    return SeekFieldValueText(source, CurrentRecord(), text);
  }
  // The values seen when the scan is complete, else half as many again, so that the thumb never
  // claims the end before it is read.
  DWORD EstimateCount(const DWORD*) override {
    BOOL complete = FALSE;
    const DWORD known = CountKnownFieldValues(&complete);
    return complete ? known : known + known / 2 + 1;
  }
};

FieldValueSource g_source;

}  // namespace

ValueSource* GetFieldValueSource() {
  return &g_source;
}

void InstallFieldValueSource() {
  SetValueSource(&g_source);
}
