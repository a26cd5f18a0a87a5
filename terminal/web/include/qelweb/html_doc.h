#pragma once

#include "platform/document.h"

// The web page document: no data of its own; it cannot be made where no
// browser can run (error 12080).
class QZ_EXPORT CHtmlDoc : public platform::CDocument {
  QZ_DECLARE_SERIAL(CHtmlDoc)

 public:
  BOOL OnNewDocument() override;
};
