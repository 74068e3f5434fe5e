/*
 * Turns one macro step into the short text of its Options column. A switch on the step's type
 * picks strings from the string table, names from the macro list and, for some types, live text
 * from the page's controls. The pieces go through a Summary, which cuts at kStepDescriptionLength,
 * and the result is copied to the caller's buffer at the end. A string, macro or page that can't
 * be had counts as empty text, so a summary gets shorter instead of failing.
 */
#include "resource/macros/macrostepdescriptions.h"

#include <cstdio>
#include <string>

#include "classlib/cstring.h"
#include "classlib/winapp.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/finds/findparser_ids.h"
#include "datamgr/transfer/importexport.h"
#include "kernel.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/intl.h"
#include "utils/texttags.h"

namespace {

// Falls back to the module of the running program when the framework has no instance handle.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// Cuts a string at 255 characters. An id the table doesn't have gives empty text, which as a
// format in Formatted makes the whole piece empty.
std::string Text(UINT id) {
  char text[256];
  if (LoadString(Instance(), id, text, sizeof text) <= 0) return {};
  return text;
}

// Field tags of a stored text shown as the fields' names.
std::string WithFieldNames(const std::unique_ptr<std::string>& text) {
  // The tags are converted in a copy, so the step's own text keeps its tags. A text that was never
  // set is treated as an empty one.
  if (text == nullptr) return {};
  CString converted(text->c_str());
  ConvertTextTags(converted, nullptr, 2);
  return std::string(static_cast<LPCSTR>(converted));
}

std::string FieldName(DWORD fieldId) {
  char name[256] = "";
  FormatFieldReference(nullptr, fieldId, name, 0);
  return name;
}

std::string PageText(HWND page, int control) {
  char text[256] = "";
  if (page != nullptr) ::GetDlgItemText(page, control, text, sizeof text);
  return text;
}

// The macro of the number (a position in the document's list); empty when there is none.
std::string MacroName(const MacroNameList* macros, int number) {
  // Positions count from 0: with three names, 0 to 2 are good, while -1 and 3 give empty text.
  // Callers use that empty answer as "no macro".
  if (macros == nullptr || number < 0 || static_cast<size_t>(number) >= macros->names.size()) return {};
  return macros->names[static_cast<size_t>(number)];
}

std::string Formatted(UINT format, const std::string& first, const std::string& second = {}) {
  // The format always gets two arguments, and one with a single %s ignores the second. The buffer
  // is twice a row's length, and the Summary makes the final cut.
  char text[kStepDescriptionLength * 2];
  std::snprintf(text, sizeof text, Text(format).c_str(), first.c_str(), second.c_str());
  return text;
}

// The summary as it grows: never longer than a step list row holds.
class Summary {
 public:
  // Appends as much of the text as there is room for.
  void Add(const std::string& text) { m_text += text.substr(0, Room()); }
  // Appends the text only when all of it fits.
  bool AddWhole(const std::string& text) {
    // All or nothing: with 160 characters used, a text of 10 still goes in, while one of 11 is
    // refused and the summary stays as it was.
    if (text.size() > Room()) return false;
    m_text += text;
    return true;
  }
  // The list separator of the international settings, or a comma when there are no settings or
  // none is set. It goes through Add, so a full summary drops it.
  void Separator() {
    const IntlSettings* intl = GetIntlSettings();
    Add(std::string(1, intl != nullptr && intl->listSeparator != '\0' ? intl->listSeparator : ','));
  }
  // Can't wrap below zero, because m_text grows only through Add and AddWhole and both respect
  // this limit.
  size_t Room() const { return static_cast<size_t>(kStepDescriptionLength) - m_text.size(); }
  bool Empty() const { return m_text.empty(); }
  const std::string& Result() const { return m_text; }

 private:
  std::string m_text;
};

// A Run step: the macro it runs, or its condition with what follows when it holds and when not.
void DescribeRun(Summary* summary, HWND page, const MacroStep& step, const MacroNameList* macros) {
  // Both halves are read as signed words, so a half of 0xFFFF becomes -1 and MacroName answers it
  // with empty text.
  const int runs = static_cast<SHORT>(LOWORD(step.number));
  const int otherwise = static_cast<SHORT>(HIWORD(step.number));
  // An unconditional step uses bit 0 of flags for "return". For a conditional step the same word
  // holds the else action, so flags must not be tested before this case has been settled.
  if (step.action == 0) {
    summary->Add(MacroName(macros, runs));
    if (step.flags & 1) summary->Add(Text(IDS_STEP_RUN_RETURN));
    return;
  }
  // The condition comes only from the page's control, so without a page it is blank. One of 29
  // characters is shown whole; from 30 on it is cut to 26 and the string for a long text is added.
  std::string condition = PageText(page, kDescribedRunCondition).substr(0, 33);
  if (condition.size() >= 30) condition = condition.substr(0, 26) + Text(IDS_FIND_RANGE_LONG);
  // Action words are themselves the string ids of their captions. The cuts to 23 for a caption and
  // 19 for a macro name keep both branches in the row: a condition of 29 with 23 + 19 twice makes
  // 113 of the 170 characters, leaving 57 for the format's own words.
  const auto caption = [](WORD action) { return Text(action).substr(0, 23); };
  const auto macro = [&](WORD action, int number) {
    // Only the two run actions name a macro; for other actions the number is not looked up.
    return action == kRunMacroAction || action == kRunReturnAction ? MacroName(macros, number).substr(0, 19)
                                                                   : std::string();
  };
  const std::string then = caption(step.action);
  const std::string thenMacro = macro(step.action, runs);
  char text[kStepDescriptionLength * 2];
  // An else word of 0 means there is no else branch, so the shorter format is used.
  if (step.flags == 0) {
    std::snprintf(text, sizeof text, Text(IDS_STEP_RUN_IF).c_str(), condition.c_str(), then.c_str(),
                  thenMacro.c_str());
  } else {
    std::snprintf(text, sizeof text, Text(IDS_STEP_RUN_IF_ELSE).c_str(), condition.c_str(), then.c_str(),
                  thenMacro.c_str(), caption(step.flags).c_str(), macro(step.flags, otherwise).c_str());
  }
  summary->Add(text);
}

void DescribeDelete(Summary* summary, const MacroStep& step) {
  // The low two bits choose what is deleted, and bit 2 is the separate "no warning" option tested
  // below. The value 3 adds no text.
  switch (step.flags & 3) {
    case 0:
      summary->Add(Text(IDS_STEP_CURRENT_RECORD));
      break;
    case 1:
      summary->Add(Text(IDS_STEP_FOUND_SET));
      break;
    case 2:
      summary->Add(Text(IDS_STEP_FILE));
      summary->Add(WithFieldNames(step.text));
      break;
    default:
      break;
  }
  if ((step.flags & 4) == 0) return;
  const std::string warning = Text(IDS_STEP_NO_WARNING);
  // Needs room for the warning and one separator, so the two appear together or not at all. A
  // warning of 18 characters needs 19, so it is left out once the text before it passes 151.
  if (warning.size() + 1 > summary->Room()) return;
  summary->Separator();
  summary->Add(warning);
}

void DescribeMessage(Summary* summary, const MacroStep& step) {
  // Cut after the tags have become names, since these change the length. A title of 168 leaves two
  // characters: the separator and the first one of the message.
  const std::string title = WithFieldNames(step.text).substr(0, 168);
  const std::string text = WithFieldNames(step.secondText);
  summary->Add(title);
  if (!title.empty() && !text.empty() && summary->Room() > 0) summary->Separator();
  summary->Add(text);
}

// The option of a step whose choices are radio buttons 10 apart from the first: its place, or -1
// outside them.
int OptionPlace(WORD option, WORD first, int count) {
  // With first 510 and count 4, 530 gives place 2, while 515 (between two buttons) and 550 (past
  // the last) give -1. The test against first comes before the division because 490 would
  // otherwise give -2.
  if (option < first || (option - first) % 10 != 0 || (option - first) / 10 >= count) return -1;
  return (option - first) / 10;
}

}  // namespace

// The buffer must hold kStepDescriptionLength + 1 characters. It is always ended, and a type
// without a case here gives an empty string.
LPSTR DescribeMacroStep(LPSTR out, HWND page, const MacroStep& step, const MacroNameList* macros) {
  Summary summary;
  switch (step.type) {
    case kStepClose:
      if (step.flags & 1) summary.Add(Text(IDS_STEP_DISCONNECT));
      break;
    case kStepDelete:
      DescribeDelete(&summary, step);
      break;
    case kStepDial:
      summary.Add(FieldName(step.fieldId));
      break;
    case kStepReplicate:
      if (step.action != 0)
        summary.Add(Formatted(IDS_STEP_REPLICATE, step.text != nullptr ? *step.text : std::string(),
                              step.secondText != nullptr ? *step.secondText : std::string()));
      break;
    case kStepEdit:
      // The five edit strings follow each other in the order of the action codes, so code 4 reads
      // string 8313.
      if (step.action <= 4) summary.Add(Text(IDS_STEP_EDIT_CUT + step.action));
      break;
    case kStepExport:
      if ((step.flags & 1) && step.params != nullptr) {
        // The step's type alone tells what params points to, so this cast is valid only under this
        // case; Import has its own below.
        const auto* spec = static_cast<const ExportSpec*>(step.params.get());
        if (spec->target != nullptr) summary.Add(spec->target->fileName);
      }
      break;
    case kStepImport:
      if ((step.flags & 1) && step.params != nullptr)
        summary.Add(static_cast<const ImportSpec*>(step.params.get())->source.fileName);
      break;
    case kStepFind: {
      // Buttons 510 to 540 map to strings 8354 to 8357; any other action adds no text here, but
      // the macro below is still described.
      const int place = OptionPlace(step.action, 510, 4);
      if (place >= 0) summary.Add(Text(IDS_STEP_FIND_PAUSE + static_cast<UINT>(place)));
      const std::string macro = MacroName(macros, step.noneFoundMacro);
      // Added whole or left out, so the row never ends in half of this phrase.
      if (!macro.empty()) summary.AddWhole(Formatted(IDS_STEP_FIND_NONE_FOUND, macro));
      break;
    }
    case kStepRecords: {
      const int place = OptionPlace(step.action, 510, 9);
      if (place < 0) break;
      summary.Add(Text(IDS_STEP_RECORDS_NEXT + static_cast<UINT>(place)));
      // 540 is place 3, the one choice followed by a record number. It is taken from the edit
      // while the page is open, so it follows the typing, and otherwise from the step.
      if (step.action == 540)
        summary.Add(page != nullptr ? PageText(page, kDescribedRecordNumber) : std::to_string(step.number));
      break;
    }
    case kStepView: {
      const int place = OptionPlace(step.action, 650, 3);
      if (place < 0) break;
      summary.Add(Text(IDS_STEP_VIEW_SWITCH + static_cast<UINT>(place)));
      if (step.text != nullptr) summary.Add(*step.text);
      break;
    }
    case kStepMail:
      if ((step.flags & 4) && (step.flags & 2)) summary.Add(Text(IDS_STEP_MAIL_DOCUMENT));
      break;
    case kStepMenuSwitch:
      if (step.text != nullptr) summary.Add(*step.text);
      break;
    case kStepMessage:
      DescribeMessage(&summary, step);
      break;
    case kStepOpen:
      summary.Add(WithFieldNames(step.text));
      break;
    case kStepRun:
      DescribeRun(&summary, page, step, macros);
      break;
    case kStepSave:
      if ((step.flags & 1) && step.text != nullptr && !step.text->empty())
        summary.Add(Formatted(IDS_STEP_SAVE_AS, WithFieldNames(step.text)));
      break;
    case kStepZoom:
      if (step.action <= 2) summary.Add(Text(IDS_STEP_ZOOM_IN + step.action));
      break;
    case kStepSet:
      // The Set page keeps the field by its name.
      summary.Add(step.fieldId != 0 ? FieldName(step.fieldId)
                                    : (step.text != nullptr ? *step.text : std::string()));
      summary.Add(Text(IDS_STEP_SET_EQUALS));
      // The value comes from the page alone. Without a page the row ends at the equals sign.
      summary.Add(PageText(page, RSetValuePage::kValue));
      break;
    case kStepTab:
      if (step.flags & 1) {
        summary.Add(Text(IDS_STEP_TAB_SHIFT));
        summary.Separator();
      }
      // Signed, so a low word of 0xFFFF shows as -1.
      summary.Add(std::to_string(static_cast<SHORT>(LOWORD(step.number))));
      break;
    case kStepFindSpecial:
      // Kinds count from 1, hence the -1: kind 3 reads string 8367. Kind 0 and those above 3 add
      // nothing.
      if (step.findSpecialKind >= 1 && step.findSpecialKind <= 3)
        summary.Add(Text(IDS_STEP_FIND_SPECIAL + step.findSpecialKind - 1));
      break;
    default:
      break;
  }
  // The count given to lstrcpyn includes the ending zero, hence the + 1.
  lstrcpyn(out, summary.Result().c_str(), kStepDescriptionLength + 1);
  return out;
}
