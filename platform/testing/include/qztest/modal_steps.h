#pragma once

// Steps for widget tests that drive modal dialogs: what the loop has pending
// is run, and an action waits for the next modal dialog to open.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace qztest {

// Runs posted events and what they post in turn, a few rounds deep.
inline void RunPending() {
  for (int round = 0; round < 3; ++round) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
}

// `act` runs on the modal dialog that the next step opens (null when none
// opened), from inside that dialog's own loop.
inline void OnNextModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

}  // namespace qztest
