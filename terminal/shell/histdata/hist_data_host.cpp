/*
 * Holds one plain, unowned manager pointer, null until a caller sets it.
 */
#include "qelhistdata/hist_data_manager.h"

namespace qel {

namespace {
CHistDataManager* g_manager = nullptr;
}

CHistDataManager* GetHistDataManager() { return g_manager; }
void SetHistDataManager(CHistDataManager* manager) { g_manager = manager; }

}  // namespace qel
