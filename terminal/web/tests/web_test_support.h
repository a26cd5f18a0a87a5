#pragma once

// What the web tests share: a session host that only says whether it is
// logged in, a page with connection data, and a settings file of their own.

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "qelboardcore/page_data.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/settings.h"
#include "qelweb/service_headers.h"

namespace webtest {

class LoginHost final : public qel::SessionHost {
 public:
  void SubscribeQuotes(const char*, int) override {}
  void UnsubscribeQuotes(const char*, int) override {}
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return TRUE; }
  BOOL SubscribePage(const char*, int) override { return TRUE; }
  BOOL UnsubscribePage(const char*, int) override { return TRUE; }
  BOOL ResubscribePage(const char*, int) override { return TRUE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return m_loggedIn; }
  BOOL m_loggedIn = TRUE;
};

// A logged-in session on a page of "demo" with password "demo", and a
// settings file in a scratch folder, all undone at the end.
class Session {
 public:
  Session() {
    std::string pattern = std::filesystem::temp_directory_path() / "webXXXXXX";
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    qel::SetProfileFile(m_folder + "/Qel.ini");
    std::strcpy(m_page.m_userId, "demo");
    m_page.SetPassword("demo");
    qel::SetSessionHost(&m_host);
    qelweb::SetWebPageSource([this] { return &m_page; });
  }
  ~Session() {
    qelweb::SetWebPageSource({});
    qel::SetSessionHost(nullptr);
    qel::SetProfileFile({});
    std::filesystem::remove_all(m_folder);
  }
  const std::string& Folder() const { return m_folder; }

  LoginHost m_host;
  qel::CPageData m_page;

 private:
  std::string m_folder;
};

inline std::string Saved(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("web_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path.toStdString();
}

}  // namespace webtest
