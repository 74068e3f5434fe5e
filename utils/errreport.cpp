/*
 * Turns an error record into a message box and returns the user's answer. ReportError first
 * gathers facts about the record's field, table and database type through installed lookups, then
 * chooses a message id from the error code and the id the caller gave. PrepareMessage next picks
 * the box style and the arguments and may still replace the id, so the message text is loaded only
 * after it. FormatMessageArgs merges the arguments into that text and leaves out details that are
 * not known. The lookups and the hourglass setter are shared by all reports and are optional:
 * while one is null, the report goes on without it.
 */
#include "utils/errreport.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/resource.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

constexpr int kFormatSize = 512;
constexpr int kOutputSize = 1024;
// The longest argument lists, those of IDS_ERR_NOT_TYPE_FILE and of closing a table with both
// views and panels, fill all four places.
constexpr int kMaxArgs = 4;
constexpr UINT kStyleHand = kMessageOk | kMessageIconHand;
constexpr UINT kStyleHandCancel = kMessageOkCancel | kMessageIconHand;
constexpr UINT kStyleExclamation = kMessageOk | kMessageIconExclamation;
constexpr UINT kStyleAsterisk = kMessageOk | kMessageIconAsterisk;
constexpr UINT kStyleQuestion = kMessageYesNo | kMessageIconQuestion;
constexpr UINT kStyleWarningQuestion = kMessageYesNo | kMessageIconExclamation;
// The only question here whose default is the second button, so that Enter does not choose the
// first.
constexpr UINT kStyleValueListQuestion = kStyleWarningQuestion | kMessageDefaultSecond;
constexpr UINT kStyleRetry = kMessageRetryCancel | kMessageIconHand;

// Field types and kinds the choice of a message depends on.
constexpr WORD kFieldNumber = 0;
// Values of the field descriptor's type. They are a different numbering from the kinds below,
// which are string ids and are compared with the record's detailWord.
constexpr WORD kFieldText = 1;
constexpr WORD kFieldMemo = 4;
constexpr UINT kKindMemo = IDS_TYPE_NAME_MEMO;
constexpr UINT kKindCalculated = IDS_TYPE_NAME_CALCULATED;
constexpr UINT kKindVariable = IDS_TYPE_NAME_VARIABLE;

// This code is also in KeepsCallerId, so the caller's message stays; what the code changes is the
// style, see FieldCheckStyle.
constexpr int16_t kCodeFieldCheck = -903;
constexpr UINT kAccessParadox = 2;

// The three lookups stay null until installed; Context then treats the field, table or type as not
// found.
ErrorFieldLookup g_fieldLookup = nullptr;
ErrorTableLookup g_tableLookup = nullptr;
ErrorTypeLookup g_typeLookup = nullptr;

// One id or code, or a run of them from low to high.
struct Range {
  // Implicit on purpose: a single id can stand beside runs in one braced list. {{A, B}} is one run
  // from A to B, while {A, B} is two single ids.
  constexpr Range(int one) : low(one), high(one) {}
  constexpr Range(int first, int last) : low(first), high(last) {}
  int low;
  int high;
};

// Both ends belong to a run, and the low end must come first: {-6054, -6052} matches -6053, but
// {-6052, -6054} would match nothing.
bool InRanges(int code, std::initializer_list<Range> ranges) {
  for (const Range& r : ranges) {
    if (code >= r.low && code <= r.high) return true;
  }
  return false;
}

// Codes whose message is the string of the code read as unsigned.
bool ShowsOwnId(int code) {
  return InRanges(code, {{-6054, -6052}, {-6050, -6047}, {-6044, -6044}, {-5512, -5509}, {-5506, -5506},
                         {-5500, -5500}, {-5102, -5100}, {-5015, -5015}, {-5008, -5008}, {-5005, -5005},
                         {-5002, -5002}, {-3005, -3005}, {-1052, -1051}, {-1043, -1043}, {-1036, -1036},
                         {-1021, -1021}, {-1009, -1009}, {-1003, -1001}, {-29, -29},     {-18, -18}});
}

// Codes that keep the caller's message id.
bool KeepsCallerId(int code) {
  return InRanges(
      code, {{-5009, -5009}, {-5007, -5007}, {-5004, -5003}, {-5001, -5001}, {-4102, -4100}, {-4006, -4006},
             {-4004, -4000}, {-3004, -3000}, {-2011, -2004}, {-2002, -2000}, {-1045, -1044}, {-1042, -1037},
             {-1035, -1026}, {-1024, -1022}, {-1020, -1011}, {-1008, -1008}, {-1006, -1004}, {-903, -903},
             {-26, -19},     {-17, -11},     {-9, -9},       {-7, -7},       {-5, -1}});
}

// What the lookups found out about the record's field, table and database type.
struct Context {
  // A reference, so changes that PrepareMessage makes to the record are seen here too, while the
  // facts below stay as they were looked up.
  const ErrorInfo& info;
  bool hasField = false;
  bool hasTable = false;
  bool hasType = false;
  ErrorFieldFacts field{};
  ErrorTableFacts table{};
  ErrorTypeFacts type{};

  // An id of 0 means the record names no field or table, and the lookup is not called. The type
  // lookup has no such value and is asked for every databaseType. Facts may be read only when
  // their has-flag is set.
  explicit Context(const ErrorInfo& record) : info(record) {
    if (record.fieldId != 0 && g_fieldLookup != nullptr)
      hasField = g_fieldLookup(record.document, record.fieldId, &field) != FALSE;
    if (record.tableId != 0 && g_tableLookup != nullptr)
      hasTable = g_tableLookup(record.document, record.tableId, &table) != FALSE;
    if (g_typeLookup != nullptr) hasType = g_typeLookup(record.databaseType, &type) != FALSE;
  }
};

// Field-kind families: a detail word naming a kind picks one of nine ids, anything else the fallback.
UINT ByFieldKind(UINT detail, const UINT (&ids)[9], UINT fallback) {
  // The index relies on the nine kind-name ids being consecutive: IDS_TYPE_NAME_NUMERIC takes
  // ids[0] and IDS_TYPE_NAME_VARIABLE takes ids[8].
  return detail >= IDS_TYPE_NAME_NUMERIC && detail <= IDS_TYPE_NAME_VARIABLE
             ? ids[detail - IDS_TYPE_NAME_NUMERIC]
             : fallback;
}

// The faults of a value typed into a field; the default-value and value-list texts of the same faults
// are mapped from them in this order.
constexpr std::initializer_list<UINT> kValueFaults = {IDS_ERR_VALUE_TOO_LONG,  IDS_ERR_TEXT_TOO_LONG,
                                                      IDS_ERR_NUMBER_TOO_LONG, IDS_ERR_VALUE_NOT_NUMBER,
                                                      IDS_ERR_VALUE_NOT_DATE,  IDS_ERR_VALUE_NOT_TIME};

// The two lists run in parallel and the first match wins; "to" must be at least as long as "from",
// or a match would read past its end. With kValueFaults, IDS_ERR_VALUE_NOT_DATE is the fifth entry
// and so picks the fifth target, for code -901 IDS_ASK_LIST_NOT_DATE.
UINT MapOfCaller(UINT caller, std::initializer_list<UINT> from, std::initializer_list<UINT> to, UINT other) {
  const UINT* target = to.begin();
  for (UINT f : from) {
    if (f == caller) return *target;
    ++target;
  }
  return other;
}

UINT ChooseCommonDialog(const ErrorInfo& info, int* silent) {
  uint32_t detail = info.detailNumber;
  if (detail > 0xFFFF) return IDS_ERR_DIALOG_INTERNAL;
  switch (detail) {
    case 0x1007:
      return IDS_ERR_NO_PRINTERS;
    // The flag is needed besides the 0, because ReportError turns a plain 0 into
    // IDS_INTERNAL_ERROR; with the flag set it returns 1 and shows nothing.
    case 0x1008:
      *silent = 1;
      return 0;
    case 0x100A:
      return info.name != nullptr && strcasecmp(info.name, "TTY") == 0 ? IDS_ERR_PRINTER_INIT_FONTS
                                                                       : IDS_ERR_PRINTER_INIT;
    case 0x100B:
      return IDS_ERR_NO_DEFAULT_PRINTER;
    default:
      return IDS_ERR_DIALOG_INTERNAL;
  }
}

// "Couldn't open" of a table someone else holds: whether it is open exclusively or we asked for it so.
UINT ChooseSharingMessage(const Context& context) {
  // Without the table's facts nothing can be told apart, so the general text is used.
  if (!context.hasTable) return IDS_ERR_OPEN_EXCLUSIVE;
  const ErrorTableFacts& table = context.table;
  // A missing setting reads as 1, so only an explicit 0 leads to the "in use" text here.
  if ((table.access == 1 || table.access == 7) && table.accessFlags == 0 &&
      ReadIniInt(IDS_KEY_DBASE_SHARE, 1) == 0)
    return IDS_ERR_OPEN_EXCLUSIVE_IN_USE;
  if (table.access != kAccessParadox || table.accessFlags != 0) return IDS_ERR_OPEN_EXCLUSIVE;
  char path[144];
  // Only whether a net path is set matters, not what it says: no path gives the "in use" text.
  return ReadIniString(IDS_KEY_PARADOX_NET_PATH, "", path, sizeof path) > 0 ? IDS_ERR_OPEN_EXCLUSIVE
                                                                            : IDS_ERR_OPEN_EXCLUSIVE_IN_USE;
}

// The tests go from DOS errors to the two code lists and then to the switch; the first that
// applies decides. A result of 0 means no message was found, and ReportError replaces it.
UINT ChooseMessage(const Context& context, int* silent) {
  const ErrorInfo& info = context.info;
  int code = info.code;
  UINT caller = info.messageId;
  // The low 16 bits of the code: -6054 becomes string id 59482.
  UINT own = static_cast<uint16_t>(code);
  if (code >= 1 && code <= 88) {
    // For DOS errors the caller's message goes first. Code 32 gives IDS_ERR_SOMEONE_USING only
    // when the caller passed 0.
    if (caller != 0) return caller;
    if (code == 4) return IDS_ERR_TOO_MANY_FILES;
    if (code == 32) return IDS_ERR_SOMEONE_USING;
    if (code == 51 || code == 53) return IDS_ERR_SERVER_NOT_RESPONDING;
    return IDS_ERR_DOS;
  }
  // A code in either list never reaches the switch, so a case added below for such a code has no
  // effect until it leaves the list. No code is in both lists.
  if (ShowsOwnId(code)) return own;
  if (KeepsCallerId(code)) return caller;
  // Indexed by the detail word's kind, in the kinds' names' order: Boolean before Memo, unlike the ids.
  static const UINT kDecimals[9] = {
      IDS_ERR_NUMERIC_FIELD_DECIMALS,    IDS_ERR_TEXT_FIELD_DECIMALS,     IDS_ERR_DATE_FIELD_DECIMALS,
      IDS_ERR_TIME_FIELD_DECIMALS,       IDS_ERR_BOOLEAN_FIELD_DECIMALS,  IDS_ERR_MEMO_FIELD_DECIMALS,
      IDS_ERR_CALCULATED_FIELD_DECIMALS, IDS_ERR_PIXELANE_FIELD_DECIMALS, IDS_ERR_VARIABLE_FIELD_DECIMALS};
  static const UINT kLengths[9] = {
      IDS_ERR_NUMERIC_FIELD_LENGTH,    IDS_ERR_TEXT_FIELD_LENGTH,     IDS_ERR_DATE_FIELD_LENGTH,
      IDS_ERR_TIME_FIELD_LENGTH,       IDS_ERR_BOOLEAN_FIELD_LENGTH,  IDS_ERR_MEMO_FIELD_LENGTH,
      IDS_ERR_CALCULATED_FIELD_LENGTH, IDS_ERR_PIXELANE_FIELD_LENGTH, IDS_ERR_VARIABLE_FIELD_LENGTH};
  static const UINT kNames[9] = {IDS_ERR_NUMERIC_FIELD_NAME_LENGTH,    IDS_ERR_TEXT_FIELD_NAME_LENGTH,
                                 IDS_ERR_DATE_FIELD_NAME_LENGTH,       IDS_ERR_TIME_FIELD_NAME_LENGTH,
                                 IDS_ERR_BOOLEAN_FIELD_NAME_LENGTH,    IDS_ERR_MEMO_FIELD_NAME_LENGTH,
                                 IDS_ERR_CALCULATED_FIELD_NAME_LENGTH, IDS_ERR_PIXELANE_FIELD_NAME_LENGTH,
                                 IDS_ERR_VARIABLE_FIELD_NAME_LENGTH};
  switch (code) {
    case -6045:
      return IDS_ERR_NO_PERMISSION;
    case -6:
      // The same refusal is read as a wrong password only while a database is being opened.
      return caller == IDS_ERR_COULDNT_OPEN_DB ? IDS_ERR_BAD_PASSWORD : IDS_ERR_NO_PERMISSION;
    case -5514:
      return IDS_ERR_FIELD_NAMES;
    case -5505:
      return IDS_ERR_SPECIAL_DOS_FILE;
    case -5504:
    case -5503:
      return IDS_ERR_NOT_TYPE_FILE;
    case -5502:
      return IDS_ERR_TWO_DOTS;
    case -5501:
      return IDS_ERR_LONG_EXTENSION;
    case -5017:
      return ByFieldKind(info.detailWord, kDecimals, IDS_ERR_FIELD_DECIMALS);
    case -5016:
      return ByFieldKind(info.detailWord, kLengths, IDS_ERR_FIELD_LENGTH);
    case -5012:
    case -5011:
      return ByFieldKind(info.detailWord, kNames, IDS_ERR_FIELD_NAME_LENGTH);
    case -5014:
      return IDS_ERR_FIELD_NAME_CHARACTERS;
    case -5013:
      return IDS_ERR_FIELD_NAME_QUOTE;
    case -5010:
      return IDS_ERR_NEWER_VERSION;
    // The caller's id tells which operation met the lock. Opening looks at how the table is
    // shared; four other operations have their own "in use" text, and the rest get
    // IDS_ERR_SOMEONE_USING.
    case kEngineInUse:
      if (caller == IDS_ERR_COULDNT_OPEN_DB) return ChooseSharingMessage(context);
      return MapOfCaller(
          caller,
          {IDS_MODIFY_DATABASE_FAILED, IDS_COMPRESS_FAILED, IDS_ERR_COULDNT_DELETE, IDS_CONNECT_FAILED},
          {IDS_ERR_MODIFY_IN_USE, IDS_ERR_COMPRESS_IN_USE, IDS_ERR_DELETE_IN_USE, IDS_ERR_PARADOX_NET},
          IDS_ERR_SOMEONE_USING);
    case -4005: {
      // Without the field's descriptor the caller's field kind tells a memo from a picture.
      bool memo = context.hasField ? context.field.type == kFieldMemo : info.detailWord == kKindMemo;
      return memo ? IDS_ERR_MEMO_TOO_LARGE : IDS_ERR_PIXELANE_TOO_LARGE;
    }
    // Only export and save have a text for this code; for any other caller it counts as an
    // internal error.
    case -2003:
      return MapOfCaller(caller, {IDS_EXPORT_FAILED, IDS_SAVE_DATABASE_FAILED},
                         {IDS_ERR_EXPORT_SQL, IDS_ERR_SAVE_AS_SQL}, IDS_INTERNAL_ERROR);
    case -1025:
      return IDS_ERR_EMPTY_IMPORT;
    case -1010:
      return IDS_ERR_CREATE_DATABASE;
    case -1007:
      return IDS_ERR_MODIFY_RECORD;
    case kOutOfMemory:
      return IDS_MEMORY_FAILED;
    // The caller reports the fault as if a value had been typed, and it is reworded for a default
    // value. An id that is not among kValueFaults stays unchanged.
    case -902:
      return MapOfCaller(
          caller, kValueFaults,
          {IDS_ERR_DEFAULT_VALUE_TOO_LONG, IDS_ERR_DEFAULT_TEXT_TOO_LONG, IDS_ERR_DEFAULT_NUMBER_TOO_LONG,
           IDS_ERR_DEFAULT_NOT_NUMBER, IDS_ERR_DEFAULT_NOT_DATE, IDS_ERR_DEFAULT_NOT_TIME},
          caller);
    // The same faults reworded for a value list. The targets are questions, which PrepareMessage
    // gives Yes and No, so the caller of ReportError must act on the answer.
    case -901:
      return MapOfCaller(
          caller, kValueFaults,
          {IDS_ASK_LIST_VALUE_TOO_LONG, IDS_ASK_LIST_TEXT_TOO_LONG, IDS_ASK_LIST_NUMBER_TOO_LONG,
           IDS_ASK_LIST_NOT_NUMBER, IDS_ASK_LIST_NOT_DATE, IDS_ASK_LIST_NOT_TIME},
          caller);
    case -900:
      return ChooseCommonDialog(info, silent);
    default:
      return caller;
  }
}

// Message ids are at most 16 bits wide in the record, so the cast keeps them positive, including
// those made from negative codes.
bool Among(UINT id, std::initializer_list<Range> ranges) {
  return InRanges(static_cast<int>(id), ranges);
}

// A text argument; a null text is a detail not known.
MessageArg Text(LPCSTR text) {
  return MessageArg{true, 0, text};
}

MessageArg Number(long number) {
  return MessageArg{false, number, nullptr};
}

// Also used in place of a number: FormatMessageArgs tests for a null text before it looks at the
// conversion letter, so a "%d" given this argument is dropped as well.
const MessageArg kUnknown{true, 0, nullptr};

bool Has(LPCSTR text) {
  return text != nullptr && *text != '\0';
}

// The file-name part of a path: after the last backslash or colon.
LPCSTR FilePart(LPCSTR path) {
  if (path == nullptr) return nullptr;
  LPCSTR part = path;
  for (LPCSTR p = path; *p != '\0'; ++p) {
    // '/' does not separate here, unlike in the name routines of utils/dosfile.h. The result
    // points into the path: "C:\DATA\A.DBF" gives "A.DBF", and a path that ends in a backslash
    // gives an empty text.
    if (*p == '\\' || *p == ':') part = p + 1;
  }
  return part;
}

// The message prepared for showing: its style and arguments, and the buffers the arguments point into.
struct Prepared {
  UINT style = kStyleHand;
  MessageArg args[kMaxArgs] = {};
  int count = 0;
  // Makes ReportError ask CountBeep before it shows the box.
  bool beepFirst = false;
  // These two hold strings loaded from the resources; arguments point into them, so the object
  // must live until the text is formatted.
  char component[144] = {};
  char kind[64] = {};

  Prepared() = default;
  // The arguments of a copy would still point into the buffers of the object it was copied from.
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;

  void Add(MessageArg arg) {
    // An argument beyond the fourth is dropped silently; raise kMaxArgs before a message takes
    // more.
    if (count < kMaxArgs) args[count++] = arg;
  }
};

// The table file: the descriptor's file name, else the name field.
LPCSTR TableFile(const Context& c) {
  // The file name is given whole, with any folder it has; TableName cuts the folder off.
  if (c.hasTable && Has(c.table.fileName)) return c.table.fileName;
  return Has(c.info.name) ? c.info.name : nullptr;
}

// The table name: the descriptor's name in the document, else the file-name part of the name field.
LPCSTR TableName(const Context& c) {
  if (c.hasTable && Has(c.table.documentName)) return c.table.documentName;
  LPCSTR part = FilePart(c.info.name);
  // Null when neither source has a name; PrepareMessage then shows an internal error instead.
  return Has(part) ? part : nullptr;
}

// The table's name in the document, else the name field as it stands.
LPCSTR DocumentTableName(const Context& c) {
  // Unlike TableName, a found table's name is used even when it is empty, and a path in the name
  // field is not shortened.
  if (c.hasTable) return c.table.documentName;
  return c.info.name;
}

LPCSTR FieldName(const Context& c) {
  return c.hasField ? c.field.name : nullptr;
}

LPCSTR TypeName(const Context& c) {
  return c.hasType ? c.type.name : nullptr;
}

// "Calculated" and "Variable" name those kinds; any other field takes its database type's name.
LPCSTR KindName(const Context& c, Prepared& m) {
  UINT detail = c.info.detailWord;
  if (detail != kKindCalculated && detail != kKindVariable) return TypeName(c);
  // The kind value is itself the id of its name string. The text is held in the Prepared object,
  // and a failed load makes the name an unknown detail.
  if (LoadString(GetModuleHandle(nullptr), detail, m.kind, sizeof m.kind) == 0) return nullptr;
  return m.kind;
}

// The database type's limit of the record's field-type slot; unknown without the type or the slot.
MessageArg SlotLimit(const Context& c, SHORT ErrorTypeLimits::*limit) {
  // For these messages the record's number is an index into the type's limits, so it is checked
  // before use. The member pointer lets one routine serve the name-length, length and decimals
  // limits.
  int slot = c.info.number;
  if (!c.hasType || slot < 0 || slot >= kErrorTypeSlots) return kUnknown;
  return Number(c.type.limits[slot].*limit);
}

UINT FieldCheckStyle(const ErrorInfo& info) {
  // With -903 the user can only acknowledge the message; the other codes add a Cancel button.
  return info.code == kCodeFieldCheck ? kStyleHand : kStyleHandCancel;
}

// A "too long" message names the field's type: number and text fields have their own text with the
// field's length; the id given stays when the field is not known.
void AddTooLong(const Context& c, Prepared& m, ErrorInfo& info, UINT anyId, UINT textId, UINT numberId) {
  // Stays 0 for an unknown field and for types other than number and text.
  long length = 0;
  if (c.hasField) {
    // The new id takes effect because ReportError loads the text afterwards. If the caller gave
    // IDS_ERR_TEXT_TOO_LONG but the field is a number of length 8, the id becomes
    // IDS_ERR_NUMBER_TOO_LONG with the arguments name and 8; a memo field gets the general id and
    // 0.
    info.messageId = static_cast<uint16_t>(anyId);
    if (c.field.type == kFieldNumber || c.field.type == kFieldText) {
      info.messageId = static_cast<uint16_t>(c.field.type == kFieldNumber ? numberId : textId);
      length = c.field.length;
    }
  }
  m.Add(Text(FieldName(c)));
  m.Add(Number(length));
}

// Collects the arguments and the style of the chosen message. Details that are not known are left
// out of the text rather than keeping the message from being shown.
void PrepareMessage(ErrorInfo& info, const Context& c, Prepared& m) {
  // A copy taken before any change: the branches test the id that was chosen, even where one of
  // them rewrites info.messageId. The first matching branch wins, so a single id must be tested
  // before a run that contains it. Arguments must be added in the order in which the text uses
  // them.
  UINT id = info.messageId;
  long code = info.code;
  if (id == IDS_MISSING_STRING) {
    m.Add(Number(info.detailWord));
  } else if (id == IDS_ERR_VIEW_EXISTS) {
    m.style = kStyleExclamation;
    m.Add(Text(info.fourthText));
  } else if (id == IDS_ERR_DOCUMENT_NO_VIEW_NAME) {
    m.style = kStyleExclamation;
  } else if (id == IDS_ERR_MACRO_CALCULATED) {
    m.style = kStyleQuestion;
    m.Add(Text(info.secondName));
    m.Add(Text(FieldName(c)));
    m.Add(Text(FieldName(c)));
  } else if (Among(id, {{IDS_CLOSE_DELETES_VIEW, IDS_CLOSE_DELETES_VIEWS_AND_PANELS_VIEWS}})) {
    // Closing a table that views use: a question naming the views that go with it.
    m.style = kStyleWarningQuestion;
    m.Add(Text(info.secondName));
    // The comparisons rely on the ids running from views only over panels only to both.
    // IDS_CLOSE_DELETES_VIEW_AND_PANELS passes both tests and gets secondName, fourthText,
    // fifthText and secondName again.
    if (id <= IDS_CLOSE_DELETES_VIEWS || id >= IDS_CLOSE_DELETES_VIEW_AND_PANELS)
      m.Add(Text(info.fourthText));
    if (id >= IDS_CLOSE_DELETES_PANELS) m.Add(Text(info.fifthText));
    m.Add(Text(info.secondName));
  } else if (id == IDS_ERR_JOIN_LIMIT || id == IDS_JOIN_LIMIT_OPEN) {
    m.style = id == IDS_ERR_JOIN_LIMIT ? kStyleExclamation : kStyleAsterisk;
    m.Add(Number(255));
  } else if (id == IDS_ERR_FIELD_NAME_CHARACTERS) {
    m.Add(Text(info.secondName));
    m.Add(Text(KindName(c, m)));
  } else if (id == IDS_ERR_FIELD_NAME_QUOTE) {
    m.Add(Text(KindName(c, m)));
  } else if (id == IDS_ERR_NOT_TYPE_FILE) {
    m.style = kStyleExclamation;
    for (LPCSTR t : {info.name, info.secondName, info.secondName, info.thirdName}) m.Add(Text(t));
  } else if (Among(id, {IDS_ERR_SOMEONE_USING,
                        IDS_ERR_COULDNT_OPEN_DB,
                        IDS_ERR_NEWER_VERSION,
                        {IDS_ERR_TABLE_FILE_MESSAGES_FIRST, IDS_ERR_TABLE_FILE_MESSAGES_LAST},
                        IDS_ERR_ALREADY_SAVING_INTO,
                        IDS_ERR_DELETE_IN_USE,
                        IDS_ERR_EMPTY_IMPORT,
                        IDS_ERR_FIELD_NAMES,
                        IDS_ERR_SERVER_READ,
                        {IDS_ERR_QUERY_READ, IDS_ERR_QUERY_UNKNOWN_TYPE},
                        IDS_ERR_DRIVER_OPERATION,
                        {IDS_ERR_TABLE_READ, IDS_ERR_TABLE_WRITE},
                        IDS_ERR_INDEX_NOT_FOUND,
                        {IDS_ERR_DATABASE_DAMAGED, IDS_ERR_FIND_DATABASE},
                        IDS_ERR_OTHER_LANGUAGE,
                        IDS_ERR_DATABASE_ENCRYPTED,
                        IDS_NO_PASSWORD_SET,
                        {IDS_ERR_MEMO_FILE_MISSING, IDS_ERR_FILE_READ_ONLY}})) {
    if (id == IDS_NO_PASSWORD_SET || id == IDS_ERR_MEMO_FILE_MISSING || id == IDS_ERR_FILE_READ_ONLY)
      m.style = kStyleAsterisk;
    m.Add(Text(TableFile(c)));
    // FormatMessageArgs ignores arguments that the text has no conversion for, so the code can be
    // passed for the whole group.
    m.Add(Number(code));
  } else if (Among(id, {{IDS_ERR_LONG_EXTENSION, IDS_ERR_TWO_DOTS},
                        IDS_ERR_SPECIAL_DOS_FILE,
                        IDS_ERR_SERVER_NOT_RESPONDING,
                        IDS_ERR_FILE_NAME_BAD_CHARACTER})) {
    m.Add(Text(info.name));
  } else if (Among(id, {IDS_ERR_CREATE_DATABASE,
                        IDS_SAVE_DATABASE_FAILED,
                        IDS_RECORD_DELETE_FAILED,
                        {IDS_TABLE_READ_ONLY, IDS_ERR_OPEN_EXCLUSIVE},
                        {IDS_ERR_COMPRESS_IN_USE, IDS_COMPRESS_FAILED},
                        {IDS_ERR_BAD_PASSWORD, IDS_ERR_OPEN_EXCLUSIVE_IN_USE},
                        IDS_MODIFY_DATABASE_FAILED,
                        IDS_ERR_SERVER_CONNECTION_LOST,
                        IDS_ERR_CREATE_BAD_FIELD,
                        IDS_ERR_INDEX_USE,
                        IDS_ERR_RECORD_SIZE_EXCEEDED,
                        IDS_ERR_NO_PERMISSION})) {
    LPCSTR name = TableName(c);
    // A text about a table makes no sense without its name, so the id is replaced; the code then
    // becomes the first argument instead of the second.
    if (name == nullptr) info.messageId = IDS_INTERNAL_ERROR;
    if (name != nullptr) m.Add(Text(name));
    m.Add(Number(code));
  } else if (Among(id, {IDS_FILE_BAD_SERVER_NAME, IDS_ERR_FILE_NAME_TOO_LONG, IDS_ERR_NAME_AND_TYPE})) {
    m.Add(Text(info.name));
    m.Add(Text(info.secondName));
  } else if (id == IDS_EXPORT_HIDDEN_INCLUDED) {
    m.style = kStyleAsterisk;
  } else if (Among(id, {{IDS_ERR_VALUE_TOO_LONG, IDS_ERR_NUMBER_TOO_LONG}})) {
    m.style = FieldCheckStyle(info);
    AddTooLong(c, m, info, IDS_ERR_VALUE_TOO_LONG, IDS_ERR_TEXT_TOO_LONG, IDS_ERR_NUMBER_TOO_LONG);
  } else if (Among(id, {{IDS_ERR_VALUE_NOT_NUMBER, IDS_ERR_VALUE_NOT_UNIQUE},
                        {IDS_ERR_NOT_IN_LIST, IDS_ERR_VALUE_INVALID},
                        IDS_ERR_FIELD_VALUE_CHECK,
                        IDS_INVALID_FIND_RULE,
                        IDS_ERR_PIXELANE_TOO_LARGE,
                        IDS_ERR_MEMO_TOO_LARGE})) {
    m.style = FieldCheckStyle(info);
    m.Add(Text(FieldName(c)));
    m.Add(Number(0));
  } else if (id == IDS_ERR_NOT_IN_RANGE) {
    // Cancel is offered here whatever the code, so FieldCheckStyle is not used.
    m.style = kStyleHandCancel;
    m.Add(Text(FieldName(c)));
    m.Add(Text(c.hasField ? c.field.rangeLow : nullptr));
    m.Add(Text(c.hasField ? c.field.rangeHigh : nullptr));
  } else if (Among(id, {{IDS_ASK_LIST_VALUE_TOO_LONG, IDS_ASK_LIST_NUMBER_TOO_LONG}})) {
    m.style = kStyleValueListQuestion;
    AddTooLong(c, m, info, IDS_ASK_LIST_VALUE_TOO_LONG, IDS_ASK_LIST_TEXT_TOO_LONG,
               IDS_ASK_LIST_NUMBER_TOO_LONG);
  } else if (Among(id, {{IDS_ASK_LIST_NOT_NUMBER, IDS_ASK_LIST_NOT_TIME}})) {
    m.style = kStyleValueListQuestion;
    m.Add(Text(FieldName(c)));
    m.Add(Number(0));
  } else if (id == IDS_DDL_TOO_MANY_VALUES) {
    m.style = kStyleAsterisk;
    m.Add(Text(FieldName(c)));
  } else if (Among(id, {{IDS_ERR_DEFAULT_NOT_NUMBER, IDS_ERR_DEFAULT_NUMBER_TOO_LONG}})) {
    // For the "too long" ids a nonzero detailWord overrides the caller's choice: 1 selects the
    // text wording, any other value the general one. The other ids of the run are left alone.
    if (id >= IDS_ERR_DEFAULT_VALUE_TOO_LONG && info.detailWord != 0)
      info.messageId = info.detailWord == 1 ? IDS_ERR_DEFAULT_TEXT_TOO_LONG : IDS_ERR_DEFAULT_VALUE_TOO_LONG;
    m.Add(Number(info.number));
  } else if (Among(id, {IDS_ERR_DIALOG_INTERNAL, {IDS_ERR_RECORD_TOO_LARGE, IDS_ERR_RECORD_TOO_SMALL}})) {
    m.Add(Number(static_cast<long>(info.detailNumber)));
  } else if (id == IDS_ERR_PRINTER_INIT || id == IDS_ERR_PRINTER_INIT_FONTS) {
    m.Add(Text(info.fourthText));
    m.Add(Text(info.fifthText));
  } else if (id == IDS_ERR_NUMBER_RANGE_U || id == IDS_ERR_NUMBER_RANGE) {
    // These messages may end as a beep alone, see CountBeep in ReportError.
    m.beepFirst = true;
    m.Add(Number(static_cast<long>(info.limit)));
  } else if (id == IDS_NOTE_1_TO_400_FIRST || id == IDS_NOTE_1_TO_400_SECOND) {
    m.style = kStyleAsterisk;
    m.Add(Number(1));
    m.Add(Number(400));
    m.Add(Number(info.detailWord));
  } else if (id == IDS_ERR_CALCULATED_FIELD_NAME_LENGTH || id == IDS_ERR_VARIABLE_FIELD_NAME_LENGTH) {
    // Calculated and variable fields have fixed limits, here and in the next two branches; the
    // limits of the database type are not consulted for them.
    m.Add(Number(32));
  } else if (id == IDS_ERR_CALCULATED_FIELD_LENGTH || id == IDS_ERR_VARIABLE_FIELD_LENGTH) {
    m.Add(Number(19));
  } else if (id == IDS_ERR_CALCULATED_FIELD_DECIMALS || id == IDS_ERR_VARIABLE_FIELD_DECIMALS) {
    m.Add(Number(16));
  } else if (Among(id, {{IDS_ERR_FIELD_NAME_LENGTH, IDS_ERR_PIXELANE_FIELD_DECIMALS}})) {
    // The name-length, total-length and decimals families repeat in that order, three ids a kind.
    static constexpr SHORT ErrorTypeLimits::*kLimits[3] = {
        &ErrorTypeLimits::maxNameLength, &ErrorTypeLimits::maxLength, &ErrorTypeLimits::maxDecimals};
    m.Add(Text(TypeName(c)));
    // The remainder selects the limit: an id 5 above IDS_ERR_FIELD_NAME_LENGTH gives 5 % 3 = 2,
    // maxDecimals. Ids inserted into this run must keep groups of three, or the wrong limit would
    // be shown.
    m.Add(SlotLimit(c, kLimits[(id - IDS_ERR_FIELD_NAME_LENGTH) % 3]));
  } else if (id == IDS_ERR_DYNALINK || id == IDS_ERR_COMPONENT) {
    // The detail word is the string id of the component's name.
    if (LoadString(GetModuleHandle(nullptr), info.detailWord, m.component, sizeof m.component) != 0)
      m.Add(Text(m.component));
    else
      m.Add(kUnknown);
  } else if (id == IDS_EXPORT_SOME_UNSTORABLE || id == IDS_EXPORT_NONE_STORABLE) {
    if (id == IDS_EXPORT_SOME_UNSTORABLE) m.style = kStyleQuestion;
    m.Add(Text(TypeName(c)));
  } else if (id == IDS_ERR_CONVERT_VERSION) {
    m.style = kStyleQuestion;
  } else if (id == IDS_ERR_REPLACE_DATABASE) {
    m.style = kStyleQuestion;
    m.Add(Text(info.name));
  } else if (Among(id, {{IDS_RECORD_CHANGED_BY_OTHER, IDS_RECORD_MODIFY_FAILED},
                        IDS_ERR_MODIFY_RECORD,
                        IDS_ERR_ADD_RECORD})) {
    // A table known by its name in the document offers Cancel; otherwise its file's name is used.
    if (c.hasTable && Has(c.table.documentName)) {
      m.style = kStyleHandCancel;
      m.Add(Text(c.table.documentName));
    } else {
      // Once the table was found, the record's name field is not consulted, even if the descriptor
      // has no file name.
      LPCSTR file = FilePart(c.hasTable ? c.table.fileName : info.name);
      m.Add(Text(Has(file) ? file : nullptr));
    }
    m.Add(Number(code));
  } else if (id == IDS_ERR_FIELD_KEYWORD) {
    // Loaded once for both arguments, which then share the buffer in m.
    LPCSTR kind = KindName(c, m);
    m.Add(Text(info.secondName));
    m.Add(Text(kind));
    m.Add(Text(kind));
  } else if (id == IDS_ERR_DATABASE_NAME_NOT_ALLOWED) {
    m.Add(Text(DocumentTableName(c)));
    m.Add(Text(TypeName(c)));
    m.Add(Text(TypeName(c)));
  } else if (id == IDS_ERR_FIELDS_NOT_FOR_TYPE) {
    m.Add(Text(TypeName(c)));
  } else if (id == IDS_ERR_TYPE_CANNOT_OPEN || id == IDS_ERR_UNSUPPORTED_VERSION) {
    m.Add(Text(DocumentTableName(c)));
    m.Add(Text(TypeName(c)));
  } else if (Among(id, {{IDS_ERR_SERVER_CONNECT, IDS_ERR_BAD_LOGIN}})) {
    m.style = kStyleRetry;
  } else {
    // Every id without a branch of its own gets the code as its only argument.
    m.Add(Number(code));
  }
}

}  // namespace

// Size counts the terminator; longer results are cut at size - 1 characters, and a null format
// gives an empty text. Arguments are matched by position. One whose type does not fit its
// conversion prints nothing but is still used up.
void FormatMessageArgs(LPCSTR format, const MessageArg* args, int count, LPSTR output, int size) {
  if (size <= 0) return;
  int used = 0;
  int next = 0;
  auto append = [&](const char* text) {
    for (; *text != '\0' && used < size - 1; ++text) output[used++] = *text;
  };
  // The end of the text counts as closing too, so "Cannot open %s" with an unknown name loses its
  // last space.
  auto isClosing = [](char c) { return c == '\0' || std::strchr(".,;:?!)", c) != nullptr; };
  for (LPCSTR p = format != nullptr ? format : ""; *p != '\0' && used < size - 1;) {
    if (*p != '%') {
      output[used++] = *p++;
      continue;
    }
    // One conversion: flags, width, precision and a long modifier, then its letter.
    char spec[32];
    // The copy below stops at 24 characters including the '%', which leaves room in the 32 bytes
    // for the 'l', the letter and the terminator.
    size_t length = 0;
    spec[length++] = *p++;
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr && length < 24) spec[length++] = *p++;
    // The modifier is only remembered here. Numbers are held as long, so the 'l' is added again
    // below for each of them.
    bool isLong = *p == 'l';
    if (isLong) ++p;
    char conversion = *p;
    // An incomplete conversion at the end of the text is dropped.
    if (conversion == '\0') break;
    ++p;
    // Handled before an argument is taken, so "%%" does not shift the ones that follow.
    if (conversion == '%') {
      append("%");
      continue;
    }
    const MessageArg* arg = next < count ? &args[next] : nullptr;
    // Advances even when the argument is missing or unknown, so later conversions keep their own
    // arguments.
    ++next;
    if (arg != nullptr && arg->isText && arg->text == nullptr) {
      // An unknown detail: "database "%s"." reads "database.", "field %s is" reads "field is".
      bool quoted = used > 0 && output[used - 1] == '"' && (p[0] == '"' || (p[0] == '.' && p[1] == '"'));
      // For database "%s". the opening quote is taken back from the output and the closing one
      // skipped; the space before the full stop goes below, which leaves "database.". When the
      // full stop stands inside the quotes, only the opening quote goes here and the rest is
      // handled after the spaces.
      if (quoted) {
        --used;
        if (p[0] == '"') ++p;
      }
      bool spaceBefore = used == 0 || output[used - 1] == ' ' || output[used - 1] == '\n';
      // The dropped word stood between two spaces, or at the start of a line before one: one space
      // is skipped so that no gap remains.
      if (spaceBefore && *p == ' ') {
        ++p;
      } else if (used > 0 && output[used - 1] == ' ' && isClosing(*p)) {
        --used;
      }
      if (quoted && p[0] == '.' && p[1] == '"') {
        // The full stop is written and the closing quote after it skipped, now that the space
        // before them is gone.
        append(".");
        p += 2;
      }
      continue;
    }
    char piece[kOutputSize];
    piece[0] = '\0';
    // Only a matching pair of argument and letter reaches snprintf; any other letter leaves the
    // piece empty. The flags, width and precision of the text are kept.
    if (arg != nullptr && conversion == 's' && arg->isText) {
      spec[length++] = 's';
      spec[length] = '\0';
      std::snprintf(piece, sizeof piece, spec, arg->text);
    } else if (arg != nullptr && !arg->isText && std::strchr("diuxXc", conversion) != nullptr) {
      // Builds "%lu" from "%u" to match the long value. For 'c' the finished spec is not used, as
      // the character is stored directly.
      spec[length++] = 'l';
      spec[length++] = conversion == 'c' ? 'd' : conversion;
      spec[length] = '\0';
      long value = arg->number;
      // A negative number under an unsigned conversion shows as the word (or the long) it came from.
      bool isUnsigned = conversion != 'd' && conversion != 'i' && conversion != 'c';
      // Without this a 64-bit long would show far too many digits. For -6054, "%u" shows 59482 and
      // "%lu" shows 4294961242.
      if (isUnsigned && value < 0)
        value = isLong ? static_cast<long>(static_cast<uint32_t>(value)) : static_cast<uint16_t>(value);
      if (conversion == 'c') {
        piece[0] = static_cast<char>(value);
        piece[1] = '\0';
      } else {
        std::snprintf(piece, sizeof piece, spec, value);
      }
    }
    append(piece);
  }
  output[used] = '\0';
}

namespace {

// The setter must return the count it replaces: HourglassPause stores that result and hands it
// back later.
HourglassCountSetter g_setHourglassCount = nullptr;

// The hourglass is off while a message is up, and as it was afterwards, whichever way the report ends.
class HourglassPause {
 public:
  HourglassPause() : saved_(g_setHourglassCount != nullptr ? g_setHourglassCount(0) : 0) {}
  ~HourglassPause() {
    if (g_setHourglassCount != nullptr) g_setHourglassCount(saved_);
  }
  // A copy would set the saved count a second time.
  HourglassPause(const HourglassPause&) = delete;
  HourglassPause& operator=(const HourglassPause&) = delete;

 private:
  int saved_;
};

}  // namespace

// Null removes the setter, and the hourglass is then left alone.
void SetHourglassCountSetter(HourglassCountSetter setter) {
  g_setHourglassCount = setter;
}

int SetInstalledHourglassCount(int count) {
  // Without a setter the count is ignored and 0 is returned, so callers need not test for one.
  return g_setHourglassCount != nullptr ? g_setHourglassCount(count) : 0;
}

void SetErrorFieldLookup(ErrorFieldLookup lookup) {
  g_fieldLookup = lookup;
}

void SetErrorTableLookup(ErrorTableLookup lookup) {
  g_tableLookup = lookup;
}

void SetErrorTypeLookup(ErrorTypeLookup lookup) {
  g_typeLookup = lookup;
}

// Returns the answer of the box, or without a box: 0 for a null record or a counted beep,
// kCancelled for a cancelled operation, 1 for a silent dialog error, and kAnswerCancel when the
// text cannot be loaded. The record's messageId is overwritten with the id shown, and the choice
// depends on the caller's id, so set it again before the same record is reported once more.
int ReportError(ErrorInfo* info) {
  if (info == nullptr) return 0;
  // Tested before the pause, so a cancelled operation does not touch the hourglass.
  if (info->code == kCancelled) return kCancelled;
  // Must stay in scope until the box has closed; each return below restores the count through it.
  HourglassPause pause;
  const Context context(*info);
  int silent = 0;
  // When the id already is the code's own, such as 64535 for -1001, the caller's choice stands and
  // nothing is chosen.
  if (info->messageId != static_cast<uint16_t>(info->code)) {
    UINT chosen = ChooseMessage(context, &silent);
    if (silent != 0) return 1;
    // A code that names no message of its own, from a caller that gave none.
    info->messageId = static_cast<uint16_t>(chosen != 0 ? chosen : IDS_INTERNAL_ERROR);
  }
  // The low-memory texts need neither their arguments nor a buffer.
  if (info->messageId == IDS_MEMORY_FAILED || info->messageId == IDS_MEMORY_LOW)
    return ShowMessage(info->messageId, kStyleHand);
  // Holds the buffers that the arguments point into, so it must outlive the formatting below.
  Prepared m;
  PrepareMessage(*info, context, m);
  // Comes after PrepareMessage because it overrides whatever style was set there.
  if (info->offerRetry != 0) m.style = kStyleRetry;
  // The owner window is not known here yet: one count serves every window.
  if (m.beepFirst && CountBeep(nullptr, m.style)) return 0;
  char format[kFormatSize];
  // The id is read from the record again, since PrepareMessage may have replaced it.
  if (LoadStringChecked(info->messageId, format, sizeof format) == 0) return kAnswerCancel;
  char text[kOutputSize];
  FormatMessageArgs(format, m.args, m.count, text, sizeof text);
  return ShowMessageText(info->messageId, m.style, text);
}
