/*
 * Turns a dialog's tree widget into a list of colour slots with a swatch painted beside each
 * slot's name. Each item stores its slot number under one item role; the delegate reads it and
 * looks the colour up in the set while painting, so after a colour change RedrawItem is enough and
 * Fill need not run again. Fill does nothing until SubclassDlgItem has attached a tree.
 */
#include "qelshellgui/color_tree_ctrl.h"

#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "platform/bitmap_resources.h"
#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/string_table.h"
#include "qelshellcore/quote_fields.h"
#include "qelshellcore/color_set.h"
#include "qelshellcore/color_tables.h"
#include "qelshellgui/shell_resources.h"

namespace qel {
namespace {

constexpr int kItemDataRole = Qt::UserRole;

// Draws an item, then its slot's swatch over the 16 pixels left of its text.
class SwatchDelegate final : public QStyledItemDelegate {
 public:
  // The tree owns this delegate as its QObject parent; m_tree is a plain pointer read at each
  // paint, so the control must live as long as the tree can paint.
  SwatchDelegate(QObject* parent, const CColorTreeCtrl* tree) : QStyledItemDelegate(parent), m_tree(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const int slot = index.data(kItemDataRole).toInt();
    const CColorSet* set = m_tree->GetColorSet();
    // A title carries -1 and fails the range test, which also guards the array index below.
    if (!set || slot < 0 || slot >= kColorSlotCount || index.model()->hasChildren(index)) return;
    QStyleOptionViewItem item = option;
    // The style can tell where the text starts only once the item's own icon and text are in the
    // option.
    initStyleOption(&item, index);
    const QWidget* view = option.widget;
    const QRect text = (view ? view->style() : QApplication::style())->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // With text at x 40 in a row from y 0 of height 20 this is {20, 2, 36, 18}: QRect::bottom() is
    // the last row inside, 19, so 1 is added before the 2-pixel inset.
    platform::RECT swatch{text.left() - 20, option.rect.top() + 2, text.left() - 4, option.rect.bottom() + 1 - 2};
    platform::CDC dc(painter);
    dc.FillSolidRect(swatch, set->m_colors[static_cast<std::size_t>(slot)]);
    dc.DrawEdge(&swatch, platform::EDGE_RAISED, platform::BF_RECT);
  }

 private:
  const CColorTreeCtrl* m_tree;
};

// Image k of bitmap 56, light grey standing for the background.
QIcon TreeImage(const QImage& strip, int k) {
  if (strip.isNull()) return {};
  QPixmap image = QPixmap::fromImage(strip.copy(k * kColorTreeImageWidth, 0, kColorTreeImageWidth, strip.height()));
  // Pixels of exactly this grey become transparent, so it must equal the fill colour of the strip.
  image.setMask(image.createMaskFromColor(QColor(192, 192, 192)));
  return QIcon(image);
}

}  // namespace

CColorTreeCtrl::CColorTreeCtrl() = default;
CColorTreeCtrl::~CColorTreeCtrl() = default;

BOOL CColorTreeCtrl::SubclassDlgItem(int id, QWidget* dialog) {
  auto* tree = qobject_cast<QTreeWidget*>(platform::FindDlgItem(dialog, id));
  if (!tree || !Attach(platform::HandleOf(tree))) return FALSE;
  // setItemDelegate takes no ownership; the tree, passed as parent, deletes the delegate.
  tree->setItemDelegate(new SwatchDelegate(tree, this));
  tree->setHeaderHidden(true);
  QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) {
    item->setIcon(0, TreeImage(platform::LoadBitmapResource(nullptr, kColorTreeBitmap), kImageGroupOpen));
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) {
    item->setIcon(0, TreeImage(platform::LoadBitmapResource(nullptr, kColorTreeBitmap), kImageGroupClosed));
  });
  return TRUE;
}

QTreeWidget* CColorTreeCtrl::GetTree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

// No item gives -1, as a title does, so a caller can treat both as no slot.
int CColorTreeCtrl::GetItemData(const QTreeWidgetItem* item) {
  return item ? item->data(0, kItemDataRole).toInt() : -1;
}

void CColorTreeCtrl::RedrawItem(QTreeWidgetItem* item) {
  QTreeWidget* tree = GetTree();
  if (tree && item) tree->viewport()->update(tree->visualItemRect(item));
}

void CColorTreeCtrl::Fill() {
  QTreeWidget* tree = GetTree();
  if (!tree) return;
  // Registers the strings and the bitmap read below, so it has to come first.
  ShellResources();
  // Deletes the old items; item pointers kept from before are invalid after this.
  tree->clear();
  const QImage strip = platform::LoadBitmapResource(nullptr, kColorTreeBitmap);
  const QIcon images[] = {TreeImage(strip, kImageGroupClosed), TreeImage(strip, kImageGroupOpen),
                          TreeImage(strip, kImageItem)};
  const platform::ResourceModule& strings = *platform::CurrentResourceModule();

  for (const ColorSlotGroup& group : ColorSlotGroups()) {
    auto* title = new QTreeWidgetItem(tree, QStringList(QString::fromStdString(strings.LoadString(group.titleId))));
    title->setIcon(0, images[kImageGroupClosed]);
    // Without a value the role would read as 0, which is a valid slot.
    title->setData(0, kItemDataRole, -1);
    std::uint32_t nextName = group.firstItemId;
    for (int slot = group.firstSlot; slot <= group.lastSlot; ++slot) {
      std::string name;
      // Slots below fieldBase take consecutive string ids, later ones the name of a quote field:
      // with a fieldBase of 10, slot 13 is field 3. A negative fieldBase leaves the whole group to
      // the string table.
      if (group.fieldBase < 0 || slot < group.fieldBase) {
        name = strings.LoadString(nextName++);
        // A missing string ends the group and drops its later slots too.
        if (name.empty()) break;
      } else {
        const int field = slot - group.fieldBase;
        if (!IsQuoteFieldId(field)) break;
        // Passes over the slot without an item, so an item's row and its slot can differ.
        if (IsQuoteFieldWithoutColor(field)) continue;
        char buffer[kQuoteFieldTextSize];
        GetQuoteFieldName(field, buffer);
        name = buffer;
      }
      auto* item = new QTreeWidgetItem(title, QStringList(QString::fromStdString(name)));
      item->setIcon(0, images[kImageItem]);
      item->setData(0, kItemDataRole, slot);
    }
  }
}

}  // namespace qel
