#pragma once

#include <string>

#include "folvane/qzdffile_base.h"

namespace folvane {

// The three file names of a container and where it is.
struct ContainerNames {
  explicit ContainerNames(const char* path) { CQZDFFileBase::ComposeFileName(path, idx, data, mirror); }
  // The path without the index extension.
  std::string Base() const { return idx.substr(0, idx.size() - 4); }

  std::string idx;
  std::string data;
  std::string mirror;
};

}  // namespace folvane
