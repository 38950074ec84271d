#pragma once
// A long text shown page by page in a large serif font, each page fading in (type 30, a story
// event). A page begins `skip` characters after each separator, at most 32 of them; a text
// without a separator is one page. No result.
#include <string>

#include "panels/CNotice.h"
#include "model/NoticeRecords.h"
#include "platform/ui/CGdiObject.h"
#include "widgets/CFadingTextWnd.h"

class CImage;
class CPagedTextDialog;

class CPagedTextNotice : public CNotice {
 public:
  static constexpr int kMaxPages = 32;
  // The colour the page text fades to.
  static constexpr COLORREF kPageColour = RGB(186, 173, 250);

  // Takes the record over.
  CPagedTextNotice(CImage* background, PagedTextData* data);
  ~CPagedTextNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;
  void CreatePanel(CWnd* pane, CFont* font) override;
  // The arrows turn the pages; "Done" fades the page out.
  bool OnPanelEvent(const PanelEvent* event) override;
  void* GetResult() override { return nullptr; }
  void DestroyPanel() override;

  int GetPageCount() const { return m_pageCount; }
  int GetCurrentPage() const { return m_current; }
  // The text of page i (0..page count).
  std::string PageText(int page) const;
  CFadingTextWnd& GetPageWindow() { return m_pageWnd; }

 private:
  void FindPages();
  void ShowPage(bool forward);

  CFont* m_font = nullptr;
  CFont m_pageFont;
  // Page i + 1 begins at m_starts[i]; page i ends at m_ends[i], its separator.
  int m_starts[kMaxPages] = {};
  int m_ends[kMaxPages] = {};
  int m_pageCount = 0;
  std::string m_text;
  int m_current = -1;
  int m_separator = 0;
  int m_skip = 0;
  CPagedTextDialog* m_dialog = nullptr;
  CFadingTextWnd m_pageWnd;
};
