#pragma once

// The print job's status dialog (AFX_IDD_PRINTDLG): the document, the
// printer, the port or file and the page, with a Cancel button that sets the
// process's Cancel flag.

#include <QDialog>
#include <string>

namespace platform {

class PrintStatusDialog final : public QDialog {
 public:
  PrintStatusDialog(QWidget* parent, const std::string& docName, const std::string& printer,
                    const std::string& port);
  void SetPage(const std::string& text);

 protected:
  void reject() override;
};

}  // namespace platform
