/*
 * Runs the reference script through python3 and returns its standard output line by line, or an
 * empty list when the pipe cannot be opened.
 */
#pragma once

// The lines the chart's reference script prints.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace charttest {

inline std::vector<std::string> ReferenceLines() {
  std::vector<std::string> lines;
  const std::string command = std::string("python3 ") + QEL_CHART_REFERENCE_SCRIPT;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return lines;
  std::string line;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) {
    line += buffer;
    // A line longer than the buffer arrives in pieces, joined until its newline.
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  return lines;
}

}  // namespace charttest
