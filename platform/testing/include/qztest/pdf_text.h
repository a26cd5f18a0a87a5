#pragma once

// Reads back the PDF files that printing tests write, with the poppler
// tools: the page count and title (pdfinfo), a page's text (pdftotext) and
// a page as a PNG (pdftoppm). Also an environment variable set for a scope.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace qztest {

// Standard output of a tool, or nothing when it did not run or failed.
inline std::optional<QString> ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A field of pdfinfo ("Pages", "Title"), trimmed; empty when missing.
inline QString PdfInfoField(const QString& pdf, const QString& field) {
  const std::optional<QString> info = ToolOutput("pdfinfo", {pdf});
  if (!info) return {};
  for (const QString& line : info->split(u'\n')) {
    if (line.startsWith(field + u':')) return line.mid(field.size() + 1).trimmed();
  }
  return {};
}

inline int PdfPageCount(const QString& pdf) { return PdfInfoField(pdf, "Pages").toInt(); }

// The text of one page (from 1), laid out as on the page.
inline QString PdfPageText(const QString& pdf, int page) {
  const QString number = QString::number(page);
  return ToolOutput("pdftotext", {"-layout", "-f", number, "-l", number, pdf, "-"}).value_or(QString());
}

// Renders one page (from 1) at `dpi` into `png`; true when written.
inline bool PdfPageToPng(const QString& pdf, int page, int dpi, const QString& png) {
  QString stem = png;
  if (stem.endsWith(".png")) stem.chop(4);
  const QString number = QString::number(page);
  return ToolOutput("pdftoppm",
                    {"-png", "-singlefile", "-r", QString::number(dpi), "-f", number, "-l", number, pdf, stem})
      .has_value();
}

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
    if (m_had) m_old = qgetenv(name);
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~ScopedEnv() {
    if (m_had) qputenv(m_name, m_old);
    else qunsetenv(m_name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  bool m_had;
  QByteArray m_old;
};

}  // namespace qztest
