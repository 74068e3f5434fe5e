// Command ids of the menus, the accelerator table, the icon bars, the context menus and the status
// bar, shared by the scripts and the code. A command's hint is the string with the command's own id
// (winmgr/menus/menuhints.rc); its help id is the id too unless it belongs to a numbered range below.
// Plain #defines: the resource scripts read this header.
#pragma once

// Menu kinds: the low word of a pop-up's id says what the frame fills it with.
#define IDM_ATTACH_MACRO_POPUP 850  // the macros that can be attached to the selection
#define IDM_KIND_MACRO_LIST 851
#define IDM_KIND_VIEW_LIST 852
#define IDM_FIRST_OBJECT_POPUP 853  // 853 to 856: pop-ups the selected objects fill
#define IDM_LAST_OBJECT_POPUP 856
#define IDM_KIND_WINDOW 857
#define IDM_KIND_STANDARD 858
#define IDM_KIND_FILES 859  // followed by the recent-file list
#define IDM_KIND_CONTEXT 867
#define IDM_SEPARATOR 940

// File.
#define IDM_PRINT_PAGE 941
#define IDM_CLOSE_DISCONNECT 942
#define IDM_NEW 1001
#define IDM_OPEN 1002
#define IDM_SAVE 1003
#define IDM_SAVE_AS 1004
#define IDM_DELETE_FILE 1005
#define IDM_JOIN 1008
#define IDM_FIELD_DEFINITION 1009
#define IDM_DESIGN_SPARE 1010  // no menu entry; greyed as the design-editing commands are
#define IDM_PRINT 1011
#define IDM_PRINT_SETUP 1012
#define IDM_EXIT 1013
#define IDM_CLOSE 1014
#define IDM_FILE_INFO 1015
#define IDM_PRINT_NO_DIALOG 1017  // printing a file named on the command line
#define IDM_VIEW_ACTIVATED 1025
#define IDM_SEND_MAIL 1030
#define IDM_FIRST_RECENT_FILE 1050
#define IDM_LAST_RECENT_FILE 1054
#define IDM_MACROS 1210

// View furniture.
#define IDM_SHOW_RULER 1330
#define IDM_SHOW_STATUS_BAR 1529
#define IDM_SHOW_VIEW_TABS 1530
#define IDM_SET_VIEW_TABS 1531  // as IDM_SHOW_VIEW_TABS, but only turns them on
#define IDM_STYLE_PROPERTIES 1540
#define IDM_NEXT_ICON_BAR 1541
#define IDM_SHOW_ICON_BARS 1542
#define IDM_SHOW_DRAWING_TOOLS 1543
#define IDM_STARTUP_DIALOG 1550
#define IDM_NEW_REPLICA 1616
#define IDM_REPLICATE 1617
#define IDM_NO_ACTION 1620
#define IDM_FIRST_OTHER_PROGRAM 1630  // the outside programs of the Tools menu
#define IDM_LAST_OTHER_PROGRAM 1637

// Window and help.
#define IDM_ARRANGE_WINDOWS 1901
#define IDM_FIRST_WINDOW_LIST 1903  // the MDI client's window list
#define IDM_LAST_WINDOW_LIST 1993
#define IDM_HELP_CONTENTS 1995
#define IDM_HELP_KEYBOARD 1996
#define IDM_HELP_USING 1997
#define IDM_ABOUT 1999
#define IDM_HELP_SEARCH 2000
#define IDM_HELP_UPGRADERS 2001
#define IDM_HELP_HOW_DO_I 2002
#define IDM_HELP_FUNCTIONS 2003
#define IDM_HELP_WORKING_TOGETHER 2004
#define IDM_HELP_SUPPORT 2005
#define IDM_TUTORIAL 2006
#define IDM_HELP_DIALOG 2007  // help asked for by the running modal dialog

// The frame passes every command from here to IDM_LAST_VIEW_COMMAND to the active view window.
#define IDM_FIRST_VIEW_COMMAND 3001

// Drawing tools of the icon bars. The _ALT tools are the same tools with their second picture.
#define IDM_COLUMNS 3405
#define IDM_COLUMNS_ALT 3406
#define IDM_TOOL_ARROW 3410
#define IDM_TOOL_TEXT 3411
#define IDM_TOOL_RECTANGLE 3412
#define IDM_TOOL_ELLIPSE 3413
#define IDM_TOOL_ROUNDED_RECTANGLE 3414
#define IDM_TOOL_LINE 3415
#define IDM_TOOL_FIELD 3416
#define IDM_TOOL_CHECK_BOX 3417
#define IDM_TOOL_MACRO_BUTTON 3418
#define IDM_TOOL_PICTURE_FIELD 3419
#define IDM_TOOL_TEXT_ALT 3420
#define IDM_TOOL_PICTURE_FIELD_ALT 3421
#define IDM_TOOL_FIELD_ALT 3422
#define IDM_TOOL_CHECK_BOX_ALT 3423
#define IDM_DRAW_CHART 3424
#define IDM_TOOL_LAST_KIND 3425  // the drawing tool of object kind 19
// A tool's second picture on the drawing bar sends its command this much higher (3441 to 3455).
#define IDM_TOOL_SECOND_PICTURE 30

// Import, export, spelling.
#define IDM_IMPORT 4006
#define IDM_EXPORT 4007
#define IDM_SPELL_CHECK 4018

// Edit.
#define IDM_UNDO 4201
#define IDM_CUT 4202
#define IDM_COPY 4203
#define IDM_PASTE 4204
#define IDM_SELECT_ALL 4205
#define IDM_COPY_TO_FILE 4206
#define IDM_PASTE_FROM_FILE 4207
#define IDM_DUPLICATE_VIEW 4208
#define IDM_DELETE_VIEW 4209
#define IDM_CLEAR 4211
#define IDM_PASTE_SPECIAL 4212
#define IDM_INSERT_OBJECT 4213
#define IDM_LINKS 4214
#define IDM_EDIT_OLE_OBJECT 4215

// The Create menu's drawing commands and the pop-ups of the context menus.
#define IDM_DRAW_LINE 4240
#define IDM_DRAW_TEXT 4241
#define IDM_DRAW_ELLIPSE 4242
#define IDM_DRAW_RECTANGLE 4243
#define IDM_DRAW_ROUNDED_RECTANGLE 4244
#define IDM_DRAW_FIELD 4245
#define IDM_DRAW_RADIO_BUTTON 4246
#define IDM_DRAW_CHECK_BOX 4247
#define IDM_DRAW_PICTURE_FIELD 4248
#define IDM_DRAW_MACRO_BUTTON 4249
#define IDM_DRAWING_POPUP 4250
#define IDM_INSERT_SYMBOL_POPUP 4251
#define IDM_INSERT_VALUE_POPUP 4252
#define IDM_SELECT_POPUP 4253
#define IDM_FIND_POPUP 4254
#define IDM_ARRANGE_POPUP 4255
#define IDM_SORT_POPUP 4256
#define IDM_SUMMARY_POPUP 4257

// Text formatting.
#define IDM_TEXT_NORMAL 4260
#define IDM_TEXT_BOLD 4261
#define IDM_TEXT_UNDERLINE 4262
#define IDM_TEXT_ITALIC 4263
#define IDM_ALIGN_LEFT 4264  // 4264 to 4267 in the order of the alignment property's values
#define IDM_ALIGN_CENTER 4265
#define IDM_ALIGN_RIGHT 4266
#define IDM_ALIGN_JUSTIFY 4267
#define IDM_SPACING_SINGLE 4268
#define IDM_SPACING_DOUBLE 4269
#define IDM_TEXT_STRIKETHROUGH 4270
#define IDM_SPACING_ONE_AND_HALF 4271

// Modes and the look of the view. An _ALT command is its partner's second button picture and does
// what its partner does.
#define IDM_DESIGN 4321
#define IDM_BROWSE 4322
#define IDM_NEXT_PAGE 4323
#define IDM_PREVIEW 4324
#define IDM_PREVIOUS_PAGE 4325
#define IDM_ZOOM_IN 4326
#define IDM_ACTUAL_SIZE 4327
#define IDM_ZOOM_OUT 4328
#define IDM_SNAP_TO_GRID 4331
#define IDM_SNAP_TO_GRID_ALT 4333
#define IDM_SHOW_GRID 4335
#define IDM_SHOW_GRID_ALT 4336
#define IDM_DESIGN_ALT 4338
#define IDM_BROWSE_ALT 4339
#define IDM_PREVIEW_ALT 4340
#define IDM_SHOW_DATA 4341
#define IDM_ADD_FIELD 4342
#define IDM_SHOW_PANEL_LABELS 4343
#define IDM_SHOW_DATA_ALT 4344
#define IDM_SHOW_PANEL_LABELS_ALT 4345
#define IDM_SHOW_SIZE 4346  // the coordinate pane shows width and height instead of left and top
#define IDM_SHOW_RULER_ALT 4347

// Records, finds and sorts.
#define IDM_SORT_ASCENDING 4398
#define IDM_SORT_DESCENDING 4399
#define IDM_FIND 4401
#define IDM_FIND_MORE 4402  // the hint and help of IDM_FIND in find mode
#define IDM_SHOW_ALL 4403
#define IDM_REFRESH 4404
#define IDM_NEW_RECORD 4405
#define IDM_DELETE_RECORD 4406
#define IDM_HIDE_RECORD 4407
#define IDM_DEFINE_SORT 4408
#define IDM_NEXT_RECORD 4409
#define IDM_PREVIOUS_RECORD 4410
#define IDM_FIRST_RECORD 4411
#define IDM_LAST_RECORD 4412
#define IDM_GO_TO 4413
#define IDM_FIND_AGAIN 4414
#define IDM_FILL_FIELD 4415
#define IDM_DUPLICATE_RECORD 4416
#define IDM_DELETE_FOUND_SET 4417
#define IDM_FIND_SPECIAL 4419
#define IDM_FIND_SPECIAL_ALT 4420
#define IDM_FIND_ALT 4423

// Summaries and sheets.
#define IDM_SUMMARY_AVERAGE 4425
#define IDM_SUMMARY_COUNT 4426
#define IDM_SUMMARY_SUM 4427
#define IDM_SUMMARY_MINIMUM 4428
#define IDM_SUMMARY_MAXIMUM 4429
#define IDM_SUMMARY_STD_DEVIATION 4430
#define IDM_SUMMARY_VARIANCE 4431
#define IDM_SUMMARY_NET_PRESENT_VALUE 4432
#define IDM_SUMMARY_LEADING 4433
#define IDM_SUMMARY_TRAILING 4434
#define IDM_CHART_CROSSTAB 4435
#define IDM_SELECT_CELLS 4439
#define IDM_SELECT_HEADER 4440
#define IDM_ADD_COLUMN 4441  // "Summarize Rows" on a crosstab
#define IDM_SUMMARIZE_COLUMNS 4442
#define IDM_EDIT_COLUMN_LABEL 4443

// Create, panels and page areas.
#define IDM_CREATE_FORM 4501
#define IDM_CREATE_REPORT 4502
#define IDM_CREATE_LABELS 4503
#define IDM_DESIGN_PROPERTIES 4504
#define IDM_SHOW_ENTRY_ORDER 4505
#define IDM_ADD_SUMMARY 4506
#define IDM_SUMMARY_PROPERTIES 4507
#define IDM_ADD_REPEATING_PANEL 4508
#define IDM_PANEL_PROPERTIES 4509
#define IDM_ADD_HEADER 4510
#define IDM_ADD_FOOTER 4511
#define IDM_SHOW_TITLE_PAGE 4512
#define IDM_CREATE_FORM_LETTER 4513
#define IDM_CREATE_WORKSHEET 4520
#define IDM_CREATE_CROSSTAB 4521
#define IDM_CREATE_CHART 4522
#define IDM_CREATE_VIEW_SPARE 4523  // no menu entry; greyed as the view-creating commands are
#define IDM_CHART_PROPERTIES 4524
#define IDM_CHART_DATA_SOURCE 4525
#define IDM_CREATE_VIEW_SPARE2 4526  // likewise
#define IDM_ADD_TITLE_PAGE 4527
#define IDM_COUNT_OBJECTS 4528   // the objects of the current design page
#define IDM_SEND_TO_OBJECT 4529  // an object message to the n-th of them

// Arranging the selection and inserting symbols and values.
#define IDM_BRING_TO_FRONT 4601
#define IDM_SEND_TO_BACK 4602
#define IDM_BRING_FORWARD 4603
#define IDM_SEND_BACKWARD 4604
#define IDM_GROUP 4605
#define IDM_UNGROUP 4606
#define IDM_ALIGN 4607
#define IDM_INSERT_PAGE_NUMBER 4608
#define IDM_INSERT_DATE 4609
#define IDM_INSERT_FIELD 4610
#define IDM_INSERT_PREVIOUS_VALUE 4613
#define IDM_INSERT_TIME 4614
#define IDM_CONTEXT_MENU_SLOT 4615  // the entry the frame replaces with the current context menu

// Numbered ranges: each range's items share the hint and help of its first id (the view list the
// one before its first item).
#define IDM_VIEW_LIST 4700
#define IDM_FIRST_VIEW_LIST 4701  // + the view's index
#define IDM_LAST_VIEW_LIST 4799
#define IDM_FIRST_FILL_COLOR 4800
#define IDM_LAST_FILL_COLOR 5055
#define IDM_FIRST_LINE_COLOR 5056
#define IDM_LAST_LINE_COLOR 5527
#define IDM_FIRST_SHADOW_COLOR 5272  // the second part of the line-colour range sets the shadow
#define IDM_FIRST_LINE_WIDTH 5528
#define IDM_LAST_LINE_WIDTH 5537

// Formatting buttons of the selected objects.
#define IDM_OBJECT_PROPERTIES 5538
#define IDM_FIRST_OBJECT_SWITCH 5539  // 5539 to 5541: properties the selected objects switch
#define IDM_LAST_OBJECT_SWITCH 5541
#define IDM_GROW 5542
#define IDM_FORMAT_SPARE 5543  // no action of its own; greyed as the object commands are
#define IDM_DISPLAY_FORMAT 5544

// Tools.
#define IDM_PREFERENCES 5545
#define IDM_ICON_BAR_DIALOG 5546
#define IDM_NAMED_STYLES 5547
#define IDM_CUSTOMIZE_MENUS 5548
#define IDM_FAST_FORMAT 5549
#define IDM_END_FAST_FORMAT 5550  // also what Esc sends

// The macro lists and the object verbs.
#define IDM_FIRST_MACRO_LIST 5700  // + the macro's number
#define IDM_LAST_MACRO_LIST 5954
#define IDM_FIRST_ATTACH_MACRO 6000
#define IDM_LAST_ATTACH_MACRO 6254
#define IDM_ATTACH_MACRO_MORE 6256
#define IDM_OLE_VERBS 7000
#define IDM_LAST_OLE_VERB 7099

#define IDM_LAST_VIEW_COMMAND 7999
