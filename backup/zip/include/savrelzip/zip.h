#pragma once

// The backup archive: a ZIP writer and reader on zlib's raw deflate.
#include "savrelzip/zip_exception.h"
#include "savrelzip/zip_file_info.h"
#include "savrelzip/zip_reader.h"
#include "savrelzip/zip_writer.h"
