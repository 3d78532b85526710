/*
 * Holds the number and language-text helpers that every wizard dialog uses, and the base dialog
 * that closes it. Text controls are marked by SetText or SetItems with an "lngKey" property, and
 * ApplyTexts later replaces their English from the language file. The "lngKeep" property makes a
 * missing key keep the English text. A button calls press(), which records the action and calls
 * accept(); that reaches done(). done() lets the derived store() fill a copy of the working case,
 * and only when store() succeeds does it pick the next DialogBox and replace the window's case.
 */
#include "dialogs/WizardDialog.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <charconv>
#include <cmath>

#include "app/Language.h"
#include "app/Prompts.h"
#include "app/Wizard.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

// The general format is used when it reads back exactly. An empty optional from ParseDouble
// compares unequal, which also falls through to to_chars.
QString NumberText(double v) {
  const std::string general = FloatToStr(v);
  if (ParseDouble(general) == v) return QString::fromStdString(general);
  char buf[40];
  // Without a format, to_chars writes the shortest text that parses back to the same double, and
  // 40 characters hold any of those.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round trip
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

std::optional<double> ParseNumber(const QString& text) {
  const auto v = ParseDouble(text.toStdString());
  // Text that parses to infinity or NaN counts as no number, so the fields never store them.
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

void SetNumberValidator(QLineEdit* edit) {
  // Every part is optional, so "", "-", "1.", "." and "2e" all match while typing. The validator
  // is a child of the edit, which deletes it.
  static const QRegularExpression number(R"([-+]?[0-9]*\.?[0-9]*([eE][-+]?[0-9]*)?)");
  edit->setValidator(new QRegularExpressionValidator(number, edit));
}

// The English text is set at once, so with no language file the control shows it. Widgets other
// than labels, buttons and group boxes get only the name and the key.
void SetText(QWidget* control, const char* name, const QString& english) {
  control->setObjectName(name);
  control->setProperty("lngKey", QString(name) + ".Caption");
  if (auto* l = qobject_cast<QLabel*>(control)) l->setText(english);
  else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(english);
  else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(english);
}

void SetOwnText(QWidget* control, const char* name, const QString& english) {
  SetText(control, name, english);
  control->setProperty("lngKeep", true);
}

void SetOwnItems(QComboBox* list, const char* name, const QStringList& english) {
  SetItems(list, name, english);
  list->setProperty("lngKeep", true);
}

// The English items go in now. ApplyTexts later swaps the whole list by key, so the order of the
// items must match the language file's.
void SetItems(QComboBox* list, const char* name, const QStringList& english) {
  list->setObjectName(name);
  list->setProperty("lngKey", QString(name) + ".Items.Text");
  list->addItems(english);
}

// With no language file nothing changes. Every descendant that has a key is visited, including the
// controls of child group boxes.
void ApplyTexts(QWidget* form, const LanguageFile& language, const QString& section) {
  if (!language.exists()) return;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString key = w->property("lngKey").toString();
    if (key.isEmpty()) continue;
    // Without lngKeep, a missing key still replaces the text, with whatever language.message
    // returns for it.
    if (w->property("lngKeep").toBool() && !language.has(section, key)) continue;
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      // Signals are blocked so that clearing and refilling the list does not run the dialog's
      // change handlers. The old index is then selected again in the translated list.
      const int selected = list->currentIndex();  // the choice stays with its index
      const QSignalBlocker quiet(list);
      list->clear();
      list->addItems(language.items(section, key));
      list->setCurrentIndex(selected);
      continue;
    }
    const QString text = language.message(section, key);
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  }
}

TWizardDialog::TWizardDialog(DialogContext& ctx, int number, QWidget* parent)
    : QDialog(parent), ctx_(ctx), number_(number), work_(std::make_unique<Case>(ctx.c)) {
  // Until a button says otherwise, closing leaves the wizard without a run.
  ctx_.c.DialogBox = -1;
  // work_ was copied from ctx.c in the initialiser list, before ctx_.c got -1. The copy needs its
  // own -1 because done() starts from it.
  work_->DialogBox = -1;
}

QString TWizardDialog::say(const char* key, const QString& english) const {
  return ctx_.language.text(section_, key, english);
}

// Marking every keyed control lngKeep first makes any key the file lacks keep its English text.
void TWizardDialog::applyOwnTexts() {
  for (QWidget* w : findChildren<QWidget*>())
    if (!w->property("lngKey").toString().isEmpty()) w->setProperty("lngKeep", true);
  ApplyTexts(this, ctx_.language, section_);
}

QString TWizardDialog::relative(const std::string& file) const {
  return QString::fromStdString(GetRelativeDirectory(w().BaseDir, file));
}

// The chooser starts at the current file, or at the case folder when there is none. On cancel,
// `file` is kept but `field` is still rewritten from it.
bool TWizardDialog::selectFile(std::string& file, QLineEdit* field) {
  const QString chosen = ctx_.prompts.chooseDataFile(
      this,
      ctx_.language.text("Dialogs", "TextFileFilter",
                         "Text File (*.dat *.csv *.prn *.txt);;All files (*)"),
      QString::fromStdString(file.empty() ? w().BaseDir : file));
  if (!chosen.isEmpty()) file = chosen.toStdString();
  if (field) field->setText(relative(file));
  return !chosen.isEmpty();
}

// Back is created only with withBack; the loop skips its null pointer. With autoDefault off on all
// three buttons, Enter in a field always presses Next, the only default button.
void TWizardDialog::addButtons(QBoxLayout* layout, bool withBack) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  btnExecute_ = new QPushButton(this);
  SetText(btnExecute_, "Execute", "&Execute");
  if (withBack) {
    btnBack_ = new QPushButton(this);
    SetText(btnBack_, "Back", "<< &Back");
  }
  btnNext_ = new QPushButton(this);
  SetText(btnNext_, "Next", "&Next >>");
  for (QPushButton* b : {btnExecute_, btnBack_, btnNext_}) {
    if (!b) continue;
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  btnNext_->setDefault(true);
  connect(btnExecute_, &QPushButton::clicked, this, [this] { press(Action::Execute); });
  if (btnBack_) connect(btnBack_, &QPushButton::clicked, this, [this] { press(Action::Back); });
  connect(btnNext_, &QPushButton::clicked, this, [this] { press(Action::Next); });
  layout->addLayout(row);
}

// action_ must be set before accept(), because accept() calls done() and done() reads it. If
// store() refuses, the dialog stays open, and the reset makes a later Esc count as Close.
void TWizardDialog::press(Action a) {
  action_ = a;
  accept();
  action_ = Action::Close;  // still open: a later Esc leaves the wizard
}

// Returns false so that store() can end with `return refuse(...)`.
bool TWizardDialog::refuse(QWidget* field, const QString& text) {
  ctx_.prompts.error(this, text);
  if (field) {
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
  }
  return false;
}

// On failure, `out` is left unchanged and the dialog keeps the field focused.
bool TWizardDialog::number(QLineEdit* field, double& out) {
  const auto v = ParseNumber(field->text());
  if (!v)
    return refuse(field, ctx_.language.text("Dialogs", "MsgNotANumber", "\"%1\" is not a valid number.")
                             .arg(field->text()));
  out = *v;
  return true;
}

// store() works on a fresh copy, so a refused value leaves work_ (and the choices already made in
// it) untouched and writes no field at all. Returning without QDialog::done keeps the dialog open.
void TWizardDialog::done(int r) {
  auto work = std::make_unique<Case>(*work_);
  if (!store(*work)) return;
  switch (action_) {
    case Action::Close:
      work->DialogBox = -1;
      break;
    case Action::Execute:
      work->DialogBox = 0;
      break;
    case Action::Back:
      work->GoAhead = false;
      // WizardBack and WizardNext pick the next dialog's number from this dialog's number and the
      // stored case.
      work->DialogBox = static_cast<std::int8_t>(WizardBack(number_, *work));
      break;
    case Action::Next:
      work->GoAhead = true;
      work->DialogBox = static_cast<std::int8_t>(WizardNext(number_, *work));
      break;
  }
  // The window's case is replaced as a whole only here, after store() has accepted every field.
  ctx_.c = std::move(*work);
  QDialog::done(r);
}

}  // namespace tavro
