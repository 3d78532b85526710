// What every input dialog of the wizard shares: the context it works in, the Execute, Back
// and Next buttons, and closing. A dialog edits a copy of the case and stores it when it
// closes by any path (a button, Esc, the window's close button): all of its fields or none.
// A value that is not a number or is out of range is refused with a message, its field gets
// the focus and the dialog stays open.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "case/Case.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavro {

class Host;
class LanguageFile;
class MaterialFiles;
class Prompts;
class TMyMessageDlg;
class TSoil;

// Everything a dialog may use. The case is the window's case; the dialogs write it only
// when they close.
struct DialogContext {
  Case& c;
  Prompts& prompts;
  const LanguageFile& language;
  TSoil* soil = nullptr;
  MaterialFiles* materials = nullptr;
  TMyMessageDlg* valueDialog = nullptr;
  Host* host = nullptr;
};

// The shortest text of `v` that reads back as the same number.
QString NumberText(double v);
// A number typed by the user, "." as the decimal point whatever the locale.
std::optional<double> ParseNumber(const QString& text);
// Accepts only what can grow into a number ("-", "1.", "2e" while typing).
void SetNumberValidator(QLineEdit* edit);

// Texts from the language file: controls marked with SetText (or SetItems) take the value
// of key NAME.Caption (NAME.Items.Text) of `section` when the file exists; a missing key
// gives an empty text, as in every window of the program.
void SetText(QWidget* control, const char* name, const QString& english);
// The same for texts added after the first catalogue: a file without the key keeps the
// English text instead of an empty one.
void SetOwnText(QWidget* control, const char* name, const QString& english);
void SetOwnItems(QComboBox* list, const char* name, const QStringList& english);
void SetItems(QComboBox* list, const char* name, const QStringList& english);
void ApplyTexts(QWidget* form, const LanguageFile& language, const QString& section);

class TWizardDialog : public QDialog {
  Q_OBJECT
 public:
  TWizardDialog(DialogContext& ctx, int number, QWidget* parent = nullptr);

  QPushButton* executeButton() const { return btnExecute_; }
  QPushButton* backButton() const { return btnBack_; }
  QPushButton* nextButton() const { return btnNext_; }
  // A text of this dialog's section of the language file, English without one.
  QString say(const char* key, const QString& english) const;

 protected:
  enum class Action { Close, Execute, Back, Next };

  // Copies the controls into `work`; false after refuse() when a value is wrong.
  virtual bool store(Case& work) = 0;
  // Shows `text`, focuses `field` and keeps the dialog open.
  bool refuse(QWidget* field, const QString& text);
  // A field's number into `out`; refused when it is not one.
  bool number(QLineEdit* field, double& out);
  // The texts of this dialog's section, each control keeping its English when the file has
  // no key for it (dialogs that the first catalogue left in English).
  void applyOwnTexts();
  // The button row (Back only where there is one before), added to `layout`.
  void addButtons(QBoxLayout* layout, bool withBack);
  void done(int r) override;
  // The button that is closing the dialog (Close for Esc or the window's close button).
  Action pressed() const { return action_; }

  // The file chooser of the data files: `file` gets the full name of the chosen file, and
  // `field` then shows it relative to the case folder.
  bool selectFile(std::string& file, QLineEdit* field);
  QString relative(const std::string& file) const;

  DialogContext& ctx_;
  QString section_;  // of the language file
  // The case being edited: choices that take effect at once (a file chosen) go here, the
  // fields join them on closing.
  Case& w() { return *work_; }
  const Case& w() const { return *work_; }
  int number_;

 private:
  void press(Action a);
  std::unique_ptr<Case> work_;
  Action action_ = Action::Close;
  QPushButton* btnExecute_ = nullptr;
  QPushButton* btnBack_ = nullptr;
  QPushButton* btnNext_ = nullptr;
};

}  // namespace tavro
