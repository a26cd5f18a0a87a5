#pragma once

// The tree of the Color Settings dialog: a title per group of colour slots,
// an item per slot under it, each item drawn with a swatch of its colour.
// An item's data is its slot, a title's -1.

#include "platform/export.h"
#include "platform/widget_window.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qel {

class CColorSet;

inline constexpr int kColorTreeImageWidth = 16;
// The images of bitmap 56.
inline constexpr int kImageGroupClosed = 0;
inline constexpr int kImageGroupOpen = 1;
inline constexpr int kImageItem = 2;

class QZ_EXPORT CColorTreeCtrl : public platform::CWnd {
 public:
  CColorTreeCtrl();
  ~CColorTreeCtrl() override;

  // Takes over the dialog's tree control `id`; FALSE when there is none.
  BOOL SubclassDlgItem(int id, QWidget* dialog);
  QTreeWidget* GetTree() const;

  void SetColorSet(const CColorSet* set) { m_set = set; }
  const CColorSet* GetColorSet() const { return m_set; }
  // Rebuilds the groups from the string table and the quote field names.
  void Fill();

  static int GetItemData(const QTreeWidgetItem* item);
  // Shows the item's swatch again after its slot changed.
  void RedrawItem(QTreeWidgetItem* item);

 private:
  const CColorSet* m_set = nullptr;
};

}  // namespace qel
