#pragma once

// The information page pane (pane kind 0): one server page, the segment its
// sub-mode names, live from the store. Whole rows repaint, changed numbers
// flash; stock and broker numbers on the page name their pages in a tool
// tip and open them on Ctrl+click or a double click.

#include <string>
#include <vector>

#include "qelboardinfopage/text_pane.h"

// Registers "CInfoPagePane" as the window class of pane kind 0; more calls
// change nothing.
QZ_EXPORT void RegisterInfoPagePane();

class QZ_EXPORT CInfoPagePane : public CTextPane {
 public:
  static constexpr const char* kClassName = "CInfoPagePane";

  struct RowBuffer {
    std::vector<char> data;  // 80 bytes a row, blank-filled
    int count = 0;
  };

  explicit CInfoPagePane(const platform::CreateParams& params);
  ~CInfoPagePane() override;

  // Reads the rows again, after taking a new page subscription when asked.
  void Reload(BOOL resubscribe);
  void LoadRows();
  void RestoreScrollPos();
  // The item under a client point (a stock n, a broker 10000 + n) and its
  // cells' rectangle; -1 for none.
  int HitTest(int x, int y, platform::RECT* rect);
  // The number of the first four digits from `column` within `width` cells
  // whose cells hold the text x (ends included); 0 for none.
  int FindCodeAt(int row, int column, int width, int x, platform::RECT* rect);
  // The tip of a tool id (item + 30000): the page's number and name.
  std::string GetToolTipText(int id) const;
  // Shows the item's page in this pane.
  void ClickItem(int item);

  void OnDocUpdate(void* sender, int hint, void* hintObject) override;
  void OnFirstLayout() override;
  void Draw(platform::CDC* dc) override;
  BOOL Scroll(unsigned actions, int thumb) override;
  const char* GetRowText(int row) override;

  const RowBuffer& GetRows() const { return m_rows; }
  // The page and segment this pane holds a subscription for ("" for none).
  const char* GetSubscribedPage() const { return m_subscribedPage; }
  int GetSubscribedSegment() const { return m_subscribedSegment; }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void ApplyTextFormat();
  void OnPageRows(const struct tagQZIPageRowsNotify* notice);
  void RepaintRow(int row);
  void Release();

  RowBuffer m_rows;
  int m_subscribedSegment = 0;
  char m_subscribedPage[5]{};
};
