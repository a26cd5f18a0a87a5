#pragma once

// The system's yes/no results: an int that is 0 for FALSE.
using BOOL = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
