#pragma once

namespace qelapp {

class CAppDocManager;

// The portfolio's template at its position: its document in a split child frame.
void AddPortfolioTemplate(CAppDocManager& manager);
// Once the portfolio is open: its transaction view is the view of mode 1.
void ShowPortfolioMode(CAppDocManager& manager);

}  // namespace qelapp
