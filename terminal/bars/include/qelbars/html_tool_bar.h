#pragma once

// The web page mode's tool bar: the address box, stretched to the bar's
// right edge, keeps the typed addresses of the last run but not its text.
// Enter and Esc in the box reach the bar's owner as WM_NOTIFY (SBN_ENTER,
// SBN_ESCAPE, control 10045); a choice from its list as WM_COMMAND
// (CBN_SELCHANGE) and through the select handler, when set.

#include <QPointer>
#include <functional>
#include <string>

#include "platform/export.h"
#include "strimble/flat_tool_bar.h"
#include "strimble/search_box.h"

namespace qelbars {

class QZ_EXPORT CHtmlToolBar : public CQZFlatToolBar {
 public:
  explicit CHtmlToolBar(QWidget* parent = nullptr);
  // The history is saved, with the text emptied, as the bar goes.
  ~CHtmlToolBar() override;

  // 1 loaded; 0 no such resource; -1 the box could not be made.
  int LoadToolBar(int resourceId, int boxIndex);
  CQZSearchBox* GetAddressBox() const { return m_addressBox; }
  int GetBoxIndex() const { return m_boxIndex; }
  void SaveHistory();

  // The entry the user chose from the address list.
  using SelectHandler = std::function<void(const std::string& address)>;
  void SetSelectHandler(SelectHandler handler) { m_onSelect = std::move(handler); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void StretchBox();
  void OnActivated(int index);

  QPointer<CQZSearchBox> m_addressBox;
  int m_boxIndex = -1;
  SelectHandler m_onSelect;
};

}  // namespace qelbars
