/*
 * Hands the message code the record to show and an id's module.
 */
#pragma once

#include "cormist/da32.h"

namespace cormist {

Da32ErrInfo ShownRecord();
Da32Module ModuleForId(std::uint32_t id);

}  // namespace cormist
