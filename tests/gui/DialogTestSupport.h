// Driving one input dialog: a case, scripted prompts and the context the dialog works in;
// fields are found by their object names.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>
#include <memory>

#include "GuiTestSupport.h"
#include "app/Language.h"
#include "dialogs/WizardDialog.h"

namespace testing {

struct DialogFixture {
  std::unique_ptr<tavro::Case> c = std::make_unique<tavro::Case>();
  ScriptedPrompts prompts;
  tavro::LanguageFile language;
  tavro::DialogContext ctx{*c, prompts, language};

  explicit DialogFixture(const QString& languageFile = {})
      : language(languageFile.isEmpty() ? tavro::LanguageFile() : tavro::LanguageFile(languageFile)) {
    c->BaseDir = "/cases";
    c->SetDefaultValues();
    c->CaseName = "/cases/example";  // an opened case, not a new one
  }
};

template <class T>
T* Child(const QWidget& form, const char* name) {
  T* w = form.findChild<T*>(name);
  if (!w) qFatal("no control %s", name);
  return w;
}

inline QLineEdit* Edit(const QWidget& form, const char* name) { return Child<QLineEdit>(form, name); }
inline QString TextOf(const QWidget& form, const char* name) { return Edit(form, name)->text(); }

// Types into a field and leaves it, as a user does.
inline void Type(const QWidget& form, const char* name, const QString& text) {
  QLineEdit* e = Edit(form, name);
  e->setText(text);
  emit e->editingFinished();
}

inline void Choose(const QWidget& form, const char* name, int item) {
  Child<QComboBox>(form, name)->setCurrentIndex(item);
}

// The dialog is still open after a button: it refused a value.
inline bool StillOpen(const QDialog& d) { return d.isVisible(); }

}  // namespace testing
