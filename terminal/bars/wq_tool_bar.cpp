/*
 * Loads a flat tool bar and, on request, puts a search box in the place of one button. The box's
 * history is read from the profile when the bar loads and written back when the bar is destroyed.
 */
#include "qelbars/wq_tool_bar.h"

#include <QLineEdit>

#include "bar_box.h"
#include "qelbars/bar_ids.h"
#include "qelshellcore/settings.h"

namespace qelbars {

using namespace platform;

void SetUpperCaseInput(QComboBox* box) {
  QLineEdit* edit = box ? box->lineEdit() : nullptr;
  if (!edit) return;
  // textEdited reports only typing, so the setText below does not call this again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    // setText moves the cursor to the end, so it is put back, within the new length.
    edit->setCursorPosition(std::min(cursor, static_cast<int>(upper.size())));
  });
}

CWQToolBar::CWQToolBar(QWidget* parent) : CQZFlatToolBar(parent) {}

CWQToolBar::~CWQToolBar() { SaveHistory(); }

void CWQToolBar::SaveHistory() {
  // Without a search box there is no history, and the profile is left alone.
  if (!m_searchBox) return;
  ProfileFile profile(qel::GetProfileFile());
  m_searchBox->Save(profile, qel::settings::kBarSection, qel::settings::kSearchContent);
}

// Returns 0 when the bar fails to load, -1 when only the box fails, else 1. A boxIndex of -1 asks
// for no box.
int CWQToolBar::LoadToolBar(int resourceId, int boxIndex) {
  if (!LoadFlatBar(*this, resourceId)) return 0;
  if (boxIndex == -1) return 1;
  const RECT rect = MakeBoxPlace(*this, boxIndex, IDC_SEARCH_BOX, 18);
  if (rect.Width() <= 0) return -1;
  auto* box = new CQZSearchBox;
  if (!box->Create(WS_CHILD | WS_VISIBLE, rect, this, IDC_SEARCH_BOX) || !SetButtonControl(boxIndex, box)) {
    delete box;
    return -1;
  }
  box->setFont(BoxFont());
  SetUpperCaseInput(box);
  const ProfileFile profile(qel::GetProfileFile());
  box->Load(profile, qel::settings::kBarSection, qel::settings::kSearchContent);
  m_searchBox = box;
  return 1;
}

}  // namespace qelbars
