// The walk through the real terminal (tests/walk) reaches every command of
// the menus, the tool bars and the context menus and every dialog template:
// the resources as the program registers them, against the steps' table.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "larkwin/dialog_templates.h"
#include "platform/menu_resources.h"
#include "platform/tool_bar_resources.h"
#include "qelapp/app_strings.h"
#include "qelapp/connect_status_dialog.h"
#include "qelapp/terminal_app.h"
#include "qelbars/bar_resources.h"
#include "qelboardview/board_resources.h"
#include "qeloptions/option_resources.h"
#include "qelpickers/picker_resources.h"
#include "qelportfolio/portfolio_resources.h"
#include "qelres/strings.h"
#include "qelshellframes/shell_resources.h"
#include "qelshellgui/shell_resources.h"
#include "qelweb/web_resources.h"

namespace {

// One parsed row. The ids in `reaches` stay text, decimal for a command and "#id" for a template,
// spelled as the keys of Resources() are, so the two sets compare directly. `line` counts from 1
// and serves the failure messages.
struct Step {
  int line = 0;
  std::string name;
  std::string actions;
  std::string awaited;
  std::vector<std::string> reaches;
  bool walked = true;  // false: pending or unbuilt, with its reason
};

// The carriage return is cut at the end only, so rows from a file with CRLF endings read the same
// as others.
std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The separator is a bar with a blank on both sides; a bar without them stays part of its field.
// Neighbouring separators cannot share a blank: "a | | b" gives "a" and "| b", which is why an
// empty field is better written as "-". The result has one field more than there are separators,
// so it is never empty.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find(" | ", start);
    fields.push_back(Trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 3;
  }
  return fields;
}

// Every step of the table; a malformed line fails the test where it stands.
std::vector<Step> ReadSteps(const std::string& path) {
  std::ifstream in(path);
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A file that does not
  // open yields an empty list.
  EXPECT_TRUE(in) << path;
  std::vector<Step> steps;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Skipped rows still advance `number`, so a reported line matches the one an editor shows.
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 4) {
      ADD_FAILURE() << path << ":" << number << ": not four fields: " << line;
      continue;
    }
    Step step{number, fields[0], fields[1], fields[2], {}, true};
    // The fourth field lists ids parted by blanks; a lone "-" stands for none.
    std::istringstream words(fields[3]);
    for (std::string word; words >> word;)
      if (word != "-") step.reaches.push_back(word);
    step.walked = true;
    // The mark must open the actions and be followed by a blank and more text. "pending needs a
    // server" is not walked, while a bare "pending", its blank trimmed away, still counts as
    // walked.
    for (const char* mark : {"pending ", "unbuilt ", "offline "})
      if (step.actions.rfind(mark, 0) == 0) step.walked = false;
    steps.push_back(std::move(step));
  }
  return steps;
}

// This has to run before the registries are listed. A module left out here would have its commands
// demanded of no step, and walked steps that name them would fail.
void RegisterEverything() {
  qelres::RegisterProgramStrings();
  qelframes::RegisterShellResources();
  qelapp::RegisterAppResources();
  qelapp::RegisterConnectStatusTemplate();
  qelapp::CTerminalApp::RegisterPaneKinds();
  qelboard::RegisterBoardViewResources();
  qelbars::RegisterBarResources();
  qelweb::RegisterWebResources(qelapp::IDR_MAINFRAME);
  qel::OptionResources();
  qel::ShellResources();
  qel::PickerResources();
  qel::PortfolioResources();
}

void CollectCommands(const platform::MenuResource& items, const std::string& where,
                     std::map<std::string, std::string>& commands) {
  // Popups are descended into and add their text to the path, but are no entries themselves; id 0
  // is passed over. emplace keeps the first place found for an id that occurs twice.
  for (const platform::MenuItem& item : items) {
    if (item.IsPopup()) {
      CollectCommands(item.items, where + " > " + platform::StripMenuText(item.text), commands);
    } else if (item.id != 0) {
      commands.emplace(std::to_string(item.id), where + " > " + platform::StripMenuText(item.text));
    }
  }
}

// Command ids (decimal) and dialog templates ("#id"), each with where it is.
std::map<std::string, std::string> Resources() {
  // Menus are collected before tool bars, so a command found in both is described by its place in
  // the menu.
  RegisterEverything();
  std::map<std::string, std::string> found;
  for (platform::UINT id : platform::RegisteredMenuIds()) {
    if (auto menu = platform::LoadMenu(id)) CollectCommands(*menu, "menu " + std::to_string(id), found);
  }
  for (int id : platform::RegisteredToolBarIds()) {
    if (auto bar = platform::LoadToolBarResource(nullptr, id)) {
      for (platform::UINT command : bar->commands)
        if (command != 0) found.emplace(std::to_string(command), "tool bar " + std::to_string(id));
    }
  }
  for (const std::string& name : larkwin::RegisteredDialogTemplateNames()) found.emplace(name, "dialog template");
  return found;
}

const std::string kTable = QEL_WALK_STEPS;

TEST(WalkTable, EveryCommandAndDialogTemplateIsReachedByAStep) {
  const std::vector<Step> steps = ReadSteps(kTable);
  ASSERT_FALSE(steps.empty());
  // The known ids guard the loop over the resources: with nothing registered it would check
  // nothing and pass.
  const std::map<std::string, std::string> resources = Resources();
  // The main menu, the board's bars, the pane menu and the dialogs are there.
  for (const char* known : {"10001", "10005", "10051", "32774", "#211", "#202", "#209"})
    EXPECT_TRUE(resources.count(known)) << known;
  std::set<std::string> reached;
  // Steps that are not walked count here too, so a command is covered as soon as a pending step
  // names it.
  for (const Step& step : steps) reached.insert(step.reaches.begin(), step.reaches.end());
  for (const auto& [id, where] : resources)
    EXPECT_TRUE(reached.count(id)) << id << " (" << where << ") is reached by no step of " << kTable;
  // A walked step names only what exists; a pending one may name what others build.
  for (const Step& step : steps) {
    if (!step.walked) continue;
    for (const std::string& id : step.reaches)
      EXPECT_TRUE(resources.count(id)) << kTable << ":" << step.line << ": " << id << " is no command or template";
  }
}

TEST(WalkTable, StepsHaveUniqueNamesAndEachWaitsForSomething) {
  const std::vector<Step> steps = ReadSteps(kTable);
  std::set<std::string> names;
  for (const Step& step : steps) {
    // insert().second is false when the name was already in the set, so the later of two equal
    // rows is the one reported.
    EXPECT_TRUE(names.insert(step.name).second) << kTable << ":" << step.line << ": " << step.name << " twice";
    EXPECT_EQ(step.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos)
        << kTable << ":" << step.line << ": a name is a screenshot's file name";
    if (step.walked)
      EXPECT_FALSE(step.awaited.empty() || step.awaited == "-") << kTable << ":" << step.line << ": waits for nothing";
  }
}

}  // namespace
