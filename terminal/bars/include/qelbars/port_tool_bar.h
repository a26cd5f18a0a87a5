#pragma once

// The portfolio mode's tool bar with the symbol filter box, a drop-down list
// of symbols. A choice from it reaches the bar's owner as WM_COMMAND
// (CBN_SELCHANGE, control 11305) and the selection handler, when set, which
// the portfolio document takes.

#include <QComboBox>
#include <QPointer>
#include <functional>

#include "platform/export.h"
#include "strimble/flat_tool_bar.h"

namespace qelbars {

class QZ_EXPORT CPortToolBar : public CQZFlatToolBar {
 public:
  explicit CPortToolBar(QWidget* parent = nullptr);
  ~CPortToolBar() override;

  // 1 loaded; 0 no such resource; -1 the box could not be made.
  int LoadToolBar(int resourceId, int boxIndex);
  QComboBox* GetSymbolBox() const { return m_symbolBox; }
  int GetBoxIndex() const { return m_boxIndex; }

  using SelectionHandler = std::function<void(int index)>;
  void SetSelectionHandler(SelectionHandler handler) { m_onSelect = std::move(handler); }

  // What makes the symbol box (a plain drop-down list unless set), for the
  // symbol picker's list of codes and names.
  using BoxFactory = std::function<QComboBox*(QWidget* parent)>;
  static void SetSymbolBoxFactory(BoxFactory factory);

 private:
  void OnActivated(int index);

  QPointer<QComboBox> m_symbolBox;
  int m_boxIndex = -1;
  SelectionHandler m_onSelect;
};

}  // namespace qelbars
