#pragma once

// A list box of tool-bar buttons: each item is a small button image cut from
// a bitmap, followed by the short name of its command. The list box keeps its
// own record behind every item; the owner's item data lives inside it.

#include <QImage>
#include <QListWidget>
#include <string>

#include "platform/export.h"
#include "platform/owner_draw.h"
#include "platform/widget_window.h"

namespace platform {
inline constexpr DWORD LBS_SORT = 0x0002;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
}  // namespace platform

// The list box's record of one item.
struct TB_DATA {
  QImage bitmap;  // the button image
  platform::UINT nID = 0;
  std::uintptr_t dwData = 0;  // the owner's item data
};

class QZ_EXPORT CQZTBListBox : public QListWidget, public platform::WidgetWindow {
 public:
  explicit CQZTBListBox(QWidget* parent = nullptr);
  ~CQZTBListBox() override;

  // A style without LBS_OWNERDRAWVARIABLE gets LBS_OWNERDRAWFIXED.
  BOOL Create(platform::DWORD style, const platform::RECT& rect, QWidget* parent, platform::UINT id);
  platform::DWORD GetStyle() const { return m_style; }

  void SetSize(platform::Size imageSize, platform::Size buttonSize);
  platform::Size GetImageSize() const { return m_sizeImage; }
  platform::Size GetButtonSize() const { return m_sizeButton; }

  // The item's index, -1 when the bitmap is missing or the cell lies outside it.
  int AddButton(platform::UINT bitmapId, int row, int col, platform::UINT commandId);
  int AddButton(const QImage& bitmap, int row, int col, platform::UINT commandId);
  int InsertButton(int index, platform::UINT bitmapId, int row, int col, platform::UINT commandId);
  int InsertButton(int index, const QImage& bitmap, int row, int col, platform::UINT commandId);
  BOOL DeleteButton(int index);
  platform::UINT GetButtonID(int index) const;
  const QImage* GetButtonBitmap(int index) const;  // null for a bad index

  int GetCount() const { return count(); }
  std::string GetText(int index) const;
  // The owner's value inside the item's record.
  std::uintptr_t GetItemData(int index) const;
  BOOL SetItemData(int index, std::uintptr_t value);
  int GetItemHeight() const { return m_itemHeight; }
  // Never below the minimum item height.
  void SetItemHeight(int height);
  int GetTextHeight() const { return m_textHeight; }

  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // The list box's own handling around the owner's operations.
  void PreDrawItem(platform::DRAWITEMSTRUCT* item);
  void PreMeasureItem(platform::MEASUREITEMSTRUCT* item);
  int PreCompareItem(platform::COMPAREITEMSTRUCT* item);
  void PreDeleteItem(platform::DELETEITEMSTRUCT* item);

 protected:
  // The text part of an item; itemData is the owner's value.
  virtual void DrawItem(platform::DRAWITEMSTRUCT* item);
  virtual void MeasureItem(platform::MEASUREITEMSTRUCT* item);
  virtual int CompareItem(platform::COMPAREITEMSTRUCT* item);
  virtual void DeleteItem(platform::DELETEITEMSTRUCT* item);

  int MinimumItemHeight();
  void changeEvent(QEvent* event) override;

 private:
  friend class TBListBoxDelegate;
  TB_DATA* DataOf(int index) const;
  TB_DATA* EnsureData(int index);
  void ApplyItemHeight();

  platform::DWORD m_style = platform::LBS_OWNERDRAWFIXED | platform::LBS_HASSTRINGS;
  platform::Size m_sizeImage{16, 15};
  platform::Size m_sizeButton{23, 22};
  int m_textHeight = 0;
  int m_itemHeight = 0;
};
