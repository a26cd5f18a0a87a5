#pragma once

// The price board's tool bars: the first holds the symbol search box, whose
// history and last text the settings file keeps; the pane bar has no box.

#include <QPointer>

#include "platform/export.h"
#include "strimble/flat_tool_bar.h"
#include "strimble/search_box.h"

namespace qelbars {

class QZ_EXPORT CWQToolBar : public CQZFlatToolBar {
 public:
  explicit CWQToolBar(QWidget* parent = nullptr);
  // The history and the text are saved as the bar goes.
  ~CWQToolBar() override;

  // 1 loaded (with box index -1 no box); 0 no such resource; -1 the box
  // could not be made.
  int LoadToolBar(int resourceId, int boxIndex);
  CQZSearchBox* GetSearchBox() const { return m_searchBox; }
  // The history and text into "BarSetting"/"SearchContent" now.
  void SaveHistory();

 private:
  QPointer<CQZSearchBox> m_searchBox;
};

// Typed and pasted text in the box's edit field becomes upper case; the
// cursor stays where it was.
QZ_EXPORT void SetUpperCaseInput(QComboBox* box);

}  // namespace qelbars
