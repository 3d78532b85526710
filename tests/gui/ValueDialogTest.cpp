// The value-entry dialog, its use by the case reader, and the about box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "GuiTestSupport.h"
#include "app/Prompts.h"
#include "core/Host.h"
#include "dialogs/GreetingBox.h"
#include "dialogs/MyMsgDlg.h"

using namespace testing;
using tavro::TMyMessageDlg;

class ValueDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // The dialog is accepted from inside the exec hook while the request's controls still exist. The
  // asserts fix the row layout: prompt, field and unit sit side by side with 5 px gaps and a 16 px
  // left margin. For a 100 px prompt the field starts at 16 + 100 + 5 = 121 and the unit at 121 +
  // 50 + 5 = 176.
  void layoutWithAUnit() {
    TMyMessageDlg d;
    QRect prompt, field, unit, panel, ok, help;
    int width = 0, height = 0;
    // Geometry is read inside the hook because once ReceiveString returns the controls are gone,
    // as the last assert checks.
    d.exec = [&](TMyMessageDlg& dlg) {
      prompt = dlg.promptLabel()->geometry();
      field = dlg.field()->geometry();
      unit = dlg.unitLabel()->geometry();
      panel = dlg.buttonPanel()->geometry();
      ok = dlg.okButton()->geometry();
      help = dlg.helpButton()->geometry();
      width = dlg.width();
      height = dlg.height();
      return int(QDialog::Accepted);
    };
    d.ReceiveString("", "Lowest head", "cm", "-160", 50, 1);
    QCOMPARE(prompt, QRect(16, 20, 100, 14));
    QCOMPARE(field.left(), 16 + 100 + 5);
    QCOMPARE(field.top(), 18);
    QCOMPARE(field.width(), 50);
    QCOMPARE(unit.left(), field.left() + 50 + 5);
    QCOMPARE(unit.top(), prompt.top());
    // The dialog's width is the unit label's right edge plus a 24 px margin.
    QCOMPARE(width, unit.left() + unit.width() + 24);
    // The button panel starts 15 px below the field and spans the width less 2 px. The dialog ends
    // 5 px below the panel.
    QCOMPARE(panel, QRect(0, field.bottom() + 1 + 15, width - 2, panel.height()));
    QCOMPARE(height, panel.bottom() + 1 + 5);
    // OK and Help are each a fifth of the width, laid out on fifths. For a width of 300, OK is 60
    // wide at x 75 (lround(375) / 5) and Help is at x 165 (lround(825) / 5).
    QCOMPARE(ok.width(), width / 5);
    QCOMPARE(ok.left(), int(std::lround(1.25 * width)) / 5);
    QCOMPARE(help.left(), int(std::lround(2.75 * width)) / 5);
    QVERIFY(d.promptLabel() == nullptr);  // the request's controls are freed
  }

  // With no unit the field drops to its own row under the prompt, 8 px below the prompt's last
  // pixel row. It takes a fixed 413 px width, so the dialog is 16 + 413 + 24 = 453 px wide.
  void layoutWithoutAUnit() {
    TMyMessageDlg d;
    QRect prompt, field;
    int width = 0;
    d.exec = [&](TMyMessageDlg& dlg) {
      prompt = dlg.promptLabel()->geometry();
      field = dlg.field()->geometry();
      width = dlg.width();
      return int(QDialog::Accepted);
    };
    d.ReceiveString("Comment", "Describe the case", "", "", 50, 1);
    QCOMPARE(field.left(), 16);
    QCOMPARE(field.top(), prompt.bottom() + 1 + 8);
    QCOMPARE(field.width(), 413);
    QCOMPARE(width, 16 + 413 + 24);
  }

  // A prompt written in multi-byte characters switches the dialog to a 9-point font.
  void multiByteTextGetsTheSmallerFont() {
    TMyMessageDlg d;
    int size = 0;
    d.exec = [&](TMyMessageDlg& dlg) {
      size = dlg.font().pointSize();
      return int(QDialog::Accepted);
    };
    d.ReceiveString("", "最終時間", "h", "1", 50, 1);
    QCOMPARE(size, 9);
  }

  // What each request returns, by what the user typed and how the dialog was closed.
  void answers_data() {
    // Each entry is one showing of the dialog, so a list of two means the first answer was refused
    // and the dialog came back.
    QTest::addColumn<QStringList>("typed");  // per showing; "" leaves the field untouched
    QTest::addColumn<QList<bool>>("okPressed");
    QTest::addColumn<QString>("result");  // "none": cancelled
    QTest::addColumn<int>("refusals");
    QTest::newRow("untouched, window closed: the default")
        << QStringList{""} << QList<bool>{false} << "2.5" << 0;
    QTest::newRow("a number") << QStringList{"1e-3"} << QList<bool>{true} << "0.001" << 0;
    QTest::newRow("not a number, then a number")
        << QStringList{"ten", "10"} << QList<bool>{true, true} << "10" << 1;
    // A rejected dialog gives no value and no refusal, even though the typed text was not a
    // number.
    QTest::newRow("not a number, window closed: cancelled")
        << QStringList{"ten"} << QList<bool>{false} << "none" << 0;
  }
  void answers() {
    QFETCH(QStringList, typed);
    QFETCH(QList<bool>, okPressed);
    QFETCH(QString, result);
    QFETCH(int, refusals);
    TMyMessageDlg d;
    int shown = 0, refused = 0;
    // The refuse hook replaces the error box, so a refused value is only counted here.
    d.refuse = [&](const QString&) { ++refused; };
    d.exec = [&](TMyMessageDlg& dlg) {
      if (!typed[shown].isEmpty()) dlg.field()->setText(typed[shown]);
      return int(okPressed[shown++] ? QDialog::Accepted : QDialog::Rejected);
    };
    const std::optional<double> v = d.ReceiveFloat("", "final time", "h", 2.5, 50, 1);
    QCOMPARE(v ? QString::number(*v) : QString("none"), result);
    QCOMPARE(refused, refusals);
    // Every planned showing is used and none beyond it: the dialog is shown again only after a
    // refusal.
    QCOMPARE(shown, typed.size());
  }

  // The first showing holds the default "1". The typed "2.5" is refused as a fraction, and the
  // second showing starts from "2.5" rather than the default, before "3" is accepted. The unit is
  // blank spaces only.
  void integersRefuseFractions() {
    TMyMessageDlg d;
    QStringList defaults;
    int refused = 0;
    d.refuse = [&](const QString&) { ++refused; };
    d.exec = [&](TMyMessageDlg& dlg) {
      defaults << dlg.field()->text();
      dlg.field()->setText(defaults.size() == 1 ? "2.5" : "3");
      return int(QDialog::Accepted);
    };
    QCOMPARE(d.ReceiveInteger("", "layers", "  ", 1, 30, 1), std::optional<long long>(3));
    QCOMPARE(defaults, (QStringList{"1", "2.5"}));  // asked again with what was typed
    QCOMPARE(refused, 1);
  }

  // The case reader asks for a value that does not convert: the title names the key, the
  // text above the field says which file, line and value failed and why, the unit follows
  // the field, and nothing is cut off.
  void theCaseReaderAsksThroughTheDialog() {
    // Settings and the bad case file are written into the test's own folders before the window
    // exists, so the window reads them when it starts.
    Folders f;
    f.writeSettings({});
    WriteText(f.exe + "/Cases/bad.in", ReadText(TAVRO_FIXTURES "/case/bad_real.in"));
    tavro::MainWindow w(TestOptions(f));
    QString caption, detail, unit;
    bool fits = false;
    w.valueDialog().exec = [&](TMyMessageDlg& dlg) {
      caption = dlg.windowTitle();
      detail = dlg.detailLabel()->text();
      unit = dlg.unitLabel()->text();
      const QRect d = dlg.detailLabel()->geometry();
      // The detail must lie inside the dialog and above the prompt. It must also be at least as
      // tall as its wrapped text needs at its width, so no line is clipped.
      fits = dlg.rect().contains(d) && d.bottom() < dlg.promptLabel()->y() &&
             d.height() >= dlg.detailLabel()->heightForWidth(d.width());
      dlg.field()->setText("36");
      return int(QDialog::Accepted);
    };
    QVERIFY(w.OpenCaseFile(f.exe + "/Cases/bad.in"));
    QCOMPARE(caption, QString("Value of \"final time\""));
    QCOMPARE(detail, QString("bad.in, line 16: the value \"ten\" of \"final time\" is not a "
                             "number. Please enter the value in h."));
    QCOMPARE(unit, QString("h"));
    QVERIFY(fits);
    // The typed "36" is what the case ends up with as its end time.
    QCOMPARE(w.currentCase().T_end, 36.0);
  }

  // The fault of an integer, and a value whose unit the key does not give.
  void requestTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("detail");
    QTest::newRow("integer out of range")
        << "number of layer" << 9 << "is not an integer from 1 to 5" << ""
        << "c.in, line 9: the value \"x\" of \"number of layer\" is not an integer from 1 to 5. "
           "Please enter the value.";
    // A line of 0 drops the ", line N" part, leaving just the file name. When the source has no
    // unit, the detail ends with "Please enter the value." and no "in ...".
    QTest::newRow("line not known")
        << "initial pressure head(cm)" << 0 << "is not a number" << "cm"
        << "c.in: the value \"x\" of \"initial pressure head(cm)\" is not a number. Please "
           "enter the value in cm.";
  }
  void requestTexts() {
    QFETCH(QString, key);
    QFETCH(int, line);
    QFETCH(QString, why);
    QFETCH(QString, unit);
    QFETCH(QString, detail);
    const tavro::ValueSource s{"/cases/c.in", line, key.toStdString(), "x", why.toStdString(),
                               unit.toStdString()};
    const tavro::ValueRequest r = tavro::RequestFor(s);
    QCOMPARE(r.caption, "Value of \"" + key + "\"");
    QCOMPARE(r.detail, detail);
    // The unit is compared trimmed because the request's unit may carry padding.
    QCOMPARE(r.unit.trimmed(), unit);
  }

  // The window's boxes: errors with the error icon, news with the information icon.
  void promptsShowTheirIcons_data() {
    QTest::addColumn<bool>("isError");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << true << int(QMessageBox::Critical);
    QTest::newRow("information") << false << int(QMessageBox::Information);
  }
  void promptsShowTheirIcons() {
    QFETCH(bool, isError);
    QFETCH(int, icon);
    tavro::DialogPrompts prompts;
    int shown = -1;
    QString title;
    // The zero-delay timer fires once an event loop runs, which is the box's modal loop while
    // error() or inform() waits. It records the icon and title, then accepts so the call can
    // return.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->icon();
        title = box->windowTitle();
        box->accept();
      }
    });
    if (isError) prompts.error(nullptr, "The case could not be opened.");
    else prompts.inform(nullptr, "The run ended.");
    QCOMPARE(shown, icon);
    QCOMPARE(title, QString("TAVRO_1D"));
  }

  // A refused value is told with the error icon.
  void refusalIsAnError() {
    TMyMessageDlg d;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    d.exec = [&](TMyMessageDlg& dlg) {
      // The hook toggles its answer. The default "2" becomes "ten", which is refused. The next
      // showing starts from "ten" and becomes "10", which is accepted.
      dlg.field()->setText(dlg.field()->text() == "ten" ? "10" : "ten");
      return int(QDialog::Accepted);
    };
    // With no refuse hook set, the refusal appears as a real message box, caught here by the
    // timer.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        icon = box->icon();
        box->accept();
      }
    });
    QCOMPARE(d.ReceiveFloat("Value", "final time", "h", 2, 50, 1), std::optional<double>(10));
    QCOMPARE(icon, QMessageBox::Critical);
  }

  void aboutBoxShowsTheVersion() {
    tavro::TGreetingBox box;
    // The version label is found by its object name.
    auto* version = box.findChild<QLabel*>("version");
    QVERIFY(version);
    QCOMPARE(version->text(), QString("ver. 2.21"));
  }
};

QTEST_MAIN(ValueDialogTest)
#include "ValueDialogTest.moc"
