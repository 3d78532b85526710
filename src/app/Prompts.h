// The questions, messages and file choices of the main window, behind one interface so
// that tests can answer them.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace tavro {

class Prompts {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~Prompts() = default;

  // Yes/No (and Cancel when `withCancel`) question.
  virtual Answer ask(QWidget* parent, const QString& caption, const QString& text,
                     bool withCancel) = 0;
  virtual void inform(QWidget* parent, const QString& text) = 0;
  // Something failed or was refused: shown with the error icon.
  virtual void error(QWidget* parent, const QString& text) { inform(parent, text); }
  // Full name of the chosen file, "" when cancelled.
  virtual QString openCaseFile(QWidget* parent, const QString& folder) = 0;
  virtual QString saveCaseFile(QWidget* parent, const QString& folder, const QString& proposed) = 0;
  // Shows a modal dialog (the recent-files dialog, the about box, the input dialogs);
  // returns its result.
  virtual int showModal(QDialog& dialog);
  // A data file the input dialogs read (series, profiles): full name, "" when cancelled.
  // `filter` as QFileDialog takes it; `current` the file chosen before, or a folder.
  virtual QString chooseDataFile(QWidget* parent, const QString& filter, const QString& current);
  // A file to read, the chooser titled `title` and opened in `folder`; "" when cancelled.
  virtual QString chooseFile(QWidget* parent, const QString& title, const QString& filter,
                             const QString& folder) {
    (void)title;
    return chooseDataFile(parent, filter, folder);
  }
  // The name a data file is saved under, "" when cancelled.
  virtual QString saveDataFile(QWidget* parent, const QString& filter, const QString& current);
  // A picture file (.png, .svg or .pdf) to write the figure to; "" when cancelled.
  virtual QString saveFigureFile(QWidget* parent, const QString& folder, const QString& proposed);
};

// Message boxes and file dialogs.
class DialogPrompts : public Prompts {
 public:
  Answer ask(QWidget* parent, const QString& caption, const QString& text,
             bool withCancel) override;
  void inform(QWidget* parent, const QString& text) override;
  void error(QWidget* parent, const QString& text) override;
  QString openCaseFile(QWidget* parent, const QString& folder) override;
  QString saveCaseFile(QWidget* parent, const QString& folder, const QString& proposed) override;
  QString chooseDataFile(QWidget* parent, const QString& filter, const QString& current) override;
  QString chooseFile(QWidget* parent, const QString& title, const QString& filter,
                     const QString& folder) override;
  QString saveDataFile(QWidget* parent, const QString& filter, const QString& current) override;

 private:
  QString dataFolder_;  // where the last data file was chosen
};

}  // namespace tavro
