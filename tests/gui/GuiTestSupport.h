// Shared pieces of the GUI tests: a throw-away program folder and home folder, and
// prompts that answer from a script instead of a person.
#pragma once

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <deque>
#include <functional>

#include "app/MainWindow.h"

namespace testing {

// A case file with the given description; water flow, one layer.
inline void WriteCase(const QString& file, const QString& comment, int mode = 1) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  f.open(QIODevice::WriteOnly | QIODevice::Text);
  QTextStream(&f) << ">>>>>>>>>  Case Information File for TAVRO_1D version 2.21 <<<<<<<<<<<\n\n"
                  << comment << "\n\n"
                  << "Mode = " << mode << "\nwater = True\nsolute = False\nheat = False\n"
                  << "depth of lower boundary = 100\nnumber of layer = 1\n"
                  << "number of observation point = 0\nunit of time = 3600\nfinal time = 24\n"
                  << "1st layer = Loam\ntype of initial condition for water = 2\n"
                  << "initial pressure head(cm) = -100\ntype of A.B.C. = 1\n";
}

inline void WriteText(const QString& file, const QString& text) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(text.toUtf8());
}

inline QString ReadText(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// exe/ (the program folder, with the shipped settings and cases) and home/.
struct Folders {
  QTemporaryDir root;
  QString exe = root.path() + "/exe";
  QString home = root.path() + "/home";
  QString settings = home + "/.TAVRO_1D.ini";

  Folders() {
    QDir().mkpath(exe);
    QDir().mkpath(home);
  }
  tavro::AppPaths paths() const { return {exe, home, exe + "/TAVRO_1D.lng"}; }
  // Recent entries, relative to exe, as the settings file holds them.
  void writeSettings(const QStringList& recent, const QString& currentFolder = "Cases") const {
    QString text = "[Options]\nCurrentFolder=" + currentFolder + "\n\n[RecentFile]\n";
    for (int i = 0; i < recent.size(); ++i)
      if (!recent[i].isEmpty()) text += QString::number(i + 1) + "=" + recent[i] + "\n";
    WriteText(settings, text);
  }
};

// Answers in order; records what was asked and told.
struct ScriptedPrompts : tavro::Prompts {
  std::deque<Answer> answers;
  QStringList asked, told;
  QString openFile, saveFile, figureFile;
  int opened = 0;
  std::function<int(QDialog&)> modal = [](QDialog&) { return int(QDialog::Rejected); };

  Answer ask(QWidget*, const QString&, const QString& text, bool withCancel) override {
    asked << text;
    if (answers.empty()) return withCancel ? Answer::Cancel : Answer::No;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void inform(QWidget*, const QString& text) override { told << text; }
  // Errors are told too, and kept apart: they get the error icon.
  QStringList errors;
  void error(QWidget*, const QString& text) override {
    told << text;
    errors << text;
  }
  QString openCaseFile(QWidget*, const QString&) override {
    ++opened;
    return openFile;
  }
  QString saveCaseFile(QWidget*, const QString&, const QString&) override { return saveFile; }
  int showModal(QDialog& d) override { return modal(d); }
  // Data files chosen in the input dialogs, in order ("" cancels); what was offered.
  std::deque<QString> dataFiles;
  QStringList offered;
  QString chooseDataFile(QWidget*, const QString&, const QString& current) override {
    offered << current;
    if (dataFiles.empty()) return {};
    const QString f = dataFiles.front();
    dataFiles.pop_front();
    return f;
  }
  QString saveDataFile(QWidget* parent, const QString& filter, const QString& current) override {
    return chooseDataFile(parent, filter, current);
  }
  QString saveFigureFile(QWidget*, const QString&, const QString&) override { return figureFile; }
};

// Wizard dialogs that press buttons from a script ('N' Next, 'B' Back, 'X' Execute,
// 'C' window close); Next when the script is used up.
struct ScriptedPages : tavro::WizardPages {
  QList<int> existing;  // empty: every dialog exists
  QString buttons;
  QList<int> visits;

  bool has(int n) const override { return existing.isEmpty() || existing.contains(n); }
  void show(int n, tavro::Case& c) override {
    visits << n;
    const QChar b = visits.size() <= buttons.size() ? buttons[visits.size() - 1] : QChar('N');
    c.DialogBox = -1;
    if (b == 'N') {
      c.DialogBox = std::int8_t(tavro::WizardNext(n, c));
      c.GoAhead = true;
    } else if (b == 'B') {
      c.DialogBox = std::int8_t(tavro::WizardBack(n, c));
      c.GoAhead = false;
    } else if (b == 'X') {
      c.DialogBox = 0;
    }
  }
};

// A window that starts without its timer and with soil and plant files left alone, so
// that the small cases above open without a soil library.
inline tavro::MainWindowOptions TestOptions(const Folders& f,
                                            std::shared_ptr<tavro::Prompts> prompts = {},
                                            std::shared_ptr<tavro::WizardPages> pages = {}) {
  tavro::MainWindowOptions o;
  o.paths = f.paths();
  o.autoStart = false;
  o.prompts = prompts ? prompts : std::make_shared<ScriptedPrompts>();
  o.pages = pages ? pages : std::make_shared<ScriptedPages>();
  o.materials = [] { return std::make_unique<tavro::NoMaterialFiles>(); };
  return o;
}

}  // namespace testing
