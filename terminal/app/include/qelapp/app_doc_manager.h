#pragma once
#include <array>
#include "platform/doc_manager.h"
#include "platform/export.h"

namespace qelapp {

// The document positions: each document's template registers at its own.
inline constexpr int kBoardTemplate = 0;
inline constexpr int kWebTemplate = 1;
inline constexpr int kPortfolioTemplate = 2;

// The terminal's documents open without a chooser: File New opens the
// selected template's document at once.
class QZ_EXPORT CAppDocManager : public platform::CDocManager {
 public:
  // Registers the template at its position (0 to 2); the manager owns it, and
  // one it cannot place (a taken position, one out of range) is deleted.
  void AddDocTemplateAt(int position, platform::CDocTemplate* docTemplate);
  platform::CDocTemplate* GetTemplateAt(int position) const;
  // -1, an empty position or one beyond the last selects none.
  void SelectTemplate(int index);
  platform::CDocTemplate* GetSelectedTemplate() const { return m_selected; }
  void OnFileNew() override;
  void CloseAllDocuments(BOOL endSession) override;

 private:
  std::array<platform::CDocTemplate*, 3> m_positions{};
  platform::CDocTemplate* m_selected = nullptr;
};

}  // namespace qelapp
