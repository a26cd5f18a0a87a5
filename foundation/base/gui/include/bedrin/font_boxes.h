#pragma once

// Combo boxes for choosing a face and a point size, filled from the font manager.

#include <QComboBox>
#include <string>

#include "bedrin/font_manager.h"
#include "platform/export.h"

// Each item's data is the manager's QZFontInfo of its face (not owned).
class QZ_EXPORT CQZFontComboBox : public QComboBox {
 public:
  explicit CQZFontComboBox(QWidget* parent = nullptr);
  ~CQZFontComboBox() override;

  // The index of the new item, or -1 when the box holds that face already.
  int AddFont(QZFontInfo* info);
  std::string GetCurrentName() const;
  // -1: the selected item, else the first whose text begins with the edit
  // field's, else item 0; null for an empty box.
  QZFontInfo* GetFontInfo(int index) const;
  // The first item whose text begins with `face`, else item 0.
  void SelFont(const char* face);
};

class QZ_EXPORT CQZSizeComboBox : public QComboBox {
 public:
  explicit CQZSizeComboBox(QWidget* parent = nullptr);
  ~CQZSizeComboBox() override;

  // Index -1 keeps the sizes in order and refuses one the box holds; another
  // index inserts there. The item's index, or -1.
  int AddSize(int points, int index);
  // -1: the selected item, else the edit field's text; the leading digits as
  // a number, 0 when there are none.
  int GetSize(int index) const;
  // 0 selects item 0; a size not in the box goes into the edit field.
  void SelSize(int points);
};

extern "C" {
QZ_EXPORT BOOL qzclInitFontBox(CQZFontManager* manager, CQZFontComboBox* box, const char* face);
QZ_EXPORT BOOL qzclInitSizeBox(CQZFontManager* manager, CQZSizeComboBox* box, int points);
}
