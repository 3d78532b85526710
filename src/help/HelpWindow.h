// The help window: the contents, the keyword index and a full-text search on the left, the
// page on the right (links, back and forward, find in page, the page in the web browser).
#pragma once

#include <QDialog>
#include <QIcon>
#include <QUrl>
#include <functional>

#include "help/HelpFolder.h"

class QLineEdit;
class QPushButton;
class QTabBar;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavro {
class LanguageFile;
}

namespace tavro::help {

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  enum Tab { TabContents = 0, TabKeywords = 1, TabSearch = 2 };

  // `folder`: the help folder of the program (ExeDir + "/Help").
  explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

  // The folder the pages come from: `folder`, or its "ja" subfolder for the Japanese
  // interface when that exists. Texts of the window from section "HelpSearch" of the
  // language file, where it has them.
  void applyLanguage(const LanguageFile& language, int lang);
  const QString& pageFolder() const { return pages_; }

  // Help, Contents: the contents tab, the introduction when no page is shown yet.
  void ShowHelpContents();
  // F1: the page of help context `context` (0 or unknown: the introduction).
  void ShowContext(int context);

  // The tab rule: fills the tree for the tab.
  void selectTab(int tab);
  void ShowContents();
  void ShowIndex();
  void SearchText(const QString& text);
  void SearchIndex(const QString& text);
  // Shows `page` ("name.htm" in the page folder, optionally with "#anchor"); false when the
  // file does not exist.
  bool openPage(const QString& page);
  // The page shown in the web browser.
  bool openInBrowser();

  // Messages ("Sorry, failed to load contents file.") and the web browser, replaceable
  // for tests.
  std::function<void(QWidget*, const QString&)> inform;
  std::function<bool(const QUrl&)> openUrl;

  QTreeWidget* tree() const { return tree_; }
  QTextBrowser* browser() const { return browser_; }
  QTabBar* tabs() const { return tabs_; }
  QLineEdit* searchField() const { return edSearch_; }
  QPushButton* searchButton() const { return btnSearch_; }
  QLineEdit* findField() const { return find_; }
  // The file shown, "" when none.
  QString currentFile() const;
  // The text marked as a search hit in the page.
  const QString& highlighted() const { return highlight_; }

 private:
  void buildWindow();
  void loadIcons();
  void setTexts();
  QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const ContentsNode& node);
  void activate(QTreeWidgetItem* item);
  void findInPage(bool backward);
  void markHits();
  void linkClicked(const QUrl& url);
  // Shows the window (modal over a modal dialog); true when it was already shown.
  bool present();

  QString folder_;  // ExeDir/Help
  QString pages_;   // the folder of the current language
  QString highlight_;
  QIcon chapterShut_, chapterOpen_, pageIcon_;
  QTabBar* tabs_ = nullptr;
  QLineEdit* edSearch_ = nullptr;
  QPushButton* btnSearch_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QTextBrowser* browser_ = nullptr;
  QLineEdit* find_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* home_ = nullptr;
  QToolButton* external_ = nullptr;
  QToolButton* findNext_ = nullptr;
  QToolButton* findPrevious_ = nullptr;
  QString texts_[12];
};

// The help context of a key press: the first "helpContext" > 0 from the focused control
// up to its window, else that of the active window; 0 when there is none.
int HelpContextOf(QWidget* focus, QWidget* window);

// Sends F1, in any window of the program, to `show` with the context of the active
// window or control. Installed on the application; owned by `parent`.
void InstallHelpKey(QObject* parent, std::function<void(int)> show);

}  // namespace tavro::help
