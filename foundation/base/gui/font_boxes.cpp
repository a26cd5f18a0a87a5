/*
 * Fills two editable combo boxes from a CQZFontManager and reads the choice back. The init
 * functions clear a box, add the manager's faces or sizes and then select one. Index -1 in
 * GetFontInfo and GetSize means the present choice, for which text typed over the selected item
 * counts before that item. Face items point to records the manager owns, so the manager must
 * outlive their use.
 */
#include "bedrin/font_boxes.h"

#include <QLineEdit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cormist/da32.h"

namespace {

// The selected item: the current one while the edit field still shows it.
int Selected(const QComboBox* box) {
  const int current = box->currentIndex();
  if (current < 0) return -1;
  // Typing changes the edit text but not currentIndex, so the index alone could name an item the
  // user has typed over.
  if (box->isEditable() && box->currentText() != box->itemText(current)) return -1;
  return current;
}

QString FaceText(const QZFontInfo* info) {
  return QString::fromUtf8(info->logFont.lfFaceName,
                           static_cast<int>(strnlen(info->logFont.lfFaceName, platform::LF_FACESIZE)));
}

}  // namespace

CQZFontComboBox::CQZFontComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Keeps Enter from adding typed text as an item, which would have no QZFontInfo behind it.
  setInsertPolicy(QComboBox::NoInsert);
}

CQZFontComboBox::~CQZFontComboBox() = default;

int CQZFontComboBox::AddFont(QZFontInfo* info) {
  if (!info) return -1;
  const QString face = FaceText(info);
  // Whole names: "Arial" is not "Arial Black".
  if (findText(face, Qt::MatchFixedString) >= 0) return -1;
  addItem(face, QVariant::fromValue(static_cast<void*>(info)));
  return count() - 1;
}

std::string CQZFontComboBox::GetCurrentName() const { return currentText().toStdString(); }

QZFontInfo* CQZFontComboBox::GetFontInfo(int index) const {
  if (count() == 0) return nullptr;
  if (index == -1) {
    index = Selected(this);
    // Typed "cour" finds "Courier New" if listed; text that begins no item gives -1, which is
    // raised to item 0.
    if (index < 0) index = std::max(0, findText(currentText(), Qt::MatchStartsWith));
  }
  if (index < 0 || index >= count()) return nullptr;
  return static_cast<QZFontInfo*>(itemData(index).value<void*>());
}

void CQZFontComboBox::SelFont(const char* face) {
  if (count() == 0) return;
  int index = face ? findText(QString::fromUtf8(face), Qt::MatchStartsWith) : -1;
  setCurrentIndex(index < 0 ? 0 : index);
}

CQZSizeComboBox::CQZSizeComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

CQZSizeComboBox::~CQZSizeComboBox() = default;

int CQZSizeComboBox::AddSize(int points, int index) {
  const QString text = QString::number(points);
  if (index == -1) {
    // Whole texts: 1 is not 10.
    if (findText(text, Qt::MatchFixedString) >= 0) return -1;
    index = count();
    // The new size goes before the first larger one, or at the end: 11 added to 8, 10, 12 gets
    // index 2.
    for (int i = 0; i < count(); ++i)
      if (itemText(i).toInt() > points) {
        index = i;
        break;
      }
  }
  if (index < 0 || index > count()) return -1;
  insertItem(index, text);
  return index;
}

int CQZSizeComboBox::GetSize(int index) const {
  QString text;
  if (index == -1) {
    const int selected = Selected(this);
    if (selected >= 0) {
      text = itemText(selected);
    } else {
      const int match = findText(currentText(), Qt::MatchFixedString);
      text = match >= 0 ? itemText(match) : currentText();
    }
  } else {
    if (index < 0 || index >= count()) return 0;
    text = itemText(index);
  }
  // atoi reads the leading digits, so a typed "10.5" gives 10 where QString::toInt would give 0.
  return std::atoi(text.toStdString().c_str());
}

void CQZSizeComboBox::SelSize(int points) {
  if (points == 0) {
    if (count() > 0) setCurrentIndex(0);
    return;
  }
  const QString text = QString::number(points);
  const int match = findText(text, Qt::MatchFixedString);
  if (match >= 0) {
    setCurrentIndex(match);
    return;
  }
  // Dropping the selection empties the edit field, so the text has to be set afterwards.
  // GetSize(-1) then reads it: SelSize(13) gives 13 even without such an item.
  setCurrentIndex(-1);
  setEditText(text);
}

BOOL qzclInitFontBox(CQZFontManager* manager, CQZFontComboBox* box, const char* face) {
  if (!manager || !box) return FALSE;
  box->clear();
  const int faces = manager->GetNumberOfFonts();
  if (faces <= 0) return FALSE;
  std::vector<char> names;
  try {
    names.resize(static_cast<std::size_t>(faces) * platform::LF_FACESIZE);
  } catch (const std::exception&) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  manager->GetFontFaceNameList(names.data());
  for (int i = 0; i < faces; ++i) {
    // A name may fill its whole record without a terminator, so the length is bounded.
    std::string name(&names[static_cast<std::size_t>(i) * platform::LF_FACESIZE],
                     strnlen(&names[static_cast<std::size_t>(i) * platform::LF_FACESIZE], platform::LF_FACESIZE));
    QZFontInfo* info = nullptr;
    // The list holds names only, so each is looked up again for the record its item points to. A
    // failure leaves the faces added so far in the box.
    if (!manager->GetFontInfo(name.c_str(), &info) || box->AddFont(info) == -1) return FALSE;
  }
  box->SelFont(face);
  return TRUE;
}

BOOL qzclInitSizeBox(CQZFontManager* manager, CQZSizeComboBox* box, int points) {
  if (!manager || !box) return FALSE;
  box->clear();
  const int* sizes = nullptr;
  const int count = manager->GetRefFontPointSizeList(&sizes);
  // An explicit index keeps the manager's order and skips AddSize's search for duplicates.
  for (int i = 0; i < count; ++i)
    if (box->AddSize(sizes[i], i) != i) return FALSE;
  box->SelSize(points);
  return TRUE;
}
