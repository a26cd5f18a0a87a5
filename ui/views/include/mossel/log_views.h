#pragma once

// Document views that each fill their area with one log control and pass
// lines on to it.

#include <string>

#include "mossel/log_edit.h"
#include "mossel/log_list.h"
#include "platform/export.h"
#include "platform/view.h"

class QZ_EXPORT CQZLogListView : public platform::CView {
  QZ_DECLARE_SERIAL(CQZLogListView)

 public:
  static constexpr platform::UINT kControlId = 1;
  CQZLogListView();
  ~CQZLogListView() override;

  void Display(const std::string& text);
  void SetLineLimit(int limit);
  void OnDraw(platform::CDC* dc) override;
  // The whole log on the clipboard, "\r\n" after each line; nothing when empty.
  void Copy();
  void Clear();
  BOOL CanCopy() const;
  BOOL CanClear() const;
  CQZLogList* GetLogList() const { return m_list; }

 protected:
  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;

 private:
  CQZLogList* m_list = nullptr;  // a child of the view's window
};

class QZ_EXPORT CQZLogEditView : public platform::CView {
  QZ_DECLARE_SERIAL(CQZLogEditView)

 public:
  static constexpr platform::UINT kControlId = 1;
  CQZLogEditView();
  ~CQZLogEditView() override;

  void Display(const std::string& text);
  void SetLineLimit(int limit);
  void OnDraw(platform::CDC* dc) override;
  CQZLogEdit* GetLogEdit() const { return m_edit; }

 protected:
  platform::WidgetWindow* CreateViewWindow(QWidget* parent) override;

 private:
  CQZLogEdit* m_edit = nullptr;
};
