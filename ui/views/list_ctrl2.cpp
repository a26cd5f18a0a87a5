/*
 * Gives the list's column header as a window handle through platform::HandleOf.
 */
#include "mossel/list_ctrl2.h"

CListCtrl2::CListCtrl2(QWidget* parent) : platform::CListCtrl(parent) {}

CListCtrl2::~CListCtrl2() = default;

platform::HWND CListCtrl2::GetHeader() const { return platform::HandleOf(GetHeaderCtrl()); }
