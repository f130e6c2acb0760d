// uir_table.h - the UI object table: 505 objects (handles 0..504), each a
// kind, a constant record and a variable record.
//
// The whole user interface is this table. A row names its kind; the
// constant record (pRes) holds the object's geometry, texts, child list and
// the callbacks of the screen modules; the variable record (pVar) is what
// the kind handler uses while the object is open. Variable records lie in
// one static UI heap, and objects that are never open together share one,
// so a kind handler keeps nothing in its variable record across a close.
//
// Text getters receive the buffer and its capacity and return the length
// they wanted (terminator not counted); a kind handler asserts that it fits
// before it uses the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ism.h"
#include "lib_time.h"
#include "uir.h"

// ---------------------------------------------------------------------------
// Kinds

enum UIR_OBJECT_TYPE : std::uint8_t {
  UIR_NO_TYPE = 0,  // UIR_NULL_OBJECT and the empty handles
  UIR_ROOT = 1,
  UIR_CONTAINER = 2,
  UIR_SWITCH = 3,
  UIR_BUTTON_BAR = 4,
  UIR_BUTTON = 5,
  UIR_ENTRY_BOX = 6,
  UIR_MENU = 7,
  UIR_MENU_ITEM = 8,
  UIR_MSG_BOX = 9,
  UIR_PARA_BOX = 10,
  UIR_SHORT_MSG = 11,
  UIR_EDIT_BOX = 12,
  UIR_DIALOG_BOX = 13,
  UIR_LIST_BOX = 14,
  UIR_DATASET_BROWSER = 15,
  UIR_PIN_CODE_BOX = 16,
  UIR_DATE_BOX = 17,
  UIR_TIME_BOX = 18,
  UIR_INFO_BOX = 19,
  UIR_TEXT_BOX = 20,
  UIR_TABLE = 21,
};
inline constexpr std::uint8_t UIR_NR_OF_TYPES = 22;

inline constexpr UIR_HANDLE UIR_NR_OF_OBJECTS = 505;
inline constexpr UIR_HANDLE UIR_ROOT_OBJECT = 1;

struct UIR_OBJECT {
  std::uint8_t ObjectType;
  const void* pRes;  // the kind's constant record; never written
  void* pVar;        // the kind's variable record (shared, see above)
};

// ---------------------------------------------------------------------------
// Handles that code names

// Containers.
inline constexpr UIR_HANDLE UIR_CONTAINER_SOFT_KEYS = 2;   // bars, short messages, entry objects
inline constexpr UIR_HANDLE UIR_CONTAINER_READOUTS = 3;
inline constexpr UIR_HANDLE UIR_CONTAINER_CENTER_LINE = 5;  // frequency line: centre and span
inline constexpr UIR_HANDLE UIR_CONTAINER_START_STOP_LINE = 6;
inline constexpr UIR_HANDLE UIR_CONTAINER_NORMAL = 7;  // normal operation
inline constexpr UIR_HANDLE UIR_CONTAINER_POWER_SENSOR = 8;
inline constexpr UIR_HANDLE UIR_CONTAINER_MARKER2 = 9;
inline constexpr UIR_HANDLE UIR_CONTAINER_MARKER1 = 10;
inline constexpr UIR_HANDLE UIR_CONTAINER_MARKER1_COUNT = 11;
inline constexpr UIR_HANDLE UIR_CONTAINER_PIN = 12;  // the PIN pages
inline constexpr UIR_HANDLE UIR_CONTAINER_READOUT_GROUP = 13;
inline constexpr UIR_HANDLE UIR_CONTAINER_DTF_READOUT_GROUP = 14;
inline constexpr UIR_HANDLE UIR_CONTAINER_DTF_MARKER1 = 15;
inline constexpr UIR_HANDLE UIR_CONTAINER_DTF_MARKER2 = 16;
inline constexpr UIR_HANDLE UIR_CONTAINER_MARKER1_OFF = 4;

// Switches.
inline constexpr UIR_HANDLE UIR_SWITCH_MESSAGE_BOX = 17;
inline constexpr UIR_HANDLE UIR_SWITCH_BUTTON_BAR = 18;
inline constexpr UIR_HANDLE UIR_SWITCH_ENTRY_OBJECT = 19;
inline constexpr UIR_HANDLE UIR_SWITCH_MARKER1 = 20;
inline constexpr UIR_HANDLE UIR_SWITCH_MARKER2 = 21;
inline constexpr UIR_HANDLE UIR_SWITCH_SHORT_MESSAGE = 22;
inline constexpr UIR_HANDLE UIR_SWITCH_FREQ_LINE = 23;
inline constexpr UIR_HANDLE UIR_SWITCH_MAIN = 24;
inline constexpr UIR_HANDLE UIR_SWITCH_PAGE = 25;
inline constexpr UIR_HANDLE UIR_SWITCH_STATUS_PAGE = 26;
inline constexpr UIR_HANDLE UIR_SWITCH_READOUTS = 27;
inline constexpr UIR_HANDLE UIR_SWITCH_TITLE = 28;
inline constexpr UIR_HANDLE UIR_SWITCH_BROWSER = 29;
inline constexpr UIR_HANDLE UIR_SWITCH_SPAN_LINE = 30;
inline constexpr UIR_HANDLE UIR_SWITCH_PIN_PAGE = 31;
inline constexpr UIR_HANDLE UIR_SWITCH_READOUT_GROUP = 32;
inline constexpr UIR_HANDLE UIR_SWITCH_RELATIVE_POWER = 33;
inline constexpr UIR_HANDLE UIR_FIRST_SWITCH = 17;
inline constexpr UIR_HANDLE UIR_NR_OF_SWITCHES = 17;

// Soft-key bars.
inline constexpr UIR_HANDLE UIR_BAR_FREQ = 34;
inline constexpr UIR_HANDLE UIR_BAR_SPAN = 35;
inline constexpr UIR_HANDLE UIR_BAR_AMPT = 36;
inline constexpr UIR_HANDLE UIR_BAR_MKR = 37;
inline constexpr UIR_HANDLE UIR_BAR_MEAS = 38;
inline constexpr UIR_HANDLE UIR_BAR_BW = 39;
inline constexpr UIR_HANDLE UIR_BAR_SWEEP = 40;
inline constexpr UIR_HANDLE UIR_BAR_TRACE = 41;
inline constexpr UIR_HANDLE UIR_BAR_SETUP = 42;
inline constexpr UIR_HANDLE UIR_BAR_SAVE = 43;
inline constexpr UIR_HANDLE UIR_BAR_STATUS = 44;
inline constexpr UIR_HANDLE UIR_BAR_RECALL = 45;
inline constexpr UIR_HANDLE UIR_BAR_TRACKING_GEN = 46;
inline constexpr UIR_HANDLE UIR_BAR_CHANNEL_POWER = 47;
inline constexpr UIR_HANDLE UIR_BAR_POWER_SENSOR = 48;
inline constexpr UIR_HANDLE UIR_BAR_TDMA_POWER = 49;
inline constexpr UIR_HANDLE UIR_BAR_RECALL_STATUS = 50;
inline constexpr UIR_HANDLE UIR_BAR_DTF = 51;
inline constexpr UIR_HANDLE UIR_BAR_DTF_LIST = 52;
inline constexpr UIR_HANDLE UIR_BAR_DATASET_LIST = 53;
inline constexpr UIR_HANDLE UIR_BAR_CABLE_LIST = 54;

// Objects the switches select.
inline constexpr UIR_HANDLE UIR_PARA_BOX_DTF_SPAN = 335;
inline constexpr UIR_HANDLE UIR_PARA_BOX_TDMA_SPAN = 368;
inline constexpr UIR_HANDLE UIR_PARA_BOX_RELATIVE_POWER = 382;
inline constexpr UIR_HANDLE UIR_PARA_BOX_SPAN = 394;
inline constexpr UIR_HANDLE UIR_PARA_BOX_CHANNEL_BW = 409;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_CHP = 476;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_TDMA = 477;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_DTF = 478;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_NONE = 479;  // also recall without dataset
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_SPA = 480;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_PS = 481;
inline constexpr UIR_HANDLE UIR_INFO_BOX_SETUP = 482;
inline constexpr UIR_HANDLE UIR_INFO_BOX_STATUS_TRG = 483;
inline constexpr UIR_HANDLE UIR_INFO_BOX_PIN = 484;
inline constexpr UIR_HANDLE UIR_INFO_BOX_DTF_LIST = 486;
inline constexpr UIR_HANDLE UIR_INFO_BOX_DATASET_LIST = 487;
inline constexpr UIR_HANDLE UIR_INFO_BOX_CABLE_LIST = 488;
inline constexpr UIR_HANDLE UIR_TEXT_BOX_TITLE = 495;
inline constexpr UIR_HANDLE UIR_DATASET_BROWSER_OBJECT = 503;
// Menu items the UI setup names.
inline constexpr UIR_HANDLE UIR_MENU_ITEM_DTF_DISTANCE = 291;
inline constexpr UIR_HANDLE UIR_MENU_ITEM_DTF_REFLECTION = 292;

// ---------------------------------------------------------------------------
// Callback forms

using UIR_GET_HANDLE_FN = UIR_HANDLE (*)();
using UIR_FLAG_FN = bool (*)();
using UIR_NOTF_REQ_FN = ISM_REPORT_SET (*)();
using UIR_ACTION_FN = void (*)();
using UIR_KEY_FN = void (*)(std::uint8_t key);
// Entry boxes' key callbacks answer the key they did not use.
using UIR_KEY_FILTER_FN = std::uint8_t (*)(std::uint8_t key);
// Writes at most capacity - 1 characters and a terminator; returns the
// length of the whole text it wanted to write.
using UIR_TEXT_FN = std::size_t (*)(char* pBuffer, std::size_t capacity);
using UIR_POS_FN = std::int16_t (*)();

// The language's text into the buffer (message boxes, short messages).
using UIR_FORMAT_TEXT_FN = std::size_t (*)(char* pBuffer, std::size_t capacity,
                                           const char* pText, std::uint8_t language);

// ---------------------------------------------------------------------------
// Constant records (every record but the root's begins with hParent)

struct UIR_ROOT_RES {
  const UIR_HANDLE* phChild;
  std::uint8_t NrOfChilds;
};

struct UIR_CONTAINER_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;
  std::uint8_t NrOfChilds;
};

struct UIR_SWITCH_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;  // UIR_NULL_OBJECT first
  std::uint8_t NrOfChilds;
  UIR_GET_HANDLE_FN psfGetSelectedObject;  // required
  UIR_FLAG_FN psfIsReopenRequired;         // optional: false
  UIR_NOTF_REQ_FN psfGetNotfReq;           // optional: no reports
};

struct UIR_BUTTON_BAR_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;
  std::uint8_t NrOfChilds;
  std::uint8_t Layer;
  std::uint8_t Priority;
  UIR_GET_HANDLE_FN psfGetDefaultButton;  // required
  UIR_ACTION_FN psfOpen;                  // optional
  UIR_ACTION_FN psfClose;                 // optional
};

// Button types.
inline constexpr std::uint8_t UIR_BUTTON_OPENS = 0;
inline constexpr std::uint8_t UIR_BUTTON_ACTS = 1;
inline constexpr std::uint8_t UIR_BUTTON_ACTS_SHOWN = 2;

struct UIR_BUTTON_RES {
  UIR_HANDLE hParent;
  const char* Label1;  // upper line ("" when a getter fills it)
  const char* Label2;  // lower line
  std::uint8_t SoftKey;     // KEY_F1..KEY_F5
  std::uint8_t ButtonType;  // UIR_BUTTON_OPENS ...
  UIR_HANDLE hEntryObject;  // opened by a type-0 button
  UIR_FLAG_FN psfIsEnabled;  // optional: true
  UIR_FLAG_FN psfIsActive;   // optional: false
  UIR_TEXT_FN psfGetLabel1;  // optional: Label1
  UIR_TEXT_FN psfGetLabel2;  // optional: Label2
  UIR_NOTF_REQ_FN psfGetNotfReq;
  UIR_ACTION_FN psfPress;
  UIR_KEY_FN psfHandleKey;
};

struct UIR_ENTRY_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Label;
  UIR_POS_FN psfGetPosY;                   // required
  UIR_KEY_FILTER_FN psfRotary_HandleKey;   // required
  UIR_KEY_FILTER_FN psfNumeric_HandleKey;  // required
  UIR_TEXT_FN psfGetValueText;             // optional: empty
  UIR_NOTF_REQ_FN psfGetNotfReq;
  UIR_TEXT_FN psfGetLabel;  // optional: Label
  UIR_ACTION_FN psfOpen;
  UIR_ACTION_FN psfClose;
};

struct UIR_MENU_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;  // the items, row 0 first
  std::uint8_t NrOfChilds;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Title;  // "" without title
  UIR_HANDLE hDefaultItem;
  UIR_NOTF_REQ_FN psfGetNotfReq;
};

struct UIR_MENU_ITEM_RES {
  UIR_HANDLE hParent;
  const char* Text;
  UIR_HANDLE hEntryObject;
  std::uint8_t Row;  // index in the menu's child list
  std::uint8_t IsSeperator;
  UIR_FLAG_FN psfIsEnabled;  // required unless a separator
  UIR_FLAG_FN psfIsActive;   // required unless a separator
  UIR_ACTION_FN psfSelect;
  UIR_NOTF_REQ_FN psfGetNotfReq;
  UIR_FLAG_FN psfIsVisible;  // optional: true
};

inline constexpr std::size_t UIR_NR_OF_LANGUAGE_SLOTS = 9;  // ISC_LANGUAGE 0..8

struct UIR_MSG_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* const* Title;  // UIR_NR_OF_LANGUAGE_SLOTS texts
  const char* const* Text;   // UIR_NR_OF_LANGUAGE_SLOTS texts
  const char* LeftLabel;     // "" for a box without answers
  const char* RightLabel;
  UIR_KEY_FN psfHandleKey;
  ISM_REPORT (*psfGetActionReadyReport)();  // required with psfActionReady
  void (*psfActionReady)(void* pVar);
  UIR_FORMAT_TEXT_FN psfFormatText;
};

// Parameter-box flags.
inline constexpr std::uint8_t UIR_PARA_SHOW_LABEL = 1;
inline constexpr std::uint8_t UIR_PARA_FILL_VALUE = 2;

struct UIR_PARA_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Label;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t Height;
  std::int16_t Width;
  UIR_TEXT_FN psfGetValue;  // optional: no value field
  UIR_NOTF_REQ_FN psfGetNotfReq;
  std::int16_t (*psfGetPosX)(const UIR_PARA_BOX_RES* pRes);
  std::int16_t (*psfGetPosY)(const UIR_PARA_BOX_RES* pRes);
  std::uint8_t Flags;
  std::uint8_t TextColor;
  std::uint8_t BackColor;
};

struct UIR_SHORT_MSG_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* const* Text;  // UIR_NR_OF_LANGUAGE_SLOTS texts
  std::int16_t (*psfGetPosY)(const UIR_SHORT_MSG_RES* pRes);  // required
  UIR_FORMAT_TEXT_FN psfFormatText;
};

struct UIR_EDIT_BOX_VAR;
struct UIR_EDIT_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t Height;
  std::int16_t Width;
  void (*psfOpen)(UIR_EDIT_BOX_VAR* pVar, const UIR_EDIT_BOX_RES* pRes);
  void (*psfEnter)(const char* pText);
  UIR_ACTION_FN psfCancel;  // required
  UIR_TEXT_FN psfGetText;
};

struct UIR_DIALOG_BOX_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;
  std::uint8_t NrOfChilds;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Title;
  std::int16_t Height;
};

struct UIR_LIST_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* EmptyText;
  std::uint16_t (*psfGetSelectedItem)();  // optional: 0
  std::uint16_t (*psfGetNrOfItems)();     // required
  UIR_NOTF_REQ_FN psfGetNotfReq;          // required
  bool (*psfIsItemLocked)(std::uint16_t item);
  const char* (*psfGetItemName)(std::uint16_t item);  // required at paint
  LIB_TIME (*psfGetItemTime)(std::uint16_t item);     // required at paint
};

struct UIR_DATASET_BROWSER_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t Height;
  std::int16_t Width;
};

struct UIR_PIN_CODE_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Label;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t Height;
  std::int16_t Width;
  void (*psfCodeEntered)(const char* pDigits);  // required
  std::uint16_t LenMax;
  std::uint8_t Masked;
  std::uint8_t AutoComplete;
  std::uint8_t SoftKeys;
};

struct UIR_DATE_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Label;
  std::uint16_t (*psfChangeYear)(std::uint8_t key, std::uint16_t year);
  std::uint8_t (*psfChangeMonth)(std::uint8_t key, std::uint8_t month);
  std::uint8_t (*psfChangeDay)(std::uint8_t key, std::uint8_t day);
  void (*psfSetDate)(std::uint16_t year, std::uint8_t month, std::uint8_t day);  // required
  std::uint16_t (*psfGetYear)();  // required
  std::uint8_t (*psfGetMonth)();  // required
  std::uint8_t (*psfGetDay)();    // required
};

struct UIR_TIME_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Label;
  std::uint8_t (*psfChangeHour)(std::uint8_t key, std::uint8_t hour);
  std::uint8_t (*psfChangeMinute)(std::uint8_t key, std::uint8_t minute);
  void (*psfSetTime)(std::uint8_t hour, std::uint8_t minute);  // required
  std::uint8_t (*psfGetHour)();                                 // required
  std::uint8_t (*psfGetMinute)();                               // required
};

struct UIR_INFO_BOX_RES {
  UIR_HANDLE hParent;
  const UIR_HANDLE* phChild;
  std::uint8_t NrOfChilds;
  std::uint8_t Layer;
  std::uint8_t Priority;
  const char* Title;
  std::uint8_t ShowTitleLine;
};

struct UIR_TEXT_BOX_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  std::int16_t PosX;  // left edge (alignment 0) or right edge (1)
  std::int16_t PosY;
  std::int16_t Height;
  std::uint8_t Framed;
  std::uint8_t TextColor;
  std::uint8_t BackColor;
  std::uint32_t Alignment;
  UIR_TEXT_FN psfGetText;  // required
  UIR_TEXT_FN psfGetSign;
  std::int16_t (*psfGetPosY)(const UIR_TEXT_BOX_RES* pRes);
  UIR_NOTF_REQ_FN psfGetNotfReq;
};

struct UIR_TABLE_RES {
  UIR_HANDLE hParent;
  std::uint8_t Layer;
  std::uint8_t Priority;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t NrOfColumns;
  std::int16_t NrOfRows;
  UIR_NOTF_REQ_FN psfGetNotfReq;
  std::int16_t (*psfGetRowHeight)(std::int16_t row);                          // required
  std::int16_t (*psfGetColumnWidth)(std::int16_t column);                     // required
  std::uint8_t (*psfGetHJustification)(std::int16_t row, std::int16_t column);  // required
  std::uint8_t (*psfGetVJustification)(std::int16_t row, std::int16_t column);  // required
  std::size_t (*psfGetCellText)(char* pBuffer, std::size_t capacity, std::int16_t row,
                                std::int16_t column);  // required
};

// ---------------------------------------------------------------------------
// Variable records

inline constexpr std::size_t UIR_BUTTON_LABEL_LENGT_MAX = 10;
inline constexpr std::size_t UIR_EB_TEXT_LENGT_MAX = 15;
inline constexpr std::size_t UIR_MB_TEXT_LENGT_MAX = 400;
inline constexpr std::size_t UIR_SM_TEXT_LENGT_MAX = 50;
inline constexpr std::size_t UIR_LIST_BOX_ROWS = 15;
// Room for the name of a list box's item (a dataset's, a cable's).
inline constexpr std::size_t UIR_LIST_BOX_NAME_SIZE = 24;

struct UIR_SWITCH_VAR {
  UIR_HANDLE hChild;
  ISM_REPORT_SET NotfReq;
};
struct UIR_BUTTON_BAR_VAR {
  std::uint16_t hWindow;
  ISM_REPORT_SET NotfReq;
};
struct UIR_BUTTON_VAR {
  char Label1[UIR_BUTTON_LABEL_LENGT_MAX];
  char Label2[UIR_BUTTON_LABEL_LENGT_MAX];
  ISM_REPORT_SET NotfReq;
  ISM_REPORT Report;
  ISM_TIMER_HANDLE hTimer;
};
struct UIR_ENTRY_BOX_VAR {
  char pText[UIR_EB_TEXT_LENGT_MAX];
  std::uint16_t hLabelWindow;
  std::uint16_t hValueWindow;
  std::int16_t PosY;
  std::int16_t LabelX;
  std::int16_t LabelWidth;
  std::int16_t ValueX;
  std::int16_t ValueWidth;
  ISM_REPORT Report;
  ISM_TIMER_HANDLE hTimer;
  ISM_REPORT_SET NotfReq;
};
struct UIR_MENU_VAR {
  std::uint16_t hWindow;
  std::int16_t WndPosX;
  std::int16_t WndPosY;
  std::int16_t WndHeight;
  std::int16_t WndWidth;
  std::int16_t KeyX1;
  std::int16_t KeyX2;
  ISM_REPORT_SET NotfReq;
  ISM_REPORT_SET ItemsNotfReq;
};
struct UIR_MENU_ITEM_VAR {
  ISM_REPORT_SET NotfReq;
  std::int16_t PosY1;
  std::int16_t PosY2;
};
struct UIR_MSG_BOX_VAR {
  char pText[UIR_MB_TEXT_LENGT_MAX];
  ISM_REPORT ActionReadyReport;
  ISM_REPORT TimerReport;
  std::uint8_t ActionReadyNotified;
  std::uint8_t TimerNotified;
  ISM_TIMER_HANDLE hTimer;
  std::int16_t WndHeight;
  std::int16_t TitleX;
  std::int16_t TitleWidth;
  std::int16_t TitleY1;
  std::int16_t TitleY2;
  std::int16_t TextBase;
  std::int16_t TextTop;
  std::int16_t TextY;
  std::uint16_t hWindow;
};
struct UIR_PARA_BOX_VAR {
  std::uint16_t hLabelWindow;
  std::uint16_t hValueWindow;
  std::int16_t LabelX;
  std::int16_t LabelY;
  std::int16_t LabelWidth;
  std::int16_t LabelHeight;
  std::int16_t ValueX;
  std::int16_t ValueY;
  std::int16_t ValueWidth;
  std::int16_t ValueHeight;
  ISM_REPORT_SET NotfReq;
};
struct UIR_SHORT_MSG_VAR {
  char pText[UIR_SM_TEXT_LENGT_MAX];
  std::uint16_t hWindow;
  std::int16_t PosY;
  std::int16_t Height;
};
struct UIR_EDIT_BOX_VAR {
  std::uint16_t hWindow;
};
struct UIR_DIALOG_BOX_VAR {
  std::uint16_t hWindow;
  std::int16_t PosY;
  std::int16_t KeyX1;
  std::int16_t KeyX2;
  std::int16_t TitleWidth;
};
struct UIR_LIST_BOX_VAR {
  std::uint16_t hRowWindow[UIR_LIST_BOX_ROWS];
  std::uint16_t hScrollWindow;
  std::uint16_t NrOfItems;
  std::uint16_t FirstItem;
  std::uint16_t SelectedItem;
  std::uint16_t PrevSelectedItem;
  ISM_REPORT_SET NotfReq;
  // The name of the selected item as last shown: the selection follows it
  // when the list changes under it.
  char SelectedName[UIR_LIST_BOX_NAME_SIZE];
};
struct UIR_DATASET_BROWSER_VAR {
  std::uint16_t hWindow;
  std::uint16_t NrOfItems;
  std::uint16_t SelectedItem;  // 0xFFFF: none
  ISM_REPORT_SET NotfReq;
};
struct UIR_PIN_CODE_BOX_VAR {
  std::uint16_t hWindow;
};
struct UIR_BOX_RECT {
  std::int16_t x;
  std::int16_t y;
  std::int16_t width;
  std::int16_t height;
};
struct UIR_TIME_BOX_VAR {
  std::uint8_t Hour;
  std::uint8_t Minute;
  std::uint16_t hLabelWindow;
  std::uint16_t hValueWindow;
  UIR_BOX_RECT LabelRect;
  UIR_BOX_RECT ValueRect;
  ISM_REPORT Report;
  ISM_TIMER_HANDLE hTimer;
  ISM_REPORT_SET NotfReq;
};
struct UIR_DATE_BOX_VAR {
  std::uint16_t Year;
  std::uint8_t Month;
  std::uint8_t Day;
  std::uint16_t hLabelWindow;
  std::uint16_t hValueWindow;
  UIR_BOX_RECT LabelRect;
  UIR_BOX_RECT ValueRect;
  ISM_REPORT Report;
  ISM_TIMER_HANDLE hTimer;
  ISM_REPORT_SET NotfReq;
};
struct UIR_INFO_BOX_VAR {
  std::uint16_t hDateWindow;
  std::uint16_t hTitleWindow;
  std::uint16_t hTimeWindow;
  std::uint16_t hRuleWindow;
  ISM_REPORT Report;
  ISM_TIMER_HANDLE hTimer;
};
struct UIR_TEXT_BOX_VAR {
  std::uint16_t hWindow;
  std::int16_t PosX;
  std::int16_t PosY;
  std::int16_t Width;
  ISM_REPORT_SET NotfReq;
};
struct UIR_TABLE_VAR {
  std::uint16_t hWindow;
  ISM_REPORT_SET NotfReq;
  std::int16_t Height;
  std::int16_t Width;
};

// ---------------------------------------------------------------------------
// The table

// The kind of hObj; asserts that the handle lies inside the table in use.
std::uint8_t UIR_GetObjectType(UIR_HANDLE hObj);
// The row of hObj (asserted inside the table).
const UIR_OBJECT& UIR_GetObject(UIR_HANDLE hObj);
// The table in use: the firmware's own, or a test's fixture.
std::span<const UIR_OBJECT> UIR_GetObjectTable();
// The firmware's own table (UIR_NR_OF_OBJECTS rows), built by UIR_Init.
std::span<const UIR_OBJECT> UIR_ObjectTable();

// The start-up self-check of a table: stops with an assertion naming the
// row and the rule that a row breaks.
void UIR_CheckObjectTable(std::span<const UIR_OBJECT> table);

// The constant record of hObj as its kind's record type (the kind is
// asserted by the kind handlers before they call it).
template <typename Res>
const Res* UIR_GetRes(UIR_HANDLE hObj) {
  return static_cast<const Res*>(UIR_GetObject(hObj).pRes);
}
template <typename Var>
Var* UIR_GetVar(UIR_HANDLE hObj) {
  return static_cast<Var*>(UIR_GetObject(hObj).pVar);
}
