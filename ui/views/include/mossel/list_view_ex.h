#pragma once

// A document view that is a report list whose rows are the owner's pointers.
// The list keeps no texts: it asks OnNeedText for every cell it shows, sorts
// through OnCompareItems when a column title is clicked, and hands each
// pointer to OnDeleteItem as its row goes, so that the owner may free it.

#include <string>

#include "platform/export.h"
#include "platform/list_ctrl.h"
#include "platform/owner_draw.h"
#include "platform/view.h"

class CQZListExCtrl;

class QZ_EXPORT CQZListViewEx : public platform::CView {
  QZ_DECLARE_SERIAL(CQZListViewEx)

 public:
  // Option bits: sort on a title click; select whole rows.
  static constexpr platform::DWORD kSortList = 1;
  static constexpr platform::DWORD kFullRowSelect = 2;

  CQZListViewEx();
  ~CQZListViewEx() override;

  // A row carrying the pointer at `position` (-1: at the end); its index or -1.
  int InsertItem(void* item, int position = -1);
  // The first row carrying the pointer, -1 when none.
  int FindItem(const void* item) const;
  // 0 when no row carries the pointer, else 1.
  int DeleteItem(void* item);
  void SetOption(platform::DWORD options) { m_dwOptions = options; }
  platform::DWORD GetOption() const { return m_dwOptions; }
  BOOL IsSortList() const { return (m_dwOptions & kSortList) ? TRUE : FALSE; }
  BOOL IsOldListBox() const { return (m_dwOptions & kFullRowSelect) ? TRUE : FALSE; }
  // Repaints the visible rows at once.
  void RedrawSelection();

  platform::CListCtrl& GetListCtrl() const;
  void* GetItemPointer(int index) const;
  // The selected row, -1 for none.
  int GetSelectedIndex() const;
  // Selects and focuses the row (-1: none) and scrolls it into view.
  void SelectIndex(int index);

  // May change the list's styles before its window is built.
  virtual BOOL PreCreateWindow(platform::CREATESTRUCT& cs);
  virtual void DrawItem(platform::DRAWITEMSTRUCT* item);
  virtual int OnCompareItems(void* item1, void* item2, int column);
  virtual std::string OnNeedText(void* item, int column);
  virtual void OnDeleteItem(void* item);

  BOOL m_bNotifyDeletions = TRUE;

 protected:
  // A title click; the base sorts with the option set.
  virtual void OnColumnClick(int column);
  // A double click on a row (-1: below the rows).
  virtual void OnDblClick(int index);
  // A key the list did not take for moving the selection.
  virtual void OnKeyDown(platform::UINT key);

  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;
  void PostNcDestroy() override;

 private:
  friend class CQZListExCtrl;
  void SortBy(int column);

  platform::DWORD m_dwOptions = kSortList | kFullRowSelect;
  CQZListExCtrl* m_list = nullptr;
  int m_sortColumn = 0;
};
