// The ids of the properties that travel between the properties panel and the program, the page-set
// keys the getters answer for 0xAE00, and the width table of the line-width choices.
#pragma once

#include "user.h"

// Asked when the panel refreshes: the page-set key of what is selected (the snapshot is taken then).
inline constexpr WORD kPropPageSetKey = 0xAE00;
// "Settings for:": the selection kind, its list the selection and the view.
inline constexpr WORD kPropSettingsFor = 0xAE03;
// The page set of the page saying the selection has no panel.
inline constexpr LONG kPageSetNoPanel = 10;
// The host dialogs' value slots and extra slots, by slot number.
inline constexpr WORD kPropFirstSlot = 2000;
inline constexpr WORD kPropLastSlot = 2010;
inline constexpr WORD kPropFirstExtraSlot = 2100;
inline constexpr WORD kPropLastExtraSlot = 2105;

// The page-set keys of the object kinds and of the text being edited or drawn.
inline constexpr LONG kPageSetChart = 10;
inline constexpr LONG kPageSetText = 11;
inline constexpr LONG kPageSetBrowseDrawing = 12;
inline constexpr LONG kPageSetTextEditing = 15;
inline constexpr LONG kPageSetTextEditingFormats = 16;
inline constexpr LONG kPageSetField = 20;
inline constexpr LONG kPageSetPictureField = 22;
inline constexpr LONG kPageSetCheckBox = 23;
inline constexpr LONG kPageSetButtonGroup = 25;
inline constexpr LONG kPageSetShape = 30;
inline constexpr LONG kPageSetMacroButton = 40;
inline constexpr LONG kPageSetIllustration = 70;
inline constexpr LONG kPageSetOle = 71;
inline constexpr LONG kPageSetLine = 72;
inline constexpr LONG kPageSetPanel = 50;
inline constexpr LONG kPageSetEmbeddedGrid = 63;
inline constexpr LONG kPageSetFormView = 100;
inline constexpr LONG kPageSetReportView = 101;
inline constexpr LONG kPageSetLabelsView = 102;
inline constexpr LONG kPageSetLetterView = 103;
inline constexpr LONG kPageSetWorksheetDesign = 104;
inline constexpr LONG kPageSetChartView = 106;

// Tables, fields and their choosers.
inline constexpr WORD kPropTable = 1;
inline constexpr WORD kPropFieldChooser = 2;  // 2 to 4 by object kind
inline constexpr WORD kPropGroupedByChooser = 5;
inline constexpr WORD kPropFieldDefinition = 6;
// The unit name of objects; "Number of lines:" of panels.
inline constexpr WORD kPropUnitName = 11;
inline constexpr WORD kPropOnNoPage = 20;
inline constexpr WORD kPropHideMargins = 21;
inline constexpr WORD kPropBordersEncloseLabel = 22;
// A check box's or radio button's value when checked (clicked) and when unchecked.
inline constexpr WORD kPropButtonValue = 25;
inline constexpr WORD kPropUncheckedValue = 26;
inline constexpr WORD kPropLabelPosition = 30;
inline constexpr WORD kPropPicturePositionChooser = 36;
// The label's font, size, style items, alignment and colour.
inline constexpr WORD kPropLabelFont = 40;
inline constexpr WORD kPropLabelSize = 41;
inline constexpr WORD kPropLabelBold = 42;
inline constexpr WORD kPropLabelItalic = 43;
inline constexpr WORD kPropLabelUnderline = 44;
inline constexpr WORD kPropLabelStrikethrough = 45;
inline constexpr WORD kPropLabelAlignment = 46;
inline constexpr WORD kPropLabelColour = 47;
// "Frame:" / "Line Style:", the reliefs of data and label.
inline constexpr WORD kPropLineStyle = 50;
inline constexpr WORD kPropTextRelief = 51;
inline constexpr WORD kPropLabelRelief = 52;
// Summary panels.
inline constexpr WORD kPropSummarize = 60;
inline constexpr WORD kPropSummaryCount = 62;
inline constexpr WORD kPropSummaryLocation = 65;
inline constexpr WORD kPropPanelAlignment = 70;
inline constexpr WORD kPropPageBreak = 71;
inline constexpr WORD kPropKeepTogether = 72;
// "Line spacing:" (0 single, 1 one and a half, 2 double) and text turned a quarter turn.
inline constexpr WORD kPropLineSpacing = 73;
inline constexpr WORD kPropTurnedText = 74;
inline constexpr WORD kPropPictureTooLarge = 80;
inline constexpr WORD kPropStretchPicture = 81;
inline constexpr WORD kPropSortPanelValues = 85;
inline constexpr WORD kPropDefineSort = 86;
inline constexpr WORD kPropDataEntryType = 90;
inline constexpr WORD kPropBaseline = 91;
inline constexpr WORD kPropLabelShown = 92;
inline constexpr WORD kPropAllowDrawing = 93;
inline constexpr WORD kPropShowInPreview = 94;
inline constexpr WORD kPropReadOnly = 95;
// "When printing, slide:" up and left.
inline constexpr WORD kPropSlideUp = 101;
inline constexpr WORD kPropSlideLeft = 102;
// "Define macro..." and the attached macros of the three events (111 to 113).
inline constexpr WORD kPropDefineMacro = 110;
inline constexpr WORD kPropFirstMacro = 111;
inline constexpr WORD kPropLastMacro = 113;
inline constexpr WORD kPropDefineList = 125;
// "Borders:" top, bottom, left, right (130 to 133).
inline constexpr WORD kPropBorderTop = 130;
inline constexpr WORD kPropBorderRight = 133;
inline constexpr WORD kPropViewNamedStyles = 140;
inline constexpr WORD kPropNamedStyle = 141;
inline constexpr WORD kPropLastNamedStyle = 142;
inline constexpr WORD kPropMenuBar = 150;
inline constexpr WORD kPropLabelOptions = 151;
// "Reduce" and "Expand" when printing.
inline constexpr WORD kPropReduce = 161;
inline constexpr WORD kPropExpand = 162;
inline constexpr WORD kPropColumnCount = 170;
inline constexpr WORD kPropAlternateFill = 171;
inline constexpr WORD kPropPrintTitle = 180;
inline constexpr WORD kPropPrintTitleText = 181;
inline constexpr WORD kPropPrintGrid = 182;
inline constexpr WORD kPropPrintDate = 183;
inline constexpr WORD kPropPrintPageNumber = 184;
inline constexpr WORD kPropSummaryFormula = 190;

// The number format page: "Format on input", the format type and its choice, the format code, the
// sample, the date parts and separators, the hour form, the time suffixes and separator, the
// predefined date codes and the captions of the page's labels (250 to 260).
inline constexpr WORD kFormatPropOnInput = 10;
inline constexpr WORD kFormatPropKind = 200;
inline constexpr WORD kFormatPropChoice = 201;
inline constexpr WORD kFormatPropFreeText = 202;
inline constexpr WORD kFormatPropSample = 203;
inline constexpr WORD kFormatPropReinitialise = 205;
inline constexpr WORD kFormatPropWeekday = 210;
inline constexpr WORD kFormatPropFirstPart = 211;  // 211-213 in the current order
inline constexpr WORD kFormatPropSeparator = 220;  // 220-222
inline constexpr WORD kFormatPropHourForm = 230;   // 0 24-hour, 1 12-hour
inline constexpr WORD kFormatPropMorning = 240;
inline constexpr WORD kFormatPropEvening = 241;
inline constexpr WORD kFormatPropTimeSeparator = 242;
inline constexpr WORD kFormatPropOtherDate = 243;
inline constexpr WORD kFormatPropFirstCaption = 250;
inline constexpr WORD kFormatPropLastCaption = 260;

// Widths and colours.
inline constexpr WORD kPropLineWidth = 768;
inline constexpr WORD kPropLineColour = 770;
inline constexpr WORD kPropFillColour = 1025;
inline constexpr WORD kPropShadowColour = 1537;
// The text's font, size, style items, alignment and colour.
inline constexpr WORD kPropFontName = 1280;
inline constexpr WORD kPropFontSize = 1281;
inline constexpr WORD kPropStyleEffect = 1283;
inline constexpr WORD kPropBold = 1284;
inline constexpr WORD kPropItalic = 1285;
inline constexpr WORD kPropUnderline = 1286;
inline constexpr WORD kPropTextAlignment = 1291;
inline constexpr WORD kPropTextColour = 1293;
inline constexpr WORD kPropStrikethrough = 1305;
// Position and size as measurement texts, "Non-printing" ("Hide view" on views) and the object's
// text ("Button text:", "Label text:", a view's name).
inline constexpr WORD kPropLeft = 0x4800;
inline constexpr WORD kPropTop = 0x4801;
inline constexpr WORD kPropWidth = 0x4802;
inline constexpr WORD kPropHeight = 0x4803;
inline constexpr WORD kPropNonPrinting = 0x4804;
inline constexpr WORD kPropObjectText = 0x4900;

// The line widths the width index chooses, in view units: hairline, then 1/2, 1, 2, 3, 6 and 12
// points; the last three of the table's entries repeat 12 points and are not offered.
inline constexpr int kLineWidthEntries = 10;
inline constexpr int kLineWidthCount = 7;
inline constexpr LONG kLineWidths[kLineWidthEntries] = {76, 160, 320, 640, 960, 1920, 3840, 3840, 3840, 3840};
