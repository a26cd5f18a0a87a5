#pragma once

#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

// Saves a widget's picture into `folder`, or into $QZ_GRAB_DIR when set, for
// a person to look at; true when it was written.
inline bool SaveGrab(QWidget& widget, const std::filesystem::path& folder, const char* name) {
  const char* dir = std::getenv("QZ_GRAB_DIR");
  const std::filesystem::path path = (dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : folder) / name;
  return widget.grab().save(QString::fromStdString(path.string()));
}
