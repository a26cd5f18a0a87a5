#pragma once

// Running logs of text lines with a bounded number of lines: new lines are
// appended at the bottom and scrolled into view, and once the limit is passed
// the oldest go from the top, at most 10 at a time. Both forms show the lines
// in a fixed-pitch font.

#include <string>

#include "platform/export.h"
#include "platform/list_ctrl.h"

// The log as a list control: one line per row, drawn by the list itself.
class QZ_EXPORT CQZLogList : public platform::CListCtrl {
 public:
  explicit CQZLogList(QWidget* parent = nullptr);
  ~CQZLogList() override;

  // The style loses the view type and sort bits and is always an owner-drawn
  // report without a header; one column, 100 pixels, that follows the width.
  BOOL Create(QWidget* parent, platform::UINT id, const platform::RECT& rect, platform::DWORD style);
  void Display(const std::string& text);
  void SetLineLimit(int limit);
  int GetLineLimit() const { return m_nLineLimit; }

  static constexpr int kPurgeStep = 10;

 protected:
  void Purge(int most);
  void Append(const std::string& text);
  void DrawItem(platform::DRAWITEMSTRUCT* item) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  using platform::CListCtrl::Create;
  int m_nLineLimit = 1000;
};
