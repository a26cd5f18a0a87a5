#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

// Where the looks of the controls are left for a person to see: a folder of
// the run's own, named in the output.
inline QString GrabPath(const char* name) {
  static const QString folder = [] {
    QTemporaryDir made(QDir::temp().filePath("larkwin-grabs-XXXXXX"));
    made.setAutoRemove(false);
    std::printf("grabs in %s\n", qPrintable(made.path()));
    return made.path();
  }();
  return QDir(folder).filePath(QString("larkwin_") + name + ".png");
}
