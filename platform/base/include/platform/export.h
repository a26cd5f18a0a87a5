#pragma once

// Everything is hidden by default; this marks what a shared library exports.
#define QZ_EXPORT __attribute__((visibility("default")))
