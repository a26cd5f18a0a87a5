#pragma once

// The symbol database of a scenario, written by the store itself into a data
// folder ("WqSymbol" and "WqTick"), so that a terminal started on that folder
// knows every symbol the simulator serves. Data slot 0 holds the database
// date that "HP5" announces, so the terminal does not ask to replace it.

#include <string>

#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

// The store must not be running in this process; it is started on `folder`
// (created when missing) and stopped again. False with a message on failure.
QZ_EXPORT bool WriteSymbolDatabase(const Scenario& scenario, const std::string& folder, std::string* error);

// The date the database carries: the scenario's, else today's (YYYYMMDD).
QZ_EXPORT std::string SymbolDatabaseDate(const Scenario& scenario);

}  // namespace feedsim
