// With the Japanese language file no window the user reaches shows English: the main
// window's menus, tools, status bar and case summary, every input dialog in each of its
// choices, the tables and the numerical detail behind them, the help and figure windows,
// the questions and messages of a run, and the texts the engine and the case reader build.
#include <QApplication>
#include <QDirIterator>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "DialogTestSupport.h"
#include "app/FigureCommands.h"
#include "app/RunTexts.h"
#include "app/WizardDialogs.h"
#include "case/CaseSummary.h"
#include "dialogs/AtmosBC.h"
#include "dialogs/Table.h"
#include "dialogs/WaterInfo.h"
#include "figures/FigureWindow.h"
#include "help/HelpWindow.h"
#include "materials/Soil.h"

using namespace testing;
using tavro::Case;
using tavro::MainWindow;
using Answer = tavro::Prompts::Answer;

namespace {

const QString JapaneseFile = TAVRO_DATA "/lang/ja/TAVRO_1D.lng";

// Latin words that are no English sentence: the program's and Qt's names, units, symbols,
// chemical formulas, authors and file types.
const QStringList Allowed = {"TAVRO", "NaCl", "CaCl", "KCl", "Celia", "ESC", "Esc", "PNG",
                             "SVG",   "PDF",  "png",  "svg", "pdf",   "csv", "txt", "dat",
                             "prn",   "ver",  "Trp",  "MB",  "suction",
                             // authors of the soil models
                             "Shiozawa", "Campbell", "Varnok", "van", "Genuchten", "Mualem"};

// The English words of `text`: runs of three or more Latin letters, leaving out hypertext
// tags, file names and paths, and `names` (user data such as soil names and descriptions).
QStringList EnglishWords(QString text, const QStringList& names = {}) {
  for (const QString& n : names)
    if (!n.isEmpty()) text.remove(n);
  static const QRegularExpression tags(R"(\[[^\]]*\])"), files(R"(\S*(/|\w\.\w|\*\.)\S*)"),
      word("[A-Za-z]{3,}");
  text.remove(tags).remove(files).remove('&');
  QStringList english;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured();
    if (!Allowed.contains(w, Qt::CaseSensitive) && !Allowed.contains(w.left(w.size() - 1)))
      english << w;
  }
  return english;
}

// Every text a user can see on `root`: titles, captions, list items, tabs, table headers,
// hints, menu entries and read-only field texts.
QStringList Texts(const QWidget& root) {
  QStringList t{root.windowTitle()};
  auto actionTexts = [&](const QList<QAction*>& actions, auto& self) -> void {
    for (QAction* a : actions) {
      if (!a->isVisible()) continue;
      t << a->text() << a->toolTip();
      if (a->menu()) self(a->menu()->actions(), self);
    }
  };
  for (const QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root) && !qobject_cast<const QMenu*>(w)) continue;
    t << w->toolTip();
    if (auto* l = qobject_cast<const QLabel*>(w)) t << l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) t << b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) t << g->title();
    if (auto* list = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < list->count(); ++i) t << list->itemText(i);
    if (auto* tabs = qobject_cast<const QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) t << tabs->tabText(i);
    if (auto* table = qobject_cast<const QTableWidget*>(w))
      for (int i = 0; i < table->columnCount(); ++i)
        if (auto* h = table->horizontalHeaderItem(i)) t << h->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
      t << e->placeholderText();
      if (!e->isEnabled()) t << e->text();  // a word in place of a number ("Auto")
    }
    if (auto* bar = qobject_cast<const QMenuBar*>(w)) actionTexts(bar->actions(), actionTexts);
    if (auto* tools = qobject_cast<const QToolBar*>(w)) actionTexts(tools->actions(), actionTexts);
  }
  return t;
}

QStringList EnglishOf(const QWidget& root, const QStringList& names = {}) {
  QStringList english;
  for (const QString& text : Texts(root))
    for (const QString& w : EnglishWords(text, names)) english << w + " (in \"" + text + "\")";
  english.removeDuplicates();
  return english;
}

// The input dialogs, each with what the case needs to show it and the lists whose every
// choice changes the texts.
struct DialogRow {
  const char* name;
  int number;
  void (*setUp)(Case&);
  QStringList lists;
};
const DialogRow Dialogs[] = {
    {"general", 1, [](Case&) {}, {"CBobjective", "cbTimeUnit"}},
    {"positions", 2, [](Case& c) { c.NumLayer = 3, c.NumObs = 2; }, {}},
    {"retention", 3, [](Case& c) { c.NumLayer = 2; }, {"cbRF"}},
    {"retention, estimation", 3, [](Case& c) { c.Mode = 2, c.IPET_type = 4; }, {}},
    {"conductivity", 4, [](Case& c) { c.NumLayer = 2; }, {"cbKF"}},
    {"conductivity, estimation", 4, [](Case& c) { c.Mode = 2; }, {}},
    {"solute transport", 5, [](Case& c) { c.Solute = true; }, {}},
    {"heat", 6, [](Case& c) { c.Heat = true; }, {}},
    {"vapour enhancement", 7, [](Case& c) { c.Heat = true; }, {}},
    {"water flow", 8, [](Case&) {}, {"cbIC", "CBubc", "CBlbc"}},
    {"atmospheric, heat", 9, [](Case& c) { c.Heat = true; }, {"cbABC", "CBlbc"}},
    {"atmospheric", 9, [](Case&) {}, {"cbABC"}},
    {"solute", 10, [](Case& c) { c.Solute = true; }, {"cbIC", "CBubc", "CBlbc", "CBstmodel"}},
    {"solute without water", 10, [](Case& c) { c.Solute = true, c.Water = false; }, {}},
    {"inverse", 11, [](Case& c) { c.Mode = 2; }, {"cbType"}},
    {"inverse, solute", 11, [](Case& c) { c.Mode = 2, c.Water = false, c.Solute = true; }, {}},
    {"plant", 12, [](Case& c) { c.ABC_type = 4; }, {}},
    {"irrigation", 13, [](Case& c) { c.Mode = 3; }, {}},
};

// The program folder with the shipped examples, soils, plants and the Japanese texts.
void CopyData(const Folders& f) {
  for (const char* dir : {"Examples", "Soils", "PlantProperties"}) {
    QDir().mkpath(f.exe + "/" + dir);
    for (const QFileInfo& file : QDir(TAVRO_DATA "/" + QString(dir)).entryInfoList(QDir::Files))
      QFile::copy(file.filePath(), f.exe + "/" + dir + "/" + file.fileName());
  }
  QFile::copy(JapaneseFile, f.exe + "/TAVRO_1D.lng");
  for (QDirIterator it(TAVRO_HELP, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString file = it.next();
    const QString target = f.exe + "/Help/" + QDir(TAVRO_HELP).relativeFilePath(file);
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(file, target);
  }
}

// What belongs to the case, not to the program: its description, names and soils.
QStringList CaseNames(const Case& c) {
  QStringList names{QString::fromStdString(c.Comment), QString::fromStdString(c.PlantName),
                    QFileInfo(QString::fromStdString(c.CaseName)).fileName()};
  for (int i = 1; i <= c.NumLayer; ++i) names << QString::fromStdString(c.SoilName[i]);
  return names;
}

}  // namespace

class JapaneseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theWordCheckFindsEnglishOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("english");
    QTest::newRow("Japanese") << "計算終了時刻 =" << QStringList{};
    QTest::newRow("sentence") << "The final time must be positive." << QStringList{"The", "final", "time", "must", "positive"};
    QTest::newRow("menu") << "&Open..." << QStringList{"Open"};
    QTest::newRow("units and symbols") << "cm/h  mg/cm3  θ [i]z[ ] = 1cm  NaCl" << QStringList{};
    QTest::newRow("file names") << "テキストファイル (*.dat *.csv);; a/Examples/Loam.dat 読み込み" << QStringList{};
    QTest::newRow("mixed") << "水分 (Water)" << QStringList{"Water"};
  }
  void theWordCheckFindsEnglishOnly() {
    QFETCH(QString, text);
    QFETCH(QStringList, english);
    QCOMPARE(EnglishWords(text), english);
  }

  // Every input dialog, in every choice of its lists.
  void dialogsAreJapanese_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(Dialogs)); ++i) QTest::newRow(Dialogs[i].name) << i;
  }
  void dialogsAreJapanese() {
    QFETCH(int, row);
    const DialogRow& r = Dialogs[row];
    DialogFixture fx(JapaneseFile);
    fx.c->Lang = 128;
    fx.c->Water = true;
    fx.c->FL_Clmtc_Con = TAVRO_DATA "/Examples/Climate30d.csv";
    r.setUp(*fx.c);
    auto d = tavro::DialogPages::Create(r.number, fx.ctx, nullptr);
    QVERIFY(d);
    d->show();
    QStringList english = EnglishOf(*d);
    for (const QString& name : r.lists) {
      QComboBox* list = Child<QComboBox>(*d, qPrintable(name));
      for (int i = 0; i < list->count(); ++i) {
        list->setCurrentIndex(i);
        for (const QString& e : EnglishOf(*d)) english << name + " " + QString::number(i) + ": " + e;
      }
    }
    english.removeDuplicates();
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
  }

  // The tables and the numerical detail that the water and atmospheric dialogs open.
  void dialogsBehindButtonsAreJapanese() {
    DialogFixture fx(JapaneseFile);
    fx.c->Lang = 128;
    fx.c->Water = fx.c->Heat = true;
    fx.c->FL_Clmtc_Con = TAVRO_DATA "/Examples/Climate30d.csv";
    QStringList english;
    auto look = [&](QDialog& d) {
      d.show();
      english << EnglishOf(d);
      if (auto* t = dynamic_cast<tavro::TTable*>(&d)) english << EnglishWords(t->notANumber);
      if (auto* t = dynamic_cast<tavro::TClimaticTable*>(&d)) english << EnglishWords(t->notANumber);
      return int(QDialog::Rejected);
    };
    {
      tavro::TWaterInfo water(fx.ctx);
      water.exec = look;
      Choose(water, "CBlbc", 3);  // variable pressure head: its table
      Child<QPushButton>(water, "TableEdit3")->click();
      Child<QPushButton>(water, "btnNumericalDatail")->click();
    }
    {
      tavro::TAtmosBC atmos(fx.ctx);
      atmos.exec = look;
      Choose(atmos, "cbABC", 3);  // climatic data: its table
      Child<QPushButton>(atmos, "BitBtn3")->click();
    }
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
  }

  // The main window with a bundled example: menus, tools, summary; then a short run with
  // its question, status texts and closing messages; the result figure and help windows.
  void mainWindowAndRunAreJapanese() {
    Folders f;
    CopyData(f);
    f.writeSettings({});
    auto prompts = std::make_shared<ScriptedPrompts>();
    prompts->answers = {Answer::Yes};  // watch the graphs
    tavro::MainWindowOptions o = TestOptions(f, prompts);
    o.pages = nullptr;
    o.materials = nullptr;
    MainWindow w(o);
    QCOMPARE(w.currentCase().Lang, 128);
    QVERIFY(w.OpenCaseFile(f.exe + "/Examples/Infiltration.in"));
    w.show();
    const QStringList names = CaseNames(w.currentCase());
    QStringList english = EnglishOf(w, names);
    // The summary is the case's own account; the files it names are the case's.
    auto* summary = w.findChild<QPlainTextEdit*>();
    QVERIFY(summary && summary->toPlainText().contains("ケース"));
    for (const QString& line : summary->toPlainText().split('\n'))
      for (const QString& e : EnglishWords(line, names)) english << e + " (in \"" + line + "\")";

    w.currentCase().T_end = 3;  // a short run: three recording instants
    w.currentCase().Int_rec = 1;
    QStringList statusDuringRun;
    connect(&w, &MainWindow::figureDrawn, this, [&] { statusDuringRun << w.statusPanel()->text(); });
    w.Perform();
    w.waitForRun();
    QVERIFY(!statusDuringRun.isEmpty());
    for (const QString& t : prompts->asked + prompts->told + statusDuringRun)
      for (const QString& e : EnglishWords(t, names)) english << e + " (in \"" + t + "\")";
    QVERIFY2(prompts->told.join('\n').contains("計算時間"), qPrintable(prompts->told.join('\n')));

    w.action("ShowProfileFigure")->trigger();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* figure = qobject_cast<tavro::TFigureWindow*>(top)) {
        english << EnglishOf(*figure);
        figure->close();
      }
    QStringList helpTold;
    w.helpWindow()->inform = [&](QWidget*, const QString& text) { helpTold << text; };
    w.helpWindow()->ShowHelpContents();
    QCOMPARE(helpTold, QStringList{});  // its contents are there
    english << EnglishOf(*w.helpWindow());
    english.removeDuplicates();
    QVERIFY2(english.isEmpty(), qPrintable(english.join('\n')));
  }

  // The profile figure of the output menu: its title and axis titles.
  void profileFigureIsJapanese_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("water content") << 0;
    QTest::newRow("measured concentration") << 11;
  }
  void profileFigureIsJapanese() {
    QFETCH(int, type);
    Case c;
    c.SetDefaultValues();
    c.CaseName = "/cases/a";
    c.Water = true, c.Mode = type ? 2 : 1, c.IPET_type = std::int8_t(type);
    const tavro::TSoil soil;
    const auto made = tavro::ResultFigure(
        c, soil, tavro::ReadViewerTexts(tavro::LanguageFile(JapaneseFile)), 8, 1);
    QVERIFY(made);
    QStringList english;
    for (int i = 1; i <= made->k.NumLegend; ++i)
      english << EnglishWords(QString::fromStdString(made->k.Legend[i]));
    QCOMPARE(english, QStringList{});
  }

  // Texts that the engine, the estimator and the case reader build in English come out in
  // Japanese, the varying parts kept; a text no pattern knows stays as it is.
  void runTextsAreTranslated_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");
    QTest::newRow("run time") << "Run time = 1.25 sec" << "計算時間 = 1.25 秒";
    QTest::newRow("stopped") << "The run was stopped at time 3.5 h." << "時刻 3.5 h で計算を中止しました。";
    QTest::newRow("ended early, inner error")
        << "The run ended early at time 2 h: a/b.csv: no (time, value) rows"
        << "時刻 2 h で計算が途中で終わりました: a/b.csv: (時間, 値) の行がありません";
    QTest::newRow("case value") << "x.in: \"final time\": value \"-1\": why"
                                << "x.in: \"final time\" の値 \"-1\": why";
    QTest::newRow("stage")
        << "Inverse estimation, stage 1: 12 model runs, objective 0.5, lambda 0.01   Press [ESC] to stop."
        << "逆解析 第 1 段階: モデル計算 12 回、目的関数 0.5、λ 0.01   [ESC] キーで中止します。";
    QTest::newRow("two lines") << "Run time = 2 sec\nunknown text" << "計算時間 = 2 秒\nunknown text";
    QTest::newRow("history archive")
        << "The records were not archived and stay in the History folder.\nH: cannot be created (denied)"
        << "記録はアーカイブせず、History フォルダーに残してあります。\nH: 作成できません (denied)";
    QTest::newRow("frame around an unknown engine error")
        << "The run ended early at time 1 h: odd" << "時刻 1 h で計算が途中で終わりました: odd";
    QTest::newRow("percent in a part") << "Wrote 100%_a.csv" << "100%_a.csv を書き出しました";
    QTest::newRow("untrustworthy balance")
        << "The water balance of this run is not trustworthy: the cumulative water-balance error "
           "is 0.250 % and 3 steps did not converge at the shortest time increment. Whether the "
           "results settle as the time increment shrinks shows: tavro1d converge a.in"
        << "この計算の水収支は信頼できません: 水収支の累積誤差は 0.250 % で、3 ステップは最小の"
           "時間ステップでも収束しませんでした。時間ステップを小さくして結果が落ち着くかどうかは次で"
           "確かめられます: tavro1d converge a.in";
    QTest::newRow("best irrigation run failed")
        << "The run at the best irrigation amount, 0.034 cm, ended early: odd"
        << "最適な灌漑量 0.034 cm での計算は途中で終わりました: odd";
  }
  void runTextsAreTranslated() {
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    const tavro::LanguageFile ja(JapaneseFile);
    QCOMPARE(tavro::LocalizeRunText(english, ja), japanese);
    QCOMPARE(tavro::LocalizeRunText(english, tavro::LanguageFile()), english);
  }

  // The case summary: English by default, the language file's words and order otherwise,
  // and a language file without the section keeps the English.
  void caseSummaryFollowsTheLanguage() {
    Case c;
    c.SetDefaultValues();
    c.CaseName = "/cases/a";
    c.Mode = 1, c.Water = true, c.NumLayer = 2, c.Z_border[1] = 10, c.SoilName[1] = "Loam";
    const std::string english = tavro::CaseSummary(c);
    QVERIFY(english.find("Objective:   prediction\n") != std::string::npos);
    QVERIFY(english.find(", borders at 10 cm") != std::string::npos);

    tavro::CaseSummaryTexts ja;
    tavro::ApplySummaryTexts(ja, tavro::LanguageFile(JapaneseFile));
    const QString text = QString::fromStdString(tavro::CaseSummary(c, ja));
    QVERIFY2(text.contains("目的: 予測\n"), qPrintable(text));
    QVERIFY2(text.contains("、層境界 10 cm"), qPrintable(text));
    QCOMPARE(EnglishWords(text, {"Loam"}), QStringList{});

    tavro::CaseSummaryTexts none;
    tavro::ApplySummaryTexts(none, tavro::LanguageFile(TAVRO_DATA "/TAVRO_1D.lng"));
    QCOMPARE(tavro::CaseSummary(c, none), english);
  }
};

QTEST_MAIN(JapaneseWindowTest)
#include "JapaneseWindowTest.moc"
