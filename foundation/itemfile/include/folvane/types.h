#pragma once

#include "platform/bool.h"
