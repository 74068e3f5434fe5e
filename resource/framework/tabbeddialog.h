// RTabbedDialog: the step-by-step assistant on which the view assistants are built. Its content is a
// sequence of step pages shown one at a time; a tab box lists the steps, Back and Next walk them, and
// a sample frame shows the view being built. What each assistant's pages, sample and parts do is the
// assistant's own; this class gives the operations they rely on.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "classlib/ctlwnd.h"
#include "classlib/dc.h"
#include "classlib/except.h"
#include "resource/framework/dialogs.h"
#include "resource/framework/tabbed_ids.h"
#include "wintypes.h"

struct DocumentData;

inline constexpr WORD kLastStepKind = 29;
inline constexpr WORD kLayoutStepKind = 29;
inline constexpr BYTE kDocumentDisablesAssistant = 0x10;

// One part entry of the model (the list ends at an entry of kind 0) and the part object Done makes.
struct AssistantEntry {
  WORD kind = 0;
  DWORD data = 0;
  SHORT rect[4] = {0, 0, 0, 0};  // in the layout's extent units
  WORD option = 0;               // the layout entry's last word
};
// A part given no named style.
inline constexpr SHORT kNoPartStyle = -1;
// What a part answers when it shows no field of its own.
inline constexpr DWORD kNoPartField = 0xFFFFFFFF;

// Parts are copied through Assign and Clone, and the view-definition item's part array owns them.
class RAssistantPart : public CObject {
 public:
  RAssistantPart(WORD kind, const AssistantEntry& entry, WORD choice = 0)
      : m_kind(kind), m_data(entry.data), m_choice(choice), m_option(entry.option) {
    for (int i = 0; i < 4; ++i) m_rect[i] = entry.rect[i];
  }
  RAssistantPart(const RAssistantPart& source) : CObject() { CopyPartWords(source); }
  RAssistantPart& operator=(const RAssistantPart&) = delete;
  ~RAssistantPart() override = default;
  // Copies the rectangle, the reference and the option and kind words; answers this part, or null
  // when memory failed (derived parts copy more).
  virtual RAssistantPart* Assign(const RAssistantPart& source);
  // A new copy of the part's own class; null without memory.
  virtual RAssistantPart* Clone() const;
  // Puts the part on the new view (current) with the scales from the layout's extent to the view's
  // body; *result gets the object-table index of the main object placed, 0 none. The base places
  // nothing. Answers result.
  virtual WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale);
  // The field the part shows of its own (a summary's group field), kNoPartField for none.
  virtual DWORD GetPrimaryFieldId() const { return kNoPartField; }
  // The part's rectangle in view units: each edge times its axis's scale.
  struct ScaledRect {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
  };
  ScaledRect Scaled(LONG xScale, LONG yScale) const;

  SHORT m_rect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  WORD m_kind;
  DWORD m_data;   // the part's reference
  WORD m_choice;  // the page's extra choice word (kinds 4 to 6)
  WORD m_option = 0;
  SHORT m_style = kNoPartStyle;  // the named style the placed objects take

 private:
  void CopyPartWords(const RAssistantPart& source);
};

// A new copy of a part of its own class; null without memory (the Clone of the part classes).
template <class Part>
RAssistantPart* ClonePart(const Part& part) {
  try {
    return new Part(part);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The assistant's model of the view being built.
class RAssistantModel {
 public:
  virtual ~RAssistantModel() = default;
  // Runs before the model is deleted.
  virtual void CleanUp() {}
  // Whether the view is built without data (the sample then shows none).
  virtual bool ReportsNoData() const { return true; }
  std::vector<AssistantEntry> entries;
  std::vector<std::unique_ptr<RAssistantPart>> parts;
  WORD tableChoice = 0;
  WORD choices[2] = {0, 0};
  WORD sampleFlag = 0;
  std::string viewName;
};

// A step page: a child dialog of the assistant with its step kind and in-sequence flag.
class RStepPage : public RSubDialog {
 public:
  enum { kFieldList = 202, kTableChoice = 103 };
  // What BuildPart answers besides a part.
  enum { kBuilt = 0, kBuildSkipped = 1, kBuildFailed = -1 };
  RStepPage(WORD stepKind, UINT templateId);
  ~RStepPage() override;

  // Makes the page window inside the assistant (from its template).
  virtual BOOL CreatePage(CWnd* pParent);
  // Whether the step is complete (Done stays disabled while a step in the sequence is not).
  virtual BOOL IsStepComplete() const { return TRUE; }
  // Builds the part of the page's kind from the step's choices: kBuilt with *part set, kBuildSkipped
  // when this entry is to be left out (the walk goes on), kBuildFailed to end the exchange.
  virtual int BuildPart(RAssistantModel* model, const AssistantEntry& entry, RAssistantPart** part);
  // The layout page's own exchange: 0, or -1 when its input is invalid.
  virtual int ExchangeLayout(BOOL save);
  // The table chosen on the page (control 103's selected item data), 0 when none.
  virtual WORD ChosenTable() const;
  // The extra choice word the parts of kinds 4 to 6 keep.
  virtual WORD ChoiceWord() const { return 0; }

  WORD m_stepKind;
  WORD m_inSequence = 1;
  UINT m_templateId;
};

// The kind word of an item of the assistants' lists: a step page's part kind; 0 for none.
WORD GetItemKind(const RStepPage* page);

// The assistant's pages in step order.
class RStepPageArray {
 public:
  virtual ~RStepPageArray();
  // The nearest following (preceding) step whose in-sequence flag is set; -1 when none.
  virtual int NextIndex(int from) const;
  virtual int PreviousIndex(int from) const;
  // Takes ownership.
  void Add(RStepPage* page) { m_pages.push_back(page); }
  int GetCount() const { return static_cast<int>(m_pages.size()); }
  RStepPage* GetAt(int index) const;
  // The first page of the kind (kinds 1 and 28 match each other) from the start index on, wrapping
  // round to the first page; -1 when none (or no page at the start).
  int FindByKind(WORD kind, int start = 0) const;
  // Puts the pages in the order given (the same pages, each once).
  void Arrange(const std::vector<RStepPage*>& order) { m_pages = order; }
  void DeleteAll();

 private:
  std::vector<RStepPage*> m_pages;
};

// The sample frame: erases only when its class has a background brush.
class RSampleFrame : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class RTabbedDialog : public RSuperDialog {
 public:
  enum {
    kDone = 1,
    kNameEdit = IDC_ASSISTANT_NAME,
    kStaticText = IDC_ASSISTANT_TEXT,
    kNext = IDC_ASSISTANT_NEXT,
    kBack = IDC_ASSISTANT_BACK,
    kLayoutList = 121,
    kTabBox = IDC_ASSISTANT_TABS,
    kSampleFrame = IDC_ASSISTANT_SAMPLE,
    kFieldList = 202,
  };
  RTabbedDialog(DWORD userValue, UINT nIDTemplate, CWnd* pParentWnd, DocumentData* pDocument = nullptr);
  ~RTabbedDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The virtual operations after OnCancel, in their order.
  virtual SHORT GetLayoutChoice() const { return m_layoutChoice; }
  virtual SHORT SetLayoutChoice(SHORT value) { return m_layoutChoice = value; }
  virtual int DefaultTableForKind(WORD kind);
  virtual WORD ChoiceHook() const { return 0; }
  virtual void UpdateStepButtons();
  virtual CWnd* GetFieldList();

  // Moves to the step (any index of the page array); FALSE for an index without a page.
  BOOL ShowStep(int index);
  void GoNext();
  void GoBack();
  // The step of the kind, as a WM_COMMAND from control 200 with the kind as notification does.
  BOOL ShowStepOfKind(WORD kind);
  // The tab text of a kind at a 1-based step number.
  static CString StepText(WORD kind, int number);

  DWORD m_userValue;
  DocumentData* m_document;
  void* m_templateSet = nullptr;
  void* m_sampleSubclass = nullptr;
  RAssistantModel* m_model = nullptr;
  CListBox m_listBox;
  RSampleFrame m_sampleFrame;
  void* m_editedObject = nullptr;
  SHORT m_layoutChoice = 0;
  SHORT m_currentStep = 0;
  SHORT m_tabProgress = -1;
  RStepPageArray m_pages;
  CFont* m_font = nullptr;

 protected:
  // Data exchange out of the pages, then EndDialog(IDOK); a failed exchange keeps the dialog.
  void OnOK() override;
  // The document's flags byte; bit 4 disables the dialog while Done runs.
  virtual BYTE DocumentFlags() const { return 0; }
  // The sample: its highlighting after a step change and its painting (the assistant's own).
  virtual void RefreshSample() {}
  virtual void PaintSample(HDC) {}
  DECLARE_MESSAGE_MAP()

 protected:
  void AddTab(int index);
  void SelectTab(int index);

 private:
  // The steps' tabs, their page windows and the Back button as the modes ask.
  void SetUpSteps();
  bool m_showingStep = false;
};
