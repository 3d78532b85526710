/*
 * Checks that a freshly shown main window starts on an untitled case in mode 1, shown in its title
 * and case path.
 */
#include <QtTest>

#include "app/MainWindow.h"

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void startsWithAnUntitledCase() {
    tavro::MainWindow w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("TAVRO_1D - Untitled"));
    QCOMPARE(int(w.currentCase().Mode), 1);
    QVERIFY(w.currentCase().CaseName.ends_with("/Untitled"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
