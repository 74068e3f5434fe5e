// ReportError: the message a code chooses, its arguments, and formatting that never reads past the
// arguments it was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

// The context the lookups answer for: fields, tables and one database type (index 1).
constexpr DWORD kNumberField = 0x00010001;
constexpr DWORD kTextField = 0x00010002;
constexpr DWORD kMemoField = 0x00010003;
constexpr DWORD kPictureField = 0x00010004;
constexpr DWORD kRangeField = 0x00010005;
constexpr WORD kNamedTable = 1;    // "Parts" in the document, dBASE access
constexpr WORD kUnnamedTable = 2;  // no name in the document, Paradox access
constexpr WORD kSharedTable = 3;   // Paradox access with a flag
constexpr WORD kDbase4 = 1;

// Fills the facts in the order name, kind, length, low and high, as the messages show: CITY is
// kind 1 with at most 20 characters, and GRADE runs from A to F. The kinds choose the wording,
// with 0 for a number, 1 for text, 4 for a memo and 6 for a picture. The id 0 that a record has by
// default reaches the default branch, and ReportError then has to do without a field.
BOOL LookUpField(DocumentData*, DWORD id, ErrorFieldFacts* facts) {
  switch (id) {
    case kNumberField:
      *facts = {"AMOUNT", 0, 12, nullptr, nullptr};
      return TRUE;
    case kTextField:
      *facts = {"CITY", 1, 20, nullptr, nullptr};
      return TRUE;
    case kMemoField:
      *facts = {"NOTES", 4, 10, nullptr, nullptr};
      return TRUE;
    case kPictureField:
      *facts = {"PHOTO", 6, 10, nullptr, nullptr};
      return TRUE;
    case kRangeField:
      *facts = {"GRADE", 1, 1, "A", "F"};
      return TRUE;
    default:
      return FALSE;
  }
}

// Gives path, document name, access number and flag. The empty name of kUnnamedTable makes a
// message fall back on the path, so -1009 speaks of OLD.DBF, while -1007 on kNamedTable speaks of
// Parts. The last two numbers matter for the sharing rule, where access 2 with flag 0 and with
// flag 1 are told apart.
BOOL LookUpTable(DocumentData*, WORD id, ErrorTableFacts* facts) {
  switch (id) {
    case kNamedTable:
      *facts = {"C:\\DATA\\PARTS.DBF", "Parts", 1, 0};
      return TRUE;
    case kUnnamedTable:
      *facts = {"C:\\DATA\\OLD.DBF", "", 2, 0};
      return TRUE;
    case kSharedTable:
      *facts = {"C:\\DATA\\NET.DB", "Net", 2, 1};
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL LookUpType(WORD index, ErrorTypeFacts* facts) {
  if (index != kDbase4) return FALSE;
  facts->name = "dBASE IV";
  // Each slot gets -1, -1 and a name length of 10 first, so the order matters: slots 0 and 1 are
  // then overwritten with limits of their own.
  for (ErrorTypeLimits& limits : facts->limits) limits = {-1, -1, 10};
  // The three numbers are the greatest total length, decimal places and name length. A record's
  // number picks the slot: left at 0 it gives up to 16 decimal places and a total length of 19,
  // while number 1 gives the 254 of the next slot.
  facts->limits[0] = {19, 16, 10};
  facts->limits[1] = {254, 0, 10};
  return TRUE;
}

// Written by the dialog runner in WithContext and read by the test after ReportError returns. It
// keeps its value between reports, so a test that compares it sets it to something unusual first.
UINT g_shownStyle = 0;

class ReportErrorTest : public ::testing::Test {
 protected:
  // Shown messages, the memory box and the beep count outlast a test, so each test starts by
  // setting them back. The count of memory messages is reset after the box is prepared, which
  // leaves it at zero whatever the preparation does to it.
  void SetUp() override {
    ResetShownMessages();
    ShowMemoryMessage(kMemoryMessagePrepare);
    ResetMemoryMessageCount();
    ResetBeepCount(nullptr);
  }
  // Takes out the lookups and the dialog runner, which would otherwise serve the next test. Tests
  // that do not call WithContext count on this: they expect only what the record itself holds. The
  // hourglass setter is not among them, so the test that installs it removes it itself.
  void TearDown() override {
    ResetShownMessages();
    SetMessageDialogRunner(nullptr);
    SetErrorFieldLookup(nullptr);
    SetErrorTableLookup(nullptr);
    SetErrorTypeLookup(nullptr);
  }
  // Installs the lookups and a dialog that keeps the style it was shown with.
  static void WithContext() {
    SetErrorFieldLookup(LookUpField);
    SetErrorTableLookup(LookUpTable);
    SetErrorTypeLookup(LookUpType);
    // The runner replaces the dialog and answers kAnswerOk at once, which is the value ReportError
    // then returns. The message is still entered in the list of shown messages, so tests read id
    // and text from there and only the style from here.
    SetMessageDialogRunner([](UINT, LPCSTR, LPCSTR, UINT style) {
      g_shownStyle = style;
      return kAnswerOk;
    });
  }
};

TEST_F(ReportErrorTest, ChoosesTheMessageOfTheCode) {
  const struct {
    int16_t code;
    uint16_t messageId;
    uint32_t detailNumber;
    uint16_t detailWord;
    const char* name;
    UINT shownId;
    const char* text;
  } cases[] = {
      {32, 0, 0, 0, "C:\\DATA\\PARTS.DBF", IDS_ERR_SOMEONE_USING, "Someone is using C:\\DATA\\PARTS.DBF."},
      {2, 0, 0, 0, nullptr, IDS_ERR_DOS, "DOS error. (2)"},
      {4, 0, 0, 0, nullptr, IDS_ERR_TOO_MANY_FILES, "Too many files open.  Close some files and try again."},
      {-1001, 0, 0, 0, "ORDERS", IDS_ERR_FIND_DATABASE, "Couldn't find database \"ORDERS.\""},
      {-1234, 0, 0, 0, nullptr, IDS_INTERNAL_ERROR, "Internal Error. (-1234)"},
      {-900, 0, 0x12345, 0, nullptr, IDS_ERR_DIALOG_INTERNAL, "Windows Internal Dialog Error 0x12345."},
      {-5501, 0, 0, 0, "A.LONGX", IDS_ERR_LONG_EXTENSION,
       "The name \"A.LONGX\" has too long an extension.  Please specify an extension that is three "
       "characters or fewer."},
      {-6045, 0, 0, 0, "C:\\DB\\STOCK.DBF", IDS_ERR_NO_PERMISSION,
       "Don't have permission to perform that operation on database \"STOCK.DBF\"."},
      {-5000, 33120, 0, 0, nullptr, IDS_ERR_PARADOX_NET,
       "Cannot change Paradox networking when there are Paradox databases open."},
      // An id equal to the code is shown as it stands.
      {static_cast<int16_t>(32946), 32946, 0, 0, nullptr, IDS_ERR_DOS, "DOS error. (-32590)"},
  };
  // No lookups are installed here, so each text is built from the record alone. The code 32946
  // becomes 32946 - 65536 = -32590 as an int16_t; code and id still match in their 16 bits, and
  // the message shows the signed number.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ResetShownMessages();
    ErrorInfo info{};
    info.code = c.code;
    info.messageId = c.messageId;
    info.detailNumber = c.detailNumber;
    info.detailWord = c.detailWord;
    info.name = c.name;
    EXPECT_EQ(ReportError(&info), kAnswerOk);
    // ReportError writes the id it settled on back into the record, so a caller can learn which
    // message was used, and a record used twice would carry the first result into the second
    // report.
    EXPECT_EQ(info.messageId, c.shownId);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), c.shownId);
    EXPECT_STREQ(GetShownMessageText(0), c.text);
  }
}

// Three ways to get no message, each with its own result: kCancelled comes back unchanged, -900
// with the detail 0x1008 gives 1, and a null record gives 0. The detail decides in the second
// case, since 0x100A or 0x1234 under the same code does show a message.
TEST_F(ReportErrorTest, QuietCases) {
  ErrorInfo info{};
  info.code = kCancelled;
  EXPECT_EQ(ReportError(&info), kCancelled);
  info = ErrorInfo{};
  info.code = -900;
  info.detailNumber = 0x1008;
  EXPECT_EQ(ReportError(&info), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(ReportError(nullptr), 0);
}

TEST_F(ReportErrorTest, AMessageWhoseNameIsNotKnownIsShownWithoutIt) {
  ErrorInfo info{};
  info.code = 32;
  EXPECT_EQ(ReportError(&info), kAnswerOk);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "Someone is using.");
}

TEST_F(ReportErrorTest, OutOfMemoryUsesThePreparedBox) {
  ErrorInfo info{};
  info.code = -1000;
  EXPECT_EQ(ReportError(&info), kAnswerOk);
  EXPECT_EQ(info.messageId, IDS_MEMORY_FAILED);
  EXPECT_EQ(GetMemoryMessageCount(), 1);
}

TEST_F(ReportErrorTest, TtyPrinterAndFieldKindFamilies) {
  ErrorInfo info{};
  info.code = -900;
  info.detailNumber = 0x100A;
  // The driver name is compared without regard to case: tty gives 33108 here as TTY does in
  // kCodeCases, while HPPCL gives 33107.
  info.name = "tty";
  ReportError(&info);
  EXPECT_EQ(info.messageId, 33108);
  info = ErrorInfo{};
  info.code = -5016;
  info.detailWord = 153;
  ReportError(&info);
  EXPECT_EQ(info.messageId, 33197);
  info = ErrorInfo{};
  info.code = -5012;
  info.detailWord = 145;
  ReportError(&info);
  // A kind has neighbouring ids for the name and the length: 145 gives 33202 for the length of a
  // name (-5012) and 33203 for the total length (-5016), and 152 gives 33223 and 33224. With no
  // database type in the record the id is chosen just the same.
  EXPECT_EQ(info.messageId, 33202);
}

// What a caller puts into the record besides the code.
struct Given {
  // Zero or null in a member means that the caller does not know it. The tables below use
  // designated initializers, which must follow the order of declaration, so moving a member here
  // can break the rows that name it.
  uint16_t messageId = 0;
  LPCSTR name = nullptr;
  LPCSTR secondName = nullptr;
  LPCSTR thirdName = nullptr;
  DWORD fieldId = 0;
  WORD tableId = 0;
  WORD databaseType = 0;
  WORD detailWord = 0;
  int16_t number = 0;
  uint32_t detailNumber = 0;
  LPCSTR fourthText = nullptr;
  LPCSTR fifthText = nullptr;
};

// Builds a fresh, otherwise zeroed record for each report. That matters because ReportError
// changes messageId: a record used again would seem to bring a caller's message. The texts are
// passed on as pointers, so whatever a Given points to must outlive the report; here they are
// literals.
ErrorInfo MakeRecord(int16_t code, const Given& g) {
  ErrorInfo info{};
  info.code = code;
  info.messageId = g.messageId;
  info.name = g.name;
  info.secondName = g.secondName;
  info.thirdName = g.thirdName;
  info.fieldId = g.fieldId;
  info.tableId = g.tableId;
  info.databaseType = g.databaseType;
  info.detailWord = g.detailWord;
  info.number = g.number;
  info.detailNumber = g.detailNumber;
  info.fourthText = g.fourthText;
  info.fifthText = g.fifthText;
  return info;
}

constexpr LPCSTR kFile = "C:\\DATA\\PARTS.DBF";

// One report and all it must leave behind: the id written into the record and listed as shown, the
// dialog's style, and the finished text. A code may have several rows for the contexts that change
// its message; -1010 with a file name gives 32952, but with kUnnamedTable alone it gives the
// internal error.
struct CodeCase {
  int16_t code;
  Given given;
  UINT id;
  // Win32 message box flags: 0x10 is the stop icon, 0x11 adds a Cancel button, 0x15 offers Retry
  // and Cancel, and 0x30 is the exclamation icon. 0x134 joins that icon with Yes and No (0x4) and
  // makes the second button the default (0x100), so pressing Enter declines.
  UINT style;
  const char* text;
};

// Every code with a message of its own, and each way a code picks its message.
const CodeCase kCodeCases[] = {
    {-6054,
     {},
     59482,
     0x10,
     "Couldn't open or write to server's named pipe.  Contact your system administrator, or check your "
     "network driver, network configuration and network cables."},
    {-6053,
     {.secondName = "DATE", .databaseType = kDbase4},
     59483,
     0x10,
     "\"DATE\" is not a valid name for a dBASE IV field because it is a dBASE IV keyword."},
    {-6053,
     {.secondName = "SUM", .databaseType = kDbase4, .detailWord = 150},
     59483,
     0x10,
     "\"SUM\" is not a valid name for a Calculated field because it is a Calculated keyword."},
    {-6052,
     {.name = "SALES 94", .databaseType = kDbase4},
     59484,
     0x10,
     "Couldn't use the name \"SALES 94\" for a dBASE IV database.  Choose a name that dBASE IV allows."},
    {-6052,
     {.name = "SALES 94", .tableId = kNamedTable, .databaseType = kDbase4},
     59484,
     0x10,
     "Couldn't use the name \"Parts\" for a dBASE IV database.  Choose a name that dBASE IV allows."},
    {-6050,
     {.databaseType = kDbase4},
     59486,
     0x10,
     "The field definitions cannot be used for a dBASE IV database.  Change them and try again."},
    {-6049,
     {.tableId = kNamedTable, .databaseType = kDbase4},
     59487,
     0x10,
     "Couldn't open \"Parts\" because dBASE IV does not support it."},
    {-6048, {.name = kFile}, 59488, 0x10, "Couldn't read from the server for C:\\DATA\\PARTS.DBF. (-6048)"},
    {-6047, {.tableId = kNamedTable}, 59489, 0x10, "The connection to the server of Parts was lost. (-6047)"},
    {-6045,
     {.name = kFile},
     65530,
     0x10,
     "Don't have permission to perform that operation on database \"PARTS.DBF\"."},
    {-6044, {}, 59492, 0x10, "The server reported an error. (-6044)"},
    {-5514,
     {.name = "C:\\IN\\LIST.TXT"},
     55654,
     0x10,
     "Cannot obtain field names from file: C:\\IN\\LIST.TXT."},
    {-5512, {.name = "SALES.QRY"}, 60024, 0x10, "Error reading \"SALES.QRY.\""},
    {-5511,
     {.name = "SALES.QRY"},
     60025,
     0x10,
     "Cannot open \"SALES.QRY\" because it is missing a database type."},
    {-5510,
     {.name = "SALES.QRY"},
     60026,
     0x10,
     "Cannot open \"SALES.QRY\" because it is missing a SELECT statement."},
    {-5509,
     {.name = "SALES.QRY"},
     60027,
     0x10,
     "Cannot open \"SALES.QRY\" because it is a Query on an unknown database type."},
    {-5506,
     {.name = "A*B"},
     60030,
     0x10,
     "The name \"A*B\" contains a character that can not be used in a filename."},
    {-5505, {.name = "CON"}, 32939, 0x10, "Velquist can not use the special DOS file CON."},
    {-5504,
     {.name = "A.TXT", .secondName = "dBASE IV", .thirdName = "DBF"},
     32929,
     0x30,
     "The name \"A.TXT\" is not the name of a dBASE IV file.\ndBASE IV files may only have extensions of "
     "DBF."},
    {-5503,
     {.name = "B.DOC", .secondName = "Foxpro", .thirdName = "DBF"},
     32929,
     0x30,
     "The name \"B.DOC\" is not the name of a Foxpro file.\nFoxpro files may only have extensions of DBF."},
    {-5502, {.name = "A.B.C"}, 32937, 0x10, "The name \"A.B.C\" has more than one ''.''"},
    {-5501,
     {.name = "A.LONGX"},
     32936,
     0x10,
     "The name \"A.LONGX\" has too long an extension.  Please specify an extension that is three characters "
     "or fewer."},
    {-5500,
     {.name = "LONGTABLE", .secondName = "dBASE IV"},
     60036,
     0x10,
     "The name \"LONGTABLE\" is too long for a dBASE IV database."},
    {-5102,
     {},
     60434,
     0x15,
     "Couldn't connect to the server.  It may not be running, or the network may be down."},
    {-5101, {}, 60435, 0x15, "The server did not answer in time."},
    {-5100, {}, 60436, 0x15, "Invalid username or password."},
    // Field definitions: the family of the kind, with the type's limit of the slot in the number field.
    {-5017, {.databaseType = kDbase4}, 33198, 0x10, "A dBASE IV field may have 0 to 16 decimal places."},
    {-5017,
     {.databaseType = kDbase4, .detailWord = 144},
     33201,
     0x10,
     "A dBASE IV Numeric field may have 0 to 16 decimal places."},
    {-5017,
     {.databaseType = kDbase4, .detailWord = 150},
     33219,
     0x10,
     "A Calculated field may have 0 to 16 decimal places."},
    {-5016,
     {.databaseType = kDbase4, .detailWord = 145, .number = 1},
     33203,
     0x10,
     "A dBASE IV Text field's total length must be from 1 to 254."},
    {-5016,
     {.databaseType = kDbase4, .detailWord = 153, .number = 1},
     33197,
     0x10,
     "A dBASE IV field's total length must be from 1 to 254."},
    {-5016,
     {.databaseType = kDbase4, .detailWord = 152},
     33224,
     0x10,
     "A Variable field's total length must be from 1 to 19."},
    {-5015, {}, 60521, 0x10, "Too many files open.  Close some files or increase SHARE.EXE buffer."},
    {-5014,
     {.secondName = "A B", .databaseType = kDbase4},
     32869,
     0x10,
     "\"A B\" includes characters that cannot be in a valid dBASE IV field name."},
    {-5014,
     {.secondName = "A B", .databaseType = kDbase4, .detailWord = 152},
     32869,
     0x10,
     "\"A B\" includes characters that cannot be in a valid Variable field name."},
    {-5013,
     {.databaseType = kDbase4},
     32878,
     0x10,
     "\" is not a valid character for a dBASE IV field.  To enter a name with lowercase or special "
     "characters, place \" before and after the name."},
    {-5013,
     {.databaseType = kDbase4, .detailWord = 150},
     32878,
     0x10,
     "\" is not a valid character for a Calculated field.  To enter a name with lowercase or special "
     "characters, place \" before and after the name."},
    {-5012,
     {.databaseType = kDbase4, .detailWord = 145, .number = 1},
     33202,
     0x10,
     "A dBASE IV Text field name may be 1 to 10 characters long."},
    {-5012,
     {.databaseType = kDbase4, .detailWord = 152},
     33223,
     0x10,
     "A Variable field name may be 1 to 32 characters long."},
    {-5011,
     {.databaseType = kDbase4, .detailWord = 149, .number = 4},
     33211,
     0x10,
     "A dBASE IV Memo field name may be 1 to 10 characters long."},
    {-5011,
     {.databaseType = kDbase4, .detailWord = 148, .number = 5},
     33214,
     0x10,
     "A dBASE IV Boolean field name may be 1 to 10 characters long."},
    {-5011,
     {.databaseType = kDbase4, .detailWord = 151, .number = 6},
     33220,
     0x10,
     "A dBASE IV Pixelane field name may be 1 to 10 characters long."},
    {-5010,
     {.name = "C:\\DOCS\\NEW.VLQ"},
     55544,
     0x10,
     "Couldn't open \"C:\\DOCS\\NEW.VLQ\" because it was last saved with a newer version of Orvex Velquist.  "
     "Install the newer version to open it."},
    {-5008,
     {.tableId = kNamedTable},
     60528,
     0x10,
     "Couldn't create Parts because a field definition is not valid. (-5008)"},
    {-5005,
     {.tableId = kNamedTable, .databaseType = kDbase4},
     60531,
     0x10,
     "Cannot open \"Parts\" because it was created with an unsupported version of dBASE IV."},
    {-5002, {}, 60534, 0x10, "Too many files open.  Close some files and try again."},
    // In use: the caller's message says what was being done.
    {-5000,
     {.messageId = 55646, .tableId = kNamedTable},
     55633,
     0x10,
     "Cannot modify the database Parts because someone is using it."},
    {-5000,
     {.messageId = 55639, .name = kFile},
     55638,
     0x10,
     "Cannot compress PARTS.DBF because someone is using it."},
    {-5000,
     {.messageId = 55561, .name = kFile},
     55635,
     0x10,
     "Cannot delete the database C:\\DATA\\PARTS.DBF because someone is using it."},
    {-5000,
     {.messageId = 33120},
     55631,
     0x10,
     "Cannot change Paradox networking when there are Paradox databases open."},
    {-5000,
     {.messageId = 55541, .name = kFile},
     55634,
     0x10,
     "Cannot open the database PARTS.DBF because it is open exclusively."},
    {-5000, {.name = kFile}, 32934, 0x10, "Someone is using C:\\DATA\\PARTS.DBF."},
    // Too large: the memo text for a memo field, the picture text otherwise.
    {-4005, {.fieldId = kMemoField}, 61531, 0x11, "The contents of the Memo field NOTES is too large."},
    {-4005,
     {.fieldId = kPictureField},
     55563,
     0x11,
     "The contents of the Pixelane field PHOTO is too large."},
    {-4005, {.fieldId = kTextField}, 55563, 0x11, "The contents of the Pixelane field CITY is too large."},
    {-4005, {.detailWord = 149}, 61531, 0x11, "The contents of the Memo field is too large."},
    {-4005, {}, 55563, 0x11, "The contents of the Pixelane field is too large."},
    {-3005,
     {.name = kFile},
     62531,
     0x10,
     "The database driver cannot perform that operation on C:\\DATA\\PARTS.DBF. (-3005)"},
    {-2003,
     {.messageId = 32967},
     32965,
     0x10,
     "Cannot Export the Found Set to a Query file because the current find cannot be expressed in SQL."},
    {-2003,
     {.messageId = 32968},
     32966,
     0x10,
     "Cannot Save As a Query file because the current find cannot be expressed in SQL."},
    {-2003, {}, 32769, 0x10, "Internal Error. (-2003)"},
    {-1052, {.tableId = kNamedTable}, 64484, 0x10, "Couldn't read C:\\DATA\\PARTS.DBF. (-1052)"},
    {-1051, {.name = kFile}, 64485, 0x10, "Couldn't write to C:\\DATA\\PARTS.DBF. (-1051)"},
    {-1043, {.name = kFile}, 64493, 0x10, "Couldn't use an index of database PARTS.DBF. (-1043)"},
    // Without any name of the table the table-name messages give way to the internal error.
    {-1043, {}, 32769, 0x10, "Internal Error. (-1043)"},
    {-1036,
     {.tableId = kNamedTable},
     64500,
     0x11,
     "Couldn't modify the record in database \"Parts\".  You may be out of disk space."},
    {-1025,
     {.name = "C:\\DATA\\EMPTY.DBF"},
     55651,
     0x10,
     "You've chosen to import from an empty database: C:\\DATA\\EMPTY.DBF."},
    {-1021, {.name = kFile}, 64515, 0x10, "Couldn't find the index for C:\\DATA\\PARTS.DBF. (-1021)"},
    {-1010,
     {.name = kFile},
     32952,
     0x10,
     "Couldn't create database \"PARTS.DBF.\"  Disk may be full, too many files may be open, or a disk error "
     "may have occurred."},
    {-1010, {.tableId = kUnnamedTable}, 32769, 0x10, "Internal Error. (-1010)"},
    {-1009,
     {.tableId = kUnnamedTable},
     64527,
     0x10,
     "Couldn't add the record to database \"OLD.DBF\".  You may be out of disk space."},
    {-1007,
     {.tableId = kNamedTable},
     64500,
     0x11,
     "Couldn't modify the record in database \"Parts\".  You may be out of disk space."},
    {-1007,
     {.name = kFile},
     64500,
     0x10,
     "Couldn't modify the record in database \"PARTS.DBF\".  You may be out of disk space."},
    {-1007, {}, 64500, 0x10, "Couldn't modify the record in database.  You may be out of disk space."},
    {-1003,
     {.tableId = kNamedTable},
     64533,
     0x10,
     "The maximum record size was exceeded for \"Parts\".  Make fields smaller or use fewer fields."},
    {-1002,
     {.name = kFile},
     64534,
     0x10,
     "Couldn't open database C:\\DATA\\PARTS.DBF because it is damaged."},
    {-1001, {.name = "ORDERS"}, 64535, 0x10, "Couldn't find database \"ORDERS.\""},
    // A variable's default refused: by the conversion's message and the kind of the value.
    {-902,
     {.messageId = 32976, .detailWord = 1, .number = 20},
     33001,
     0x10,
     "The default text can have at most 20 characters."},
    {-902,
     {.messageId = 32976, .detailWord = 2, .number = 20},
     33000,
     0x10,
     "The default value can have at most 20 characters."},
    {-902,
     {.messageId = 32977, .number = 20},
     33001,
     0x10,
     "The default text can have at most 20 characters."},
    {-902, {.messageId = 32978, .number = 8}, 33002, 0x10, "The default number can have at most 8 digits."},
    {-902, {.messageId = 32979}, 32997, 0x10, "The default value is not a number."},
    {-902, {.messageId = 32980}, 32998, 0x10, "The default value is not a date."},
    {-902, {.messageId = 32981}, 32999, 0x10, "The default value is not a time."},
    // A value offered for a value list: a question naming the field.
    {-901,
     {.messageId = 32976, .fieldId = kTextField},
     32994,
     0x134,
     "Text too long to fit into CITY (at most 20 characters).  Add to the value list anyway?"},
    {-901,
     {.messageId = 32976, .fieldId = kNumberField},
     32995,
     0x134,
     "Number too long to fit into AMOUNT (at most 12 digits).  Add to the value list anyway?"},
    {-901,
     {.messageId = 32976, .fieldId = kMemoField},
     32993,
     0x134,
     "Value too long to fit into NOTES.  Add to the value list anyway?"},
    {-901,
     {.messageId = 32979, .fieldId = kTextField},
     32990,
     0x134,
     "Not a number. Add to the value list for CITY anyway?"},
    {-901,
     {.messageId = 32980, .fieldId = kTextField},
     32991,
     0x134,
     "Not a date. Add to the value list for CITY anyway?"},
    {-901,
     {.messageId = 32981, .fieldId = kTextField},
     32992,
     0x134,
     "Not a time. Add to the value list for CITY anyway?"},
    // A field's value refused while it is checked: the stop icon, the field named.
    {-903,
     {.messageId = 32976, .fieldId = kNumberField},
     32978,
     0x10,
     "The number entered into AMOUNT is too long.  It can have at most 12 digits."},
    {-903,
     {.messageId = 32976, .fieldId = kTextField},
     32977,
     0x10,
     "The text entered into CITY is too long.  It can have at most 20 characters."},
    {-903,
     {.messageId = 32977, .fieldId = kMemoField},
     32976,
     0x10,
     "The value entered into NOTES is too long."},
    {-903,
     {.messageId = 32979, .fieldId = kNumberField},
     32979,
     0x10,
     "The value entered into AMOUNT is not a number."},
    {-903,
     {.messageId = 32984, .fieldId = kRangeField},
     32984,
     0x11,
     "The value entered into GRADE is not from \"A\" to \"F\""},
    {-900,
     {.detailNumber = 0x1007},
     33106,
     0x10,
     "No printers installed.\n\nUse the Control Panel to install and select a printer."},
    {-900,
     {.name = "HPPCL", .detailNumber = 0x100A, .fourthText = "LaserWriter", .fifthText = "LPT1:"},
     33107,
     0x10,
     "Couldn't initialize the LaserWriter on LPT1:.  The printer may not be turned on, the disk may be full "
     "or memory may be low."},
    {-900,
     {.name = "TTY", .detailNumber = 0x100A, .fourthText = "Generic", .fifthText = "LPT2:"},
     33108,
     0x10,
     "Couldn't initialize the Generic on LPT2:.  The printer may not be turned on, the disk may be full or "
     "memory may be low.  If a font manager is running, check its printer settings."},
    {-900,
     {.detailNumber = 0x100B},
     33105,
     0x10,
     "No default printer.\n\nUse the Control Panel to install and select a default printer."},
    {-900, {.detailNumber = 0x1234}, 33104, 0x10, "Windows Internal Dialog Error 0x1234."},
    {-29,
     {.name = kFile},
     65507,
     0x10,
     "Couldn't open database \"C:\\DATA\\PARTS.DBF\" because it is open in another language.\n\nCheck that "
     "all "
     "PCs have the same Language setting in the International Control Panel"},
    {-18,
     {.name = kFile},
     65518,
     0x10,
     "Cannot open database \"C:\\DATA\\PARTS.DBF\" because it is encrypted."},
    {-6,
     {.messageId = 55541, .tableId = kNamedTable},
     55641,
     0x10,
     "Cannot open the database Parts because you did not give a valid password."},
    {-6,
     {.name = kFile},
     65530,
     0x10,
     "Don't have permission to perform that operation on database \"PARTS.DBF\"."},
};

TEST_F(ReportErrorTest, EachCodeShowsItsMessageWithWhatIsKnown) {
  WithContext();
  for (const CodeCase& c : kCodeCases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.text);
    ResetShownMessages();
    // No row has this style, so a dialog that never ran fails the check below instead of passing
    // on the value of the row before.
    g_shownStyle = 0xFFFF;
    ErrorInfo info = MakeRecord(c.code, c.given);
    EXPECT_EQ(ReportError(&info), kAnswerOk);
    EXPECT_EQ(info.messageId, c.id);
    ASSERT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(GetShownMessageId(0), c.id);
    EXPECT_STREQ(GetShownMessageText(0), c.text);
    EXPECT_EQ(g_shownStyle, c.style);
  }
}

// Both ends are included, and low is the more negative one: {-6054, -6052} covers three codes and
// {-29, -29} one. With the ends exchanged the loops over it would not run at all, and the codes
// would drop out of the tests without a failure.
struct Range {
  int low;
  int high;
};

// The codes the reporter has a rule for, as its table lists them.
const Range kOwnIdCodes[] = {{-6054, -6052}, {-6050, -6047}, {-6044, -6044}, {-5512, -5509}, {-5506, -5506},
                             {-5500, -5500}, {-5102, -5100}, {-5015, -5015}, {-5008, -5008}, {-5005, -5005},
                             {-5002, -5002}, {-3005, -3005}, {-1052, -1051}, {-1043, -1043}, {-1036, -1036},
                             {-1021, -1021}, {-1009, -1009}, {-1003, -1001}, {-29, -29},     {-18, -18}};
// For these codes the message is the caller's, and a report without one shows the internal error.
// -903 is here and in kCodeCases as well: the view-name message passes unchanged, but 32976 is
// refined by the field's kind, into 32978 for the number AMOUNT and 32977 for the text CITY.
const Range kCallerIdCodes[] = {
    {-5009, -5009}, {-5007, -5007}, {-5004, -5003}, {-5001, -5001}, {-4102, -4100}, {-4006, -4006},
    {-4004, -4000}, {-3004, -3000}, {-2011, -2004}, {-2002, -2000}, {-1045, -1044}, {-1042, -1037},
    {-1035, -1026}, {-1024, -1022}, {-1020, -1011}, {-1008, -1008}, {-1006, -1004}, {-903, -903},
    {-26, -19},     {-17, -11},     {-9, -9},       {-7, -7},       {-5, -1}};
// For several of these the message depends on more than the code, such as the name, the field or
// the caller's message; the rows of -5000 alone lead to six ids. An entry needs at least one row
// in kCodeCases, except -1000.
const int kChosenCodes[] = {-6045, -6,    -5514, -5505, -5504, -5503, -5502, -5501, -5017,
                            -5016, -5012, -5011, -5014, -5013, -5010, -5000, -4005, -2003,
                            -1025, -1010, -1007, -1000, -902,  -901,  -900};

// Joins the three lists and the DOS numbers 1 to 88, the same span that DosErrorNumbers walks.
// Code 0 is in none of them.
std::vector<int> AllTableCodes() {
  std::vector<int> codes;
  for (const Range& r : kOwnIdCodes)
    for (int code = r.low; code <= r.high; ++code) codes.push_back(code);
  for (const Range& r : kCallerIdCodes)
    for (int code = r.low; code <= r.high; ++code) codes.push_back(code);
  for (int code : kChosenCodes) codes.push_back(code);
  for (int code = 1; code <= 88; ++code) codes.push_back(code);
  return codes;
}

bool InCaseTable(int code) {
  for (const CodeCase& c : kCodeCases) {
    if (c.code == code) return true;
  }
  return false;
}

// Keeps the lists and kCodeCases in step: a code added to kOwnIdCodes or kChosenCodes fails here
// until it gets a row. It works in that direction only, and kCallerIdCodes is left to the next
// test.
TEST_F(ReportErrorTest, EveryCodeWithAMessageOfItsOwnHasACase) {
  for (const Range& r : kOwnIdCodes) {
    for (int code = r.low; code <= r.high; ++code) EXPECT_TRUE(InCaseTable(code)) << code;
  }
  // -1000 has its own test: the prepared box.
  for (int code : kChosenCodes) {
    if (code == -1000) continue;
    EXPECT_TRUE(InCaseTable(code)) << code;
  }
}

TEST_F(ReportErrorTest, CodesThatTakeTheCallersMessage) {
  WithContext();
  for (const Range& r : kCallerIdCodes) {
    for (int code = r.low; code <= r.high; ++code) {
      SCOPED_TRACE(code);
      ResetShownMessages();
      ErrorInfo info = MakeRecord(static_cast<int16_t>(code), {.messageId = IDS_ERR_DOCUMENT_NO_VIEW_NAME});
      ReportError(&info);
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_STREQ(GetShownMessageText(0), "Enter a name for this view.");
      // Without one the code is an internal error, never a message without text.
      ResetShownMessages();
      // The record is built anew, since the first report left its id in messageId and the second
      // would otherwise take it for the caller's. With messageId 0 the code itself goes into the
      // text, as in Internal Error. (-4102).
      info = MakeRecord(static_cast<int16_t>(code), {});
      ReportError(&info);
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(GetShownMessageId(0), IDS_INTERNAL_ERROR);
      EXPECT_EQ(GetShownMessageText(0), "Internal Error. (" + std::to_string(code) + ")");
    }
  }
}

TEST_F(ReportErrorTest, DosErrorNumbers) {
  WithContext();
  for (int code = 1; code <= 88; ++code) {
    SCOPED_TRACE(code);
    ResetShownMessages();
    ErrorInfo info = MakeRecord(static_cast<int16_t>(code), {.name = kFile});
    ReportError(&info);
    ASSERT_EQ(GetShownMessageCount(), 1);
    std::string expected = "DOS error. (" + std::to_string(code) + ")";
    if (code == 4) expected = "Too many files open.  Close some files and try again.";
    if (code == 32) expected = "Someone is using C:\\DATA\\PARTS.DBF.";
    if (code == 51 || code == 53)
      expected = "Could not open C:\\DATA\\PARTS.DBF because its server is not responding.";
    EXPECT_EQ(GetShownMessageText(0), expected);
  }
  // A caller's message wins over the number's own.
  ResetShownMessages();
  ErrorInfo info = MakeRecord(4, {.messageId = IDS_ERR_DOCUMENT_NO_VIEW_NAME});
  ReportError(&info);
  EXPECT_STREQ(GetShownMessageText(0), "Enter a name for this view.");
}

// However little or much the caller knows, a code of the table shows one message, with text, and every
// message it can choose is in the string table.
TEST_F(ReportErrorTest, EveryCodeShowsATextWhateverIsKnown) {
  const Given contexts[] = {
      {},
      {.name = kFile,
       .secondName = "DATE",
       .thirdName = "DBF",
       .fieldId = kTextField,
       .tableId = kNamedTable,
       .databaseType = kDbase4,
       .detailWord = 145,
       .number = 1,
       .detailNumber = 0x1007,
       .fourthText = "LaserWriter",
       .fifthText = "LPT1:"},
  };
  // The pass without lookups comes first, because WithContext is undone only in TearDown; in the
  // other order both passes would run with lookups.
  for (bool lookups : {false, true}) {
    if (lookups) WithContext();
    for (const Given& given : contexts) {
      for (int code : AllTableCodes()) {
        // The empty context has a null name; googletest's Message prints a null pointer as (null),
        // so it can be streamed here.
        SCOPED_TRACE(testing::Message() << code << (lookups ? " with lookups" : "") << " " << given.name);
        ResetShownMessages();
        ResetMemoryMessageCount();
        ErrorInfo info = MakeRecord(static_cast<int16_t>(code), given);
        ReportError(&info);
        // Out of memory uses the prepared box and its own counter, so the checks on the list of
        // shown messages below do not apply.
        if (code == -1000) {
          EXPECT_EQ(GetMemoryMessageCount(), 1);
          continue;
        }
        ASSERT_EQ(GetShownMessageCount(), 1);
        std::string text = GetShownMessageText(0);
        EXPECT_FALSE(text.empty());
        // The three searches look for the traces of a bad text: a string id that is not in the
        // table, a placeholder left unfilled, and the two blanks before a full stop that a dropped
        // argument could leave. None of the given values contains a percent sign, so one in the
        // text would come from the message itself.
        EXPECT_EQ(text.find("couldn't load string"), std::string::npos) << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        EXPECT_EQ(text.find("  ."), std::string::npos) << text;
      }
    }
  }
}

struct SharingCase {
  const char* name;
  WORD tableId;
  const char* shareDatabases;  // "idBaseShareDatabases", null: not set
  const char* netPath;         // "sParadoxNetFilePath"
  UINT id;
};

// "Couldn't open" of a table in use: open exclusively by another, or wanted exclusively ourselves.
TEST_F(ReportErrorTest, SharingRuleForATableInUse) {
  WithContext();
  // The lookups turn tableId into access number and flag, and these decide which setting counts.
  // For access 1 it is idBaseShareDatabases: not set counts as on, and 0 makes the exclusive wish
  // our own. For access 2 that setting is 1 throughout and the network path decides, an empty one
  // giving the same result as sharing off; the flag of kSharedTable has the same effect as a path.
  // Table 0 has no facts, and the 0 in the settings changes nothing.
  const SharingCase cases[] = {
      {"no descriptor", 0, "0", "", IDS_ERR_OPEN_EXCLUSIVE},
      {"dBASE, sharing on", kNamedTable, nullptr, "", IDS_ERR_OPEN_EXCLUSIVE},
      {"dBASE, sharing off", kNamedTable, "0", "", IDS_ERR_OPEN_EXCLUSIVE_IN_USE},
      {"Paradox without a network path", kUnnamedTable, "1", "", IDS_ERR_OPEN_EXCLUSIVE_IN_USE},
      {"Paradox with a network path", kUnnamedTable, "1", "N:\\PDOXNET", IDS_ERR_OPEN_EXCLUSIVE},
      {"Paradox with an access flag", kSharedTable, "1", "", IDS_ERR_OPEN_EXCLUSIVE},
  };
  for (const SharingCase& c : cases) {
    SCOPED_TRACE(c.name);
    char path[260];
    char* home = getenv("VELQUIST_HOME");
    ASSERT_NE(home, nullptr);
    std::snprintf(path, sizeof path, "%s/VELQUIST.INI", home);
    // Opening with w empties the file, so no setting of the row before remains; a null
    // shareDatabases is tested by leaving its line out. ReportError has to see the new contents
    // each time, so it cannot go by settings kept from an earlier row.
    FILE* ini = std::fopen(path, "w");
    ASSERT_NE(ini, nullptr);
    std::fprintf(ini, "[Velquist]\n");
    if (c.shareDatabases != nullptr) std::fprintf(ini, "idBaseShareDatabases=%s\n", c.shareDatabases);
    std::fprintf(ini, "sParadoxNetFilePath=%s\n", c.netPath);
    // Closing comes before the report, as the lines may still sit in the stream's buffer until
    // then.
    std::fclose(ini);
    ErrorInfo info =
        MakeRecord(-5000, {.messageId = IDS_ERR_COULDNT_OPEN_DB, .name = kFile, .tableId = c.tableId});
    ReportError(&info);
    EXPECT_EQ(info.messageId, c.id);
  }
}

TEST_F(ReportErrorTest, MessagesThatOnlyBeepAtFirst) {
  for (int call = 1; call <= 3; ++call) {
    ErrorInfo info{};
    info.messageId = IDS_ERR_NUMBER_RANGE;
    info.code = static_cast<int16_t>(IDS_ERR_NUMBER_RANGE);
    info.limit = 31;
    // The first two reports return 0 and show nothing, and the third opens the message. SetUp
    // resets the beep count, so the loop begins at the first report; the shown messages are not
    // reset between calls, hence 0, 0 and then 1.
    EXPECT_EQ(ReportError(&info), call < 3 ? 0 : kAnswerOk);
    ASSERT_EQ(GetShownMessageCount(), call < 3 ? 0 : 1);
  }
  EXPECT_STREQ(GetShownMessageText(0), "Enter a number from 1 to 31.");
}

int g_hourglass = 0;
// The count as the dialog found it, or -1 if the dialog did not run, a value that no row expects
// from a dialog. The lambdas below capture nothing, so both numbers are globals.
int g_hourglassSeen = -1;

TEST_F(ReportErrorTest, TheHourglassIsOffWhileTheMessageIsUpAndBackOnEveryPath) {
  // The setter returns the count it replaces, which is how the reporter can learn what to restore.
  // In the shown case 3 gives way to 0 for the dialog, and afterwards 3 is set again.
  SetHourglassCountSetter([](int count) {
    int previous = g_hourglass;
    g_hourglass = count;
    return previous;
  });
  SetMessageDialogRunner([](UINT, LPCSTR, LPCSTR, UINT) {
    g_hourglassSeen = g_hourglass;
    return kAnswerOk;
  });
  struct Case {
    const char* name;
    int16_t code;
    uint16_t messageId;
    int result;
    bool shown;
  };
  const Case cases[] = {
      {"shown", -1234, 0, kAnswerOk, true},
      {"silent", -900, 0, 1, false},
      {"only beeping", static_cast<int16_t>(IDS_ERR_NUMBER_RANGE), IDS_ERR_NUMBER_RANGE, 0, false},
      {"already reported", kCancelled, 0, kCancelled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_hourglass = 3;
    g_hourglassSeen = -1;
    ErrorInfo info{};
    info.code = c.code;
    info.messageId = c.messageId;
    info.detailNumber = c.code == -900 ? 0x1008 : 0;
    EXPECT_EQ(ReportError(&info), c.result);
    EXPECT_EQ(g_hourglassSeen, c.shown ? 0 : -1);
    EXPECT_EQ(g_hourglass, 3);
  }
  SetMessageDialogRunner(nullptr);
  // TearDown does not remove this setter, so without this line it would stay in place for later
  // tests.
  SetHourglassCountSetter(nullptr);
}

TEST(FormatMessageArgs, MissingOrMismatchedArgumentsShowNothing) {
  const MessageArg args[] = {{true, 0, "Parts"}, {false, -5, nullptr}};
  const struct {
    const char* format;
    int count;
    const char* expected;
  } cases[] = {
      {"%s has %d", 2, "Parts has -5"}, {"%s has %d and %s", 2, "Parts has -5 and "},
      {"%s, %s", 1, "Parts, "},         {"%d%%", 0, "%"},
      {"%d and %s", 2, " and "},        {"%-6s|%4d|", 2, "Parts |  -5|"},
      {"0x%x %lu", 2, "0x 4294967291"}, {"trailing %", 0, "trailing "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    char out[64];
    // Each conversion uses up one argument, whether or not it fits. So in "%d and %s" both fail,
    // the first on Parts and the second on -5, and only the word between them remains with its
    // blanks. Past the count a conversion shows nothing. With %lu, -5 is taken as 32 bits:
    // 4294967296 - 5 = 4294967291.
    FormatMessageArgs(c.format, args, c.count, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
  }
  const MessageArg number[] = {{false, -5, nullptr}};
  char out[64];
  // Plain %x keeps 16 bits, so -5 becomes 65536 - 5 = 65531, or fffb. The %d finds no second
  // argument, and the blank before it stays.
  FormatMessageArgs("%x %d", number, 1, out, sizeof out);
  EXPECT_STREQ(out, "fffb ");
  char small[6];
  // Six bytes take five characters and the zero byte, so the text is cut right after Parts.
  FormatMessageArgs("%s is long", args, 1, small, sizeof small);
  EXPECT_STREQ(small, "Parts");
}

TEST(FormatMessageArgs, AnUnknownDetailIsLeftOutWithItsQuotes) {
  // A text argument with a null pointer is an unknown detail, which is treated otherwise than an
  // absent or mismatched one: its quotes and one neighbouring blank go too. In the test above,
  // "%s, %s" with one argument keeps its comma and blank.
  const MessageArg unknown[] = {{true, 0, nullptr}, {true, 0, nullptr}, {false, 7, nullptr}};
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"Someone is using %s.", "Someone is using."},
      {"in database \"%s\".  You may", "in database.  You may"},
      {"Couldn't find database \"%s.\"", "Couldn't find database."},
      {"The Memo field %s is too large.", "The Memo field is too large."},
      {"\"%s\" includes characters", "includes characters"},
      {"A %s Text field", "A Text field"},
      {"from \"%s\" to \"%s\"", "from to"},
      {"%s", ""},
      {"a file.\n%s files may", "a file.\nfiles may"},
      {"%s %s (%d)", "(7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    char out[64];
    // At the start of a text or line the blank after the detail goes, elsewhere the one before it.
    // Where the full stop stands inside the quotes, it stays and closes the sentence. Unknown
    // details still use up their arguments, so the last format reaches the 7 and gives (7).
    FormatMessageArgs(c.format, unknown, 3, out, sizeof out);
    EXPECT_STREQ(out, c.expected);
  }
}

}  // namespace
