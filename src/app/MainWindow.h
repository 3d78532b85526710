// The main window: start-up, the recent cases, the wizard, saving and running a case.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/AppFolders.h"
#include "app/CaseRun.h"
#include "app/Language.h"
#include "app/Prompts.h"
#include "app/Wizard.h"
#include "dialogs/WizardDialog.h"
#include "case/Case.h"
#include "case/CaseSummary.h"
#include "case/MaterialFiles.h"
#include "results/ChartView.h"
#include "results/Output.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QTranslator;

namespace tavro::help {
class HelpWindow;
}

namespace tavro {

class TRecentFile;
class TMyMessageDlg;
class TSoil;

struct MainWindowOptions {
  AppPaths paths;
  bool autoStart = true;               // the one-shot start-up timer
  std::shared_ptr<Prompts> prompts;    // null: message boxes and file dialogs
  std::shared_ptr<WizardPages> pages;  // null: no input dialog built yet
  RunCase run;                         // null: the simulation engine
  std::function<std::unique_ptr<MaterialFiles>()> materials;  // null: MakeMaterialFiles
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(MainWindowOptions options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  Case& currentCase() { return *case_; }
  const MainMessages& messages() const { return msg_; }
  // A problem of the start-up (the settings file could not be created), else "".
  const QString& startupProblem() const { return startupProblem_; }

  // Start-up, after the window exists: the recent cases, then the chosen case.
  void Timer1Timer();

  // Commands.
  void OpenCase();
  bool SaveInformations();
  void Wizard(int n);
  void ManageWizard();
  bool CheckModified();
  // Shows every problem that keeps the case from running; true when there was one.
  bool ShowRunRefusals();
  void FileSaveQuery();
  void Perform();
  // Starts the run without the question about graphs (Perform asks it first).
  void Execute(bool graph);
  // Esc: the run stops at its next time step.
  void StopRun();
  void Language();
  void About();
  // File ▸ Print: the figure (with its report) and the case summary through a printer.
  void Print();
  // File ▸ Export Figure: the figure as a PNG, SVG or PDF file.
  void ExportFigure();
  // "Animated Figure": opens the film of the case's records and shows its first frame.
  void PrepareAnime();
  TOutputResults& showResult() { return *ShowResult_; }
  QLineEdit* animeCounter() const { return animeCounter_; }
  // Closing: asks whether to keep the records of the case for the animation; kept ones go
  // into the case's archive, the others are removed.
  void TreatHistoryFile();

  // Reads CaseName + ".in" (asks for a file when CaseName is empty); false when not read.
  bool ReadCase();
  // Reads `file` without the wizard (the screenshot, tests).
  bool OpenCaseFile(const QString& file);

  bool running() const;
  void waitForRun();
  QAction* action(const QString& name) const { return actions_.value(name); }
  QLabel* statusPanel() const { return panel0_; }
  QProgressBar* progressBar() const { return progress_; }
  TMyMessageDlg& valueDialog() { return *valueDialog_; }
  // Shows an estimation's fitted soil (stage 1: after the retention stage, false to stop;
  // stage 2: at the end; the solute transport parameters when water flow is off).
  bool showFittedSoil(int stage, const TSoil& fitted);
  // What the input dialogs work with: `c`, the window's soils, prompts and texts.
  DialogContext dialogContext(Case& c);
  // The drawing surface with the charts and the report.
  ChartView* chartView() const { return chartView_; }
  // The help window (Help, Contents and F1).
  help::HelpWindow* helpWindow() const { return help_; }

 signals:
  void runFinished(bool ok);
  // The run-time figure of simulated time `time` (the case's time unit) has been drawn.
  void figureDrawn(double time);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class GuiHost;
  void buildMenus();
  void buildToolBar();
  void buildStatusBar();
  QAction* addCommand(QMenu* menu, const QString& name);
  void startDialog(std::unique_ptr<Case> before);
  bool afterStartDialog();
  void updateInputMenu();
  void updateCaption();
  void showCaseSummary();
  void setCommandsEnabled(bool on);
  void onRunFinished(bool ok, const QString& message);
  void onRecorded();
  void applyChartTexts();
  // A window text from section "Main" (English when the file lacks the key).
  QString say(const char* key, const QString& english) const;
  CaseSummaryTexts summaryTexts() const;
  void updateViewerControls();
  void openFilm(bool restore);
  void putOnTop(const QString& caseFile);
  QString settingsFile() const;

  MainWindowOptions options_;
  std::unique_ptr<Case> case_;
  void wireSoilChooser(MaterialFiles& materials);
  std::unique_ptr<MaterialFiles> materials_;
  // The copy of the window's soil that the current run reads (set before the run starts).
  std::shared_ptr<const TSoil> runSoil_;
  std::unique_ptr<GuiHost> host_;
  std::unique_ptr<TMyMessageDlg> valueDialog_;
  std::unique_ptr<TRecentFile> recent_;
  std::unique_ptr<CaseRunner> runner_;
  LanguageFile language_;
  MainMessages msg_;
  QString startupProblem_;
  QStringList runMessages_;
  bool animation_ = false;
  bool demonstration_ = false;
  QFont englishFont_;
  QHash<QString, QAction*> actions_;
  QLabel* panel0_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  ChartView* chartView_ = nullptr;
  std::unique_ptr<TOutputResults> ShowResult_;
  QLineEdit* animeCounter_ = nullptr;
  QStackedWidget* central_ = nullptr;
  bool closing_ = false;  // the window is closing: no more dialogs
  help::HelpWindow* help_ = nullptr;
  std::unique_ptr<QTranslator> qtTranslator_;
};

// The soil and plant files the program reads and writes with a case.
std::unique_ptr<MaterialFiles> MakeMaterialFiles();

}  // namespace tavro
