#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

#include "app/EngineRun.h"
#include "app/FigureCommands.h"
#include "app/RunTexts.h"
#include "app/WizardDialogs.h"
#include "case/CaseFile.h"
#include "case/CaseSummary.h"
#include "case/CheckCase.h"
#include "case/History.h"
#include "dialogs/GreetingBox.h"
#include "dialogs/MyMsgDlg.h"
#include "dialogs/Recent.h"
#include "help/HelpContext.h"
#include "help/HelpWindow.h"
#include "dialogs/SoilConductivity.h"
#include "dialogs/SoilGroups.h"
#include "dialogs/SoilRetention.h"
#include "materials/SoilPlantFiles.h"
#include "results/Export.h"
#include "util/NumberFormat.h"
#include "util/Paths.h"

namespace tavro {

std::unique_ptr<MaterialFiles> MakeMaterialFiles() { return std::make_unique<SoilPlantFiles>(); }

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Menu commands and tool-button hints: language-file key and built-in text.
struct Text {
  const char* key;
  const char* english;
};
constexpr Text MenuTexts[] = {
    {"File1", "&File"},
    {"Open1", "&Open..."},
    {"SaveAs1", "&Save as..."},
    {"Print1", "&Print..."},
    {"Exit1", "E&xit"},
    {"Input1", "&Input"},
    {"IG", "&General Information"},
    {"IP", "&Position Information"},
    {"ISP", "Soil &Properties"},
    {"ISR", "&Retention Curve"},
    {"ISK", "Hydraulic &Conductivity"},
    {"ISS", "&Solute Movement"},
    {"ISH", "&Heat Movement"},
    {"ISE", "&Enhancement Factor"},
    {"IW", "&Water Flow Information"},
    {"IA", "&Atmospheric Boundary....."},
    {"ISM", "Solute &Movement...."},
    {"II", "&Inverse Parameter Estimation"},
    {"Execute1", "&Execute"},
    {"Output", "&Output"},
    {"ConvertToRate", "&cum. amount -> rate"},
    {"AnimatedFigure1", "&Animated Figure"},
    {"PlayorStop2", "&Play or Stop"},
    {"Slow2", "&Slow"},
    {"FastForward2", "&Fast Forward"},
    {"Rewind2", "&Rewind"},
    {"ShowObservationFigure", "Show &Observation Figure"},
    {"ShowProfileFigure", "Show &Profile Figure"},
    {"Help1", "&Help"},
    {"Contents1", "&Contents"},
    {"About1", "&About..."},
};
// Commands that the language file does not name keep these texts.
constexpr Text FixedTexts[] = {
    {"IPlant", "Plant Properties"},
    {"IIrg", "&Optimization of Irrigation Amount"},
    {"OutflowAndPressure", "&Outflow and Pressure"},
    {"ExportFigure", "&Export Figure..."},
};
constexpr Text HintTexts[] = {
    {"ToolButton1", "Load information file"},      {"ToolButton2", "Save current informations"},
    {"ToolButton3", "Edit conditions and retry."}, {"ToolButton4", "Execute"},
    {"tbSaveProfile", "Save the profiles shown"},
};
// Input menu commands in wizard order: the command for dialog n is WizardItems[n - 1].
const char* const WizardItems[] = {"IG", "IP", "ISR", "ISK", "ISS",    "ISH", "ISE",
                                   "IW", "IA", "ISM", "II",  "IPlant", "IIrg"};

}  // namespace

// The case reader's questions, answered with the value-entry dialog; messages in a box.
class MainWindow::GuiHost : public Host {
 public:
  explicit GuiHost(MainWindow& w) : w_(w) {}
  // The request names the file, line and key, says what is wrong and gives the unit.
  std::optional<double> askFloat(const std::string&, const std::string&, double def,
                                 const ValueSource& source) override {
    const ValueRequest r = RequestFor(source);
    return w_.valueDialog().ReceiveFloat(r.caption, r.prompt, r.unit, def, 80, 1, r.detail);
  }
  std::optional<long long> askInteger(const std::string&, const std::string&, long long def,
                                      const ValueSource& source) override {
    const ValueRequest r = RequestFor(source);
    return w_.valueDialog().ReceiveInteger(r.caption, r.prompt, r.unit, def, 50, 1, r.detail);
  }
  void message(const std::string& text) override { w_.options_.prompts->inform(&w_, Q(text)); }
  bool confirm(const std::string& question) override {
    return w_.options_.prompts->ask(&w_, QString(), Q(question), false) == Prompts::Answer::Yes;
  }

 private:
  MainWindow& w_;
};

// ---------------------------------------------------------------- start-up

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), case_(std::make_unique<Case>()) {
  if (!options_.prompts) options_.prompts = std::make_shared<DialogPrompts>();
  if (!options_.pages)
    options_.pages =
        std::make_shared<DialogPages>(this, [this](Case& c) { return dialogContext(c); });
  setObjectName("Main");
  static const QFont startFont = QApplication::font();  // before any language changed it
  englishFont_ = startFont;

  // Folders and settings first: on the first start the shipped settings are copied
  // before anything reads them.
  startupProblem_ = SetFolders(*case_, options_.paths);
  language_ = LanguageFile(LanguageFilePath(*case_, options_.paths));
  recent_ = std::make_unique<TRecentFile>(*case_, settingsFile(), language_, this);
  case_->SetDefaultValues();
  if (options_.autoStart) QTimer::singleShot(500, this, &MainWindow::Timer1Timer);

  materials_ = options_.materials ? options_.materials() : MakeMaterialFiles();
  wireSoilChooser(*materials_);
  host_ = std::make_unique<GuiHost>(*this);
  valueDialog_ = std::make_unique<TMyMessageDlg>(this);
  // A run takes the soil as the window holds it, unsaved edits included.
  RunCase run = options_.run ? options_.run : [this](const Case& c, Host& host) {
    return RunWithEngine(c, host, runSoil_.get());
  };
  runner_ = std::make_unique<CaseRunner>(std::move(run), this);
  connect(runner_.get(), &CaseRunner::finished, this, &MainWindow::onRunFinished);
  connect(runner_.get(), &CaseRunner::status, this, [this](const QString& text) {
    panel0_->setText("  " + LocalizeRunText(text, language_));
  });
  runner_->setSoilViewer(
      [this](int stage, const TSoil& fitted) { return showFittedSoil(stage, fitted); });
  runner_->setQuestion([this](const QString& question) {  // "save current results?" after Esc
    return options_.prompts->ask(this, QString(), LocalizeRunText(question, language_), false) ==
           Prompts::Answer::Yes;
  });
  // The engine's remarks ("Run time = ...") are shown together when the run has ended.
  connect(runner_.get(), &CaseRunner::message, this,
          [this](const QString& text) { runMessages_ << LocalizeRunText(text, language_); });

  help_ = new help::HelpWindow(Q(case_->ExeDir) + "/Help", this);
  help::InstallHelpKey(this, [this](int context) { help_->ShowContext(context); });
  setProperty(help::HelpContextProperty, help::hcMainWindow);
  chartView_ = new ChartView;
  ShowResult_ = std::make_unique<TOutputResults>(chartView_);
  buildMenus();
  buildToolBar();
  buildStatusBar();
  summary_ = new QPlainTextEdit(this);
  summary_->setReadOnly(true);
  summary_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The case summary until a run starts, then the charts of the run.
  auto* scroll = new ChartArea(chartView_);
  scroll->setObjectName("ChartArea");
  central_ = new QStackedWidget(this);
  central_->addWidget(summary_);
  central_->addWidget(scroll);
  setCentralWidget(central_);
  connect(runner_.get(), &CaseRunner::recorded, this, &MainWindow::onRecorded);
  connect(ShowResult_.get(), &TOutputResults::stateChanged, this,
          &MainWindow::updateViewerControls);
  connect(ShowResult_.get(), &TOutputResults::frameShown, this, [this](int, double time) {
    animeCounter_->setText(Q(FloatToStr(time)));
  });
  connect(ShowResult_.get(), &TOutputResults::problem, this, [this](const QString& text) {
    options_.prompts->error(this, LocalizeRunText(text, language_));
  });
  updateViewerControls();
  if (!startupProblem_.isEmpty()) panel0_->setText(startupProblem_);

  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &MainWindow::StopRun);
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(f2, &QShortcut::activated, this, [this] {
    case_->Graph = case_->Graph == 1 ? 0 : 1;
    runner_->setGraph(case_->Graph == 1);
  });

  updateCaption();
  Language();
  // The drawing surface (1000 × 600 px) with the menus, tools and status bar.
  resize(1020, 720);
}

MainWindow::~MainWindow() {
  runner_.reset();  // stops and waits for a run before the case goes
  ShowResult_.reset();  // before the charts it draws on
}

// An estimation's fitted soil in the retention and conductivity dialogs, for display. They
// work on copies: what was fitted is reported, not written into the window's soil or case.
bool MainWindow::showFittedSoil(int stage, const TSoil& fitted) {
  Case shown = *case_;
  TSoil soil = fitted;
  DialogContext ctx = dialogContext(shown);
  ctx.soil = &soil;
  if (!case_->Water) {  // the fitted dispersivity, in the solute transport dialog
    TSTparams d(ctx, this);
    d.SetShowMode(1);
    options_.prompts->showModal(d);
    return true;
  }
  const bool independent = case_->Independent == 1 || case_->IPET_type == 5;
  if (stage == 1 || !independent) {
    TSoilDialog d(ctx, this);
    d.SetShowMode(1);
    options_.prompts->showModal(d);
    if (stage == 1) return shown.DialogBox != -1;  // closed without going on: stop here
  }
  TKparams k(ctx, this);
  k.SetFitMode(2);
  options_.prompts->showModal(k);
  return true;
}

DialogContext MainWindow::dialogContext(Case& c) {
  auto* files = dynamic_cast<SoilPlantFiles*>(materials_.get());
  return DialogContext{c,
                       *options_.prompts,
                       language_,
                       files ? &files->soil() : nullptr,
                       materials_.get(),
                       valueDialog_.get(),
                       host_.get()};
}

// A soil file missing beside the case and in the library is asked for with the file
// chooser; the file chosen is the one read.
void MainWindow::wireSoilChooser(MaterialFiles& materials) {
  auto* files = dynamic_cast<SoilPlantFiles*>(&materials);
  if (!files) return;
  files->SetSoilChooser([this]() -> std::optional<std::filesystem::path> {
    options_.prompts->inform(this, "Please select file which holds properties of the soil");
    const QString file = options_.prompts->chooseDataFile(this, "text file (*.dat)",
                                                          Q(case_->ExeDir) + "/Soils");
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
  });
}

QString MainWindow::settingsFile() const { return Q(case_->IniFileName); }

void MainWindow::Timer1Timer() { startDialog(std::make_unique<Case>(*case_)); }

// The recent-files dialog and what the user chose there. A choice that comes to nothing
// (Esc, a cancelled file choice, a case that does not open) leaves the window with
// `before`, the case it showed.
void MainWindow::startDialog(std::unique_ptr<Case> before) {
  int result = QDialog::Accepted;
  if (recent_) {
    result = options_.prompts->showModal(*recent_);
    animation_ = recent_->Animation();
    recent_.reset();
  }
  bool chosen = result == QDialog::Accepted;
  if (chosen) {
    updateCaption();
    Language();
    show();
    chosen = afterStartDialog();
  }
  if (!chosen) {
    // The list and the language read by the dialog stay.
    before->RecentFileName = case_->RecentFileName;
    before->RecentComment = case_->RecentComment;
    before->Lang = case_->Lang;
    case_ = std::move(before);
    panel0_->setText(case_->Comment.empty() ? QString() : "  " + Q(case_->Comment));
    updateCaption();
    Language();
    show();
  }
}

// What follows the recent-files dialog: watch, a new case, or the chosen case. False when
// nothing was opened.
bool MainWindow::afterStartDialog() {
  if (animation_) {
    if (ReadCase()) openFilm(true);
  } else if (case_->CaseName == case_->BaseDir + "/" + "Untitled") {
    panel0_->clear();
    showCaseSummary();
    Wizard(wdGeneral);
  } else {
    if (!ReadCase()) return false;
    ManageWizard();
  }
  return true;
}

void MainWindow::OpenCase() {
  if (running()) return;
  ShowResult_->close();
  updateViewerControls();
  FileSaveQuery();
  auto before = std::make_unique<Case>(*case_);
  recent_ = std::make_unique<TRecentFile>(*case_, settingsFile(), language_, this);
  case_->SetDefaultValues();
  startDialog(std::move(before));
  animation_ = false;
  action("Execute1")->setEnabled(true);
  action("ToolButton4")->setEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  {
    QSettings ini(settingsFile(), QSettings::IniFormat);
    ini.setValue("Options/CurrentFolder", Q(GetRelativeDirectory(case_->ExeDir, case_->BaseDir)));
  }
  // A run ends at its next step; the case file is never written here, so closing cannot
  // leave half a file.
  if (running()) {
    closing_ = true;  // the stopped run's remarks are not shown on a closed window
    runner_->closing();
    runner_->requestStop();
    runner_->wait();
  }
  ShowResult_->close();
  TreatHistoryFile();
  event->accept();
}

void MainWindow::TreatHistoryFile() {
  const Case& c = *case_;
  if (c.Rec != 1 || c.CaseName.empty() || !QFileInfo::exists(Q(RecordFile(c.CaseName, 1).string())))
    return;
  const auto answer = options_.prompts->ask(this, msg_[4], msg_[3], false);
  if (answer != Prompts::Answer::Yes) {
    DeleteHistoryFiles(c.CaseName);
    return;
  }
  // The loose records go only once the archive holds them all.
  const HistoryOutcome o = KeepHistory(c.CaseName);
  if (!o.ok) options_.prompts->error(this, LocalizeRunText(Q(o.message), language_));
}

// ---------------------------------------------------------------- window parts

QAction* MainWindow::addCommand(QMenu* menu, const QString& name) {
  QAction* a = menu->addAction(name);
  a->setObjectName(name);
  actions_.insert(name, a);
  return a;
}

void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  auto addMenu = [&](QMenu* parentMenu, const QString& name) {
    QMenu* m = parentMenu ? parentMenu->addMenu(name) : bar->addMenu(name);
    m->setObjectName(name);
    actions_.insert(name, m->menuAction());
    return m;
  };

  QMenu* file = addMenu(nullptr, "File1");
  connect(addCommand(file, "Open1"), &QAction::triggered, this, &MainWindow::OpenCase);
  connect(addCommand(file, "SaveAs1"), &QAction::triggered, this, [this] { SaveInformations(); });
  connect(addCommand(file, "Print1"), &QAction::triggered, this, &MainWindow::Print);
  connect(addCommand(file, "ExportFigure"), &QAction::triggered, this, &MainWindow::ExportFigure);
  action("Print1")->setShortcut(QKeySequence::Print);
  file->addSeparator();
  connect(addCommand(file, "Exit1"), &QAction::triggered, this, &QWidget::close);
  action("Open1")->setShortcut(QKeySequence::Open);
  action("SaveAs1")->setShortcut(QKeySequence::SaveAs);
  action("Exit1")->setShortcut(QKeySequence::Quit);

  QMenu* input = addMenu(nullptr, "Input1");
  QMenu* soil = nullptr;
  for (int n = 1; n <= WizardDialogCount; ++n) {
    const QString name = WizardItems[n - 1];
    if (n == wdRetention) soil = addMenu(input, "ISP");
    QAction* a = addCommand(n >= wdRetention && n <= wdEnhancement ? soil : input, name);
    connect(a, &QAction::triggered, this, [this, n] { Wizard(n); });
  }
  action("II")->setVisible(false);
  action("IIrg")->setVisible(false);

  QAction* execute = bar->addAction("Execute1");
  execute->setObjectName("Execute1");
  actions_.insert("Execute1", execute);
  connect(execute, &QAction::triggered, this, &MainWindow::Perform);

  // The result viewer; the figure files for the plotting program come later.
  QMenu* output = addMenu(nullptr, "Output");
  connect(addCommand(output, "ConvertToRate"), &QAction::triggered, this, [this] {
    panel0_->setText("  " + LocalizeRunText(TOutputResults::ConvertToRateClick(*case_), language_));
  });
  addCommand(output, "OutflowAndPressure");
  connect(addCommand(output, "AnimatedFigure1"), &QAction::triggered, this,
          &MainWindow::PrepareAnime);
  TOutputResults* v = ShowResult_.get();
  connect(addCommand(output, "PlayorStop2"), &QAction::triggered, v,
          &TOutputResults::Play_or_StopClick);
  connect(addCommand(output, "Slow2"), &QAction::triggered, v, &TOutputResults::SlowClick);
  connect(addCommand(output, "FastForward2"), &QAction::triggered, v,
          &TOutputResults::FastForwardClick);
  connect(addCommand(output, "Rewind2"), &QAction::triggered, v, &TOutputResults::RewindClick);
  addCommand(output, "ShowObservationFigure");
  addCommand(output, "ShowProfileFigure");
  for (QAction* a : output->actions()) a->setEnabled(false);
  // Figure 0 stands for the observation figure of the case's estimation type.
  auto figure = [this](int n) {
    if (n == 0 && (n = ObservationFigure(case_->IPET_type)) == 0) return;
    auto* files = dynamic_cast<SoilPlantFiles*>(materials_.get());
    static const TSoil none;
    const TSoil& soil = files ? files->soil() : none;
    QString error;
    ShowResultFigure(this, *case_, soil, language_, settingsFile(), n, 1, &error);
    if (!error.isEmpty()) options_.prompts->error(this, LocalizeRunText(error, language_));
  };
  for (const char* name : {"OutflowAndPressure", "ShowObservationFigure"})
    connect(action(name), &QAction::triggered, this, [figure] { figure(0); });
  connect(action("ShowProfileFigure"), &QAction::triggered, this, [figure] { figure(8); });

  QMenu* help = addMenu(nullptr, "Help1");
  connect(addCommand(help, "Contents1"), &QAction::triggered, this,
          [this] { help_->ShowHelpContents(); });
  connect(addCommand(help, "About1"), &QAction::triggered, this, &MainWindow::About);
}

void MainWindow::buildToolBar() {
  QToolBar* tools = addToolBar("Tools");
  tools->setObjectName("ToolBar1");
  tools->setMovable(false);
  const struct {
    const char* name;
    QStyle::StandardPixmap icon;
  } buttons[] = {{"ToolButton1", QStyle::SP_DialogOpenButton},
                 {"ToolButton2", QStyle::SP_DialogSaveButton},
                 {"ToolButton3", QStyle::SP_FileDialogDetailedView},
                 {"ToolButton4", QStyle::SP_MediaPlay},
                 {"tbSaveProfile", QStyle::SP_DriveHDIcon}};
  for (const auto& b : buttons) {
    QAction* a = new QAction(style()->standardIcon(b.icon), b.name, this);
    if (b.name != std::string("tbSaveProfile")) tools->addAction(a);
    a->setObjectName(b.name);
    actions_.insert(b.name, a);
  }
  connect(action("ToolButton1"), &QAction::triggered, this, &MainWindow::OpenCase);
  connect(action("ToolButton2"), &QAction::triggered, this, [this] { SaveInformations(); });
  connect(action("ToolButton3"), &QAction::triggered, this, [this] { Wizard(wdGeneral); });
  connect(action("ToolButton4"), &QAction::triggered, this, &MainWindow::Perform);

  // The film's transport: text captions, as the buttons have always shown.
  tools->addSeparator();
  TOutputResults* v = ShowResult_.get();
  const struct {
    const char* name;
    const char* caption;
    void (TOutputResults::*slot)();
  } transport[] = {{"Rewind", "<<", &TOutputResults::RewindClick},
                   {"tbStepBackward", "<", &TOutputResults::StepBackward},
                   {"Play_or_Stop", "|>", &TOutputResults::Play_or_StopClick},
                   {"tbStepForward", ">", &TOutputResults::StepForward},
                   {"FastForward", ">>", &TOutputResults::FastForwardClick},
                   {"Slow", ">]", &TOutputResults::SlowClick}};
  for (const auto& b : transport) {
    QAction* a = tools->addAction(b.caption);
    a->setObjectName(b.name);
    actions_.insert(b.name, a);
    connect(a, &QAction::triggered, v, b.slot);
  }
  tools->addAction(action("tbSaveProfile"));
  connect(action("tbSaveProfile"), &QAction::triggered, this, [this] {
    const QString m = ShowResult_->tbSaveProfileClick();
    if (!m.isEmpty()) options_.prompts->inform(this, LocalizeRunText(m, language_));
  });
  animeCounter_ = new QLineEdit(this);
  animeCounter_->setObjectName("AnimeCounter");
  animeCounter_->setReadOnly(true);
  animeCounter_->setFixedWidth(90);
  animeCounter_->setAlignment(Qt::AlignRight);
  tools->addWidget(animeCounter_);
}

void MainWindow::buildStatusBar() {
  panel0_ = new QLabel(this);
  panel0_->setObjectName("StatusPanel0");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  progress_->setFixedWidth(200);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  statusBar()->addWidget(panel0_, 1);
  statusBar()->addPermanentWidget(progress_);
}

void MainWindow::Language() {
  msg_ = MainMessages();
  for (const Text& t : MenuTexts) action(t.key)->setText(t.english);
  for (const Text& t : FixedTexts) action(t.key)->setText(t.english);
  for (const Text& t : HintTexts) {
    action(t.key)->setText(t.english);
    action(t.key)->setToolTip(t.english);
  }
  for (const Text& t : FixedTexts)
    action(t.key)->setText(language_.text("Main", QString(t.key) + ".Caption", t.english));
  findChild<QToolBar*>("ToolBar1")->setWindowTitle(say("ToolBar1.Caption", "Tools"));
  if (language_.exists()) {
    for (const Text& t : MenuTexts)
      action(t.key)->setText(language_.value("Main", QString(t.key) + ".Caption"));
    for (const Text& t : HintTexts) {
      const QString hint = language_.value("Main", QString(t.key) + ".Hint");
      action(t.key)->setText(hint);
      action(t.key)->setToolTip(hint);
    }
    msg_.apply(language_);
  }
  // Japanese texts need a font with CJK glyphs.
  QFont f = englishFont_;
  if (LayoutFor(case_->Lang).cjkFont) {
    f.setFamilies({"Noto Sans CJK JP", "Noto Sans JP", englishFont_.family()});
  }
  QApplication::setFont(f);
  // Qt's own words (Yes, No, Cancel, the file dialog) in Japanese too, when Qt has them.
  if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
  qtTranslator_.reset();
  if (LayoutFor(case_->Lang).cjkFont) {
    auto t = std::make_unique<QTranslator>();
    if (t->load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(t.get());
      qtTranslator_ = std::move(t);
    }
  }
  help_->applyLanguage(language_, case_->Lang);
  applyChartTexts();
}

QString MainWindow::say(const char* key, const QString& english) const {
  return language_.text("Main", key, english);
}

CaseSummaryTexts MainWindow::summaryTexts() const {
  CaseSummaryTexts t;
  if (language_.exists()) ApplySummaryTexts(t, language_);
  return t;
}

void MainWindow::applyChartTexts() {
  TCharts& ch = chartView_->charts();
  for (int i = 1; i <= MainMessages::Count; ++i) ch.MSG[i] = msg_[i];
  ch.T = language_.table("Charts");
  ch.S.Lang = case_->Lang;
  ch.HyperText.Lang = case_->Lang;
}

void MainWindow::updateCaption() {
  setWindowTitle("TAVRO_1D - " + Q(ExtractFileName(case_->CaseName)));
}

void MainWindow::showCaseSummary() {
  summary_->setPlainText(Q(CaseSummary(*case_, summaryTexts())));
  central_->setCurrentWidget(summary_);
}

void MainWindow::updateInputMenu() {
  const Case& c = *case_;
  action("II")->setVisible(c.Mode != 1);
  action("IIrg")->setVisible(c.Mode >= 3);
  for (const char* n : {"ISR", "ISK", "IW"}) action(n)->setEnabled(c.Water);
  for (const char* n : {"ISS", "ISM"}) action(n)->setEnabled(c.Solute);
  for (const char* n : {"ISH", "ISE"}) action(n)->setEnabled(c.Heat);
  action("IPlant")->setEnabled(c.ABC_type >= 4);
}

void MainWindow::setCommandsEnabled(bool on) {
  for (QAction* a : actions_)
    if (a->objectName() != "Exit1" && a->objectName() != "About1" &&
        a->objectName() != "Contents1" && !a->objectName().startsWith("Help1"))
      a->setEnabled(on);
  if (on) updateInputMenu();
  updateViewerControls();
}

// The film's controls follow the viewer: off without a film; while it plays, no single
// steps and no saving, and "slow" only then.
void MainWindow::updateViewerControls() {
  if (!ShowResult_ || !action("Play_or_Stop")) return;
  const bool idle = !running();
  const bool film = idle && ShowResult_->prepared();
  const bool playing = film && ShowResult_->Playing();
  action("Play_or_Stop")->setText(playing ? "[]" : "|>");
  for (const char* n : {"Play_or_Stop", "Rewind", "FastForward", "PlayorStop2", "Slow2",
                        "FastForward2", "Rewind2"})
    action(n)->setEnabled(film);
  action("Slow")->setEnabled(playing);
  for (const char* n : {"tbSaveProfile", "tbStepForward", "tbStepBackward"})
    action(n)->setEnabled(film && !playing);
  action("AnimatedFigure1")->setEnabled(idle);
  action("ConvertToRate")->setEnabled(idle);
  animeCounter_->setEnabled(film);
}

void MainWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(Q(ExtractFileName(case_->CaseName)));
  QPrintDialog dialog(&printer, this);
  if (options_.prompts->showModal(dialog) != QDialog::Accepted) return;
  if (!PrintFigure(printer, chartView_->charts().image(),
                   Q(CaseSummary(*case_, summaryTexts()))))
    options_.prompts->error(this, say("MsgNotPrinted", "The figure could not be printed."));
}

void MainWindow::ExportFigure() {
  const QString file = options_.prompts->saveFigureFile(
      this, Q(case_->BaseDir), Q(ExtractFileName(case_->CaseName)) + "_figure.png");
  if (file.isEmpty()) return;
  const QString problem = tavro::ExportFigure(chartView_->charts().image(), file);
  if (!problem.isEmpty()) options_.prompts->error(this, LocalizeRunText(problem, language_));
}

void MainWindow::PrepareAnime() {
  if (running()) return;
  openFilm(true);
}

void MainWindow::openFilm(bool restore) {
  QString problem;
  ShowResult_->Demonstration = demonstration_;
  if (ShowResult_->PrepareAnime(*case_, problem, restore)) {
    applyChartTexts();
    central_->setCurrentIndex(1);
    if (restore) ShowResult_->DisplayIt();  // after a run its final figure stays
    panel0_->setText("  " + Q(case_->Comment));
  }
  updateViewerControls();
  if (!problem.isEmpty()) options_.prompts->error(this, LocalizeRunText(problem, language_));
}

void MainWindow::About() {
  TGreetingBox box(this);
  box.setWindowTitle(say("About.Caption", "About TAVRO_1D"));
  if (auto* close = box.findChild<QPushButton*>("btnClose"))
    close->setText(say("About.Close", "&Close"));
  options_.prompts->showModal(box);
}

// ---------------------------------------------------------------- case files

void MainWindow::putOnTop(const QString& caseFile) {
  ReadLang(*case_, language_);  // as creating the recent-files dialog does
  PutOnTopOfRecentList(*case_, settingsFile(), caseFile);
}

bool MainWindow::ReadCase() {
  Case& c = *case_;
  action("Execute1")->setEnabled(true);
  // Read into a copy with fresh soil and plant files, and take them over only when the
  // whole case has loaded: a failure half-way leaves the open case, its name and its soils
  // intact, and the recent list without the file.
  auto read = std::make_unique<Case>();
  *read = c;
  bool chosen = false;
  if (c.CaseName.empty()) {
    const QString file = options_.prompts->openCaseFile(this, Q(c.BaseDir));
    if (file.isEmpty()) return false;
    if (!file.endsWith(".in")) {
      options_.prompts->error(
          this, say("MsgCaseFileOnly", "You can load setting file(*.in) only. Please retry."));
      return false;
    }
    read->CaseName = file.chopped(3).toStdString();
    chosen = true;
  }
  auto files = options_.materials ? options_.materials() : MakeMaterialFiles();
  wireSoilChooser(*files);
  try {
    LoadInformations(*read, read->CaseName + ".in", *host_, *files);
  } catch (const std::exception& e) {
    options_.prompts->error(this, say("MsgNotOpened", "The case could not be opened.\n%1")
                                       .arg(LocalizeRunText(e.what(), language_)));
    return false;
  }
  case_ = std::move(read);
  materials_ = std::move(files);
  if (chosen) putOnTop(Q(case_->CaseName) + ".in");
  panel0_->setText("  " + Q(case_->Comment));  // not the comment of the case before
  if (case_->Mode == 2) action("II")->setVisible(true);
  action("IIrg")->setVisible(case_->Mode == 3);
  updateCaption();
  showCaseSummary();
  return true;
}

bool MainWindow::OpenCaseFile(const QString& file) {
  const std::string before = case_->CaseName;
  case_->CaseName = (file.endsWith(".in") ? file.chopped(3) : file).toStdString();
  if (ReadCase()) return true;
  case_->CaseName = before;  // the case that stays open keeps its name
  return false;
}

bool MainWindow::SaveInformations() {
  Case& c = *case_;
  c.AllowPerform = 0;
  if (running()) return false;
  QString file =
      options_.prompts->saveCaseFile(this, Q(c.BaseDir), Q(ExtractFileName(c.CaseName)) + ".in");
  if (file.isEmpty()) return false;
  if (!SaveRefusal(file.toStdString(), c.ExeDir).empty()) {
    options_.prompts->error(this, msg_[6]);
    return false;
  }
  // Ask about the file that will be written, which always ends in ".in".
  if (!file.endsWith(".in")) {
    const QFileInfo info(file);
    file = info.path() + "/" + info.completeBaseName() + ".in";
  }
  if (QFileInfo::exists(file) &&
      options_.prompts->ask(this, QString(), msg_[5], true) != Prompts::Answer::Yes)
    return false;
  const std::string oldName = c.CaseName, oldDir = c.BaseDir;
  try {
    // A library soil or plant file that other cases use is replaced only when the user says so.
    const std::string warnings = SaveCaseAs(c, file.toStdString(), *materials_, *host_);
    if (!warnings.empty())
      options_.prompts->error(
          this, say("MsgLibraryNotUpdated", "The case was saved; the library was not updated:\n%1")
                    .arg(LocalizeRunText(QString::fromStdString(warnings), language_)));
  } catch (const std::exception& e) {
    // The case stays under its old name: nothing was saved under the new one.
    c.CaseName = oldName;
    c.BaseDir = oldDir;
    c.AllowPerform = 0;
    options_.prompts->error(this, say("MsgNotSaved", "The case was not saved.\n%1")
                                       .arg(LocalizeRunText(e.what(), language_)));
    return false;
  }
  updateCaption();
  putOnTop(file);
  showCaseSummary();
  return true;
}

// ---------------------------------------------------------------- wizard and runs

void MainWindow::Wizard(int n) {
  if (running()) return;
  case_->DialogBox = static_cast<std::int8_t>(n);
  case_->GoAhead = true;
  ManageWizard();
}

void MainWindow::ManageWizard() {
  action("Execute1")->setEnabled(true);
  action("ToolButton4")->setEnabled(true);
  const bool run = RunWizard(*case_, *options_.pages, [this](int n) {
    // The summary behind the dialogs follows what they have set.
    if (central_->currentWidget() == summary_)
      summary_->setPlainText(Q(CaseSummary(*case_, summaryTexts())));
    if (n != wdGeneral) return;
    updateInputMenu();
    panel0_->setText("  " + Q(case_->Comment));
  });
  if (!run) {
    Language();
    return;
  }
  FileSaveQuery();
  if (case_->AllowPerform == 1) Perform();
}

bool MainWindow::CheckModified() {
  const std::string before = case_->VirtualFile;
  case_->VirtualFile = GetVirtualFile(*case_, *materials_);
  return before != case_->VirtualFile;
}

void MainWindow::FileSaveQuery() {
  case_->AllowPerform = 1;
  if (!CheckModified()) return;
  if (options_.prompts->ask(this, QString(), msg_[1], false) == Prompts::Answer::Yes)
    SaveInformations();
  else
    case_->AllowPerform = 0;
}

void MainWindow::StopRun() {
  case_->StopCalc = 1;
  runner_->requestStop();
}

bool MainWindow::running() const { return runner_ && runner_->running(); }

void MainWindow::waitForRun() {
  if (!running()) return;
  QEventLoop loop;
  connect(this, &MainWindow::runFinished, &loop, &QEventLoop::quit);
  loop.exec();
}

// What a run would refuse is shown, all of it, instead of running.
bool MainWindow::ShowRunRefusals() {
  const auto* files = dynamic_cast<const SoilPlantFiles*>(materials_.get());
  if (!files) return false;
  const std::vector<CaseProblem> problems = CheckCase(*case_, files->soil());
  if (problems.empty()) return false;
  options_.prompts->error(this,
                           LocalizeRunText(Q(CaseProblemsText(problems)).trimmed(), language_));
  return true;
}

void MainWindow::Perform() {
  if (running() || ShowRunRefusals()) return;  // before asking anything about the run
  Case& c = *case_;
  if (c.Mode != 2) {
    const auto answer =
        options_.prompts->ask(
            this, say("MsgFastTermination", "If you want fast termination, please click [NO]"),
            say("MsgWatchGraphs", "Would you like to watch graphs at each recording interval?"),
            true);
    if (answer == Prompts::Answer::Cancel) return;
    c.Graph = answer == Prompts::Answer::Yes ? 1 : 0;
  }
  Execute(c.Graph == 1);
}

void MainWindow::Execute(bool graph) {
  if (running()) return;
  if (ShowRunRefusals()) return;
  Case& c = *case_;
  ShowResult_->close();
  c.Graph = graph ? 1 : 0;
  panel0_->setText(msg_[2]);
  applyChartTexts();
  chartView_->show([s = CaseChartState(c)](TCharts& ch) { DrawEmptyFigure(ch, s); });
  central_->setCurrentIndex(1);
  c.StopCalc = 0;
  runner_->setGraph(c.Graph == 1);
  setCommandsEnabled(false);
  progress_->setRange(0, 0);  // busy until the engine reports its progress
  runMessages_.clear();
  const auto* files = dynamic_cast<const SoilPlantFiles*>(materials_.get());
  runSoil_ = files ? std::make_shared<const TSoil>(files->soil()) : nullptr;
  runner_->start(std::make_unique<Case>(c));
}

void MainWindow::onRunFinished(bool ok, const QString& message) {
  // The run worked on its own copy: the case stays as the user left it.
  case_->Graph = runner_->graph() ? 1 : 0;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  setCommandsEnabled(true);
  // "Outflow and Pressure" and the animation open with the result viewer.
  panel0_->setText("  " + Q(case_->Comment));
  if (!message.isEmpty()) runMessages_ << LocalizeRunText(message, language_);
  // A run that failed is an error; one the user stopped, or one that ended, is news.
  if (!runMessages_.isEmpty() && !closing_) {
    if (!ok && !runner_->stopRequested())
      options_.prompts->error(this, runMessages_.join('\n'));
    else
      options_.prompts->inform(this, runMessages_.join('\n'));
  }
  runMessages_.clear();
  // A run that recorded profiles can be replayed at once.
  if (ok && !closing_ && case_->Rec == 1 && case_->Mode != 2 &&
      QFileInfo::exists(Q(RecordFile(case_->CaseName, 1).string())))
    openFilm(false);
  emit runFinished(ok);
}

// A recording instant of the run: its figure when drawing is on, else a step of the bar.
void MainWindow::onRecorded() {
  if (const std::shared_ptr<FigureSnapshot> f = runner_->takeSnapshot()) {
    chartView_->show([f](TCharts& ch) {
      FigureSnapshot g = *f;
      DrawFigure(ch, g);
    });
    emit figureDrawn(f->S.Time_);
  }
  if (!running() || runner_->recordsExpected() <= 0) return;
  progress_->setRange(0, runner_->recordsExpected());
  progress_->setValue(std::min(runner_->recordsDone(), runner_->recordsExpected()));
}

}  // namespace tavro
