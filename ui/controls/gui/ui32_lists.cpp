/*
 * Sets the selection of a list and copies or moves selected items to another list. Selected rows
 * are collected before anything changes, then processed from the bottom up, and the item placed
 * last or lowest ends up selected.
 */
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "larkwin/ui32.h"

namespace {

constexpr int kItemBytes = 255;  // item texts pass through a 256-byte buffer

QString Cut(const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= kItemBytes) return text;
  // Looks at the first byte left out. If a two-byte character occupies bytes 254 and 255, byte 255
  // is a continuation byte and the cut moves back to 254.
  int length = kItemBytes;
  while (length > 0 && (bytes[length] & 0xC0) == 0x80) --length;  // end on a whole character
  return QString::fromUtf8(bytes.constData(), length);
}

std::vector<int> SelectedRows(const QListWidget* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void SelectOnly(QListWidget* list, int row) {
  list->clearSelection();
  if (row < 0 || row >= list->count()) return;
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

}  // namespace

void ui32SetListSel(QListWidget* list, int index, BOOL multiple) {
  if (!list) return;
  if (list->count() == 0) {
    list->clearSelection();
    return;
  }
  // An index past the end becomes the last row; a negative one stays negative and clears the
  // selection.
  const int row = std::min(index, list->count() - 1);
  if (multiple) {
    SelectOnly(list, row);
  } else {
    list->setCurrentRow(row);
    if (row < 0) list->clearSelection();
  }
}

BOOL ui32MoveListItem(QListWidget* source, QListWidget* target, BOOL append, BOOL remove) {
  if (!source || !target) return FALSE;
  const std::vector<int> rows = SelectedRows(source);
  if (rows.empty()) return FALSE;
  const std::vector<int> targetRows = SelectedRows(target);
  // Fixed once, in front of the first selected target row, or at the end without a selection.
  const int insertAt = targetRows.empty() ? target->count() : targetRows.front();

  // From the last to the first: inserting each at the same point keeps their order.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const QString text = Cut(source->item(*row)->text());
    if (append) target->addItem(text);
    else target->insertItem(insertAt, text);
    // takeItem hands over ownership, hence the delete. Going upwards leaves the rows still to come
    // unshifted.
    if (remove) delete source->takeItem(*row);
  }
  source->clearSelection();
  const int last = append ? target->count() - 1 : insertAt + static_cast<int>(rows.size()) - 1;
  SelectOnly(target, last);
  return TRUE;
}
