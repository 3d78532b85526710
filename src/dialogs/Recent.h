// The recent-files dialog shown at start-up and by File|Open, and the recent-case list it
// keeps in the settings file (section "RecentFile", keys 1, 2, ... without an upper bound,
// names relative to ExeDir).
#pragma once

#include <QDialog>
#include <QString>

#include "case/Case.h"

class QListWidget;
class QPushButton;
class QLabel;
class QStatusBar;

namespace tavro {

class LanguageFile;

// Reads the list into c.RecentFileName/RecentComment[1..]; sets c.BaseDir from
// "CurrentFolder" when it is empty. Entries whose file is missing or is not a ".in" file
// are skipped, and a name equal to the one accepted before it is taken once.
void ReadRecentList(Case& c, const QString& settingsFile);

// Moves entry dumInt + 1 to the top (dumInt 0: no move), then drops every later duplicate
// of an earlier entry.
void UpdateRecentList(Case& c, int dumInt);

// Writes the entries as keys 1, 2, ... relative to ExeDir, replacing every numbered key.
void SaveRecentFile(const Case& c, const QString& settingsFile);

// A case folder holds results of the case `caseFile` ("x.in") when it has x_history.zip
// beside it or History/x_001.csv under it.
bool CaseHasResults(const QString& caseFile);

// Puts `caseFile` (with ".in") at the top of the list, before all the others, and saves it.
void PutOnTopOfRecentList(Case& c, const QString& settingsFile, const QString& caseFile);

class TRecentFile : public QDialog {
  Q_OBJECT
 public:
  // Reads the list (and "LANG" of the language file into c.Lang when the file exists).
  TRecentFile(Case& c, const QString& settingsFile, const LanguageFile& language,
              QWidget* parent = nullptr);

  // What the user chose.
  int DumInt() const { return dumInt_; }
  bool Animation() const { return animation_; }

  QListWidget* names() const { return names_; }
  QListWidget* comments() const { return comments_; }
  QPushButton* btnOpen() const { return btnOpen_; }
  QPushButton* btnOther() const { return btnOther_; }
  QPushButton* btnNew() const { return btnNew_; }
  QPushButton* btnAnime() const { return btnAnime_; }

  // Selects a list entry (0-based) as a click would.
  void selectEntry(int row);

 protected:
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillLists();
  void updateButtons();
  void openSelected();

  Case& c_;
  QString settingsFile_;
  int dumInt_ = 0;
  bool animation_ = false;
  bool closed_ = false;
  QLabel* title_ = nullptr;
  QLabel* header_ = nullptr;
  QListWidget* names_ = nullptr;
  QListWidget* comments_ = nullptr;
  QPushButton* btnOpen_ = nullptr;
  QPushButton* btnOther_ = nullptr;
  QPushButton* btnNew_ = nullptr;
  QPushButton* btnAnime_ = nullptr;
  QStatusBar* status_ = nullptr;
};

}  // namespace tavro
