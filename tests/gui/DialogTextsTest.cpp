// The shipped language files give every text of the localised dialogs: no caption, list
// item or message comes out empty, in English or in Japanese.
#include <QGroupBox>
#include <QPushButton>

#include "DialogTestSupport.h"
#include "app/WizardDialogs.h"

using namespace testing;

namespace {

// Texts of the controls that take theirs from the language file, and of every label.
QStringList EmptyTexts(const QWidget& form) {
  QStringList empty;
  for (const QWidget* w : form.findChildren<QWidget*>()) {
    const bool keyed = !w->property("lngKey").toString().isEmpty();
    if (auto* list = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).trimmed().isEmpty()) empty << w->objectName() + " item " + QString::number(i);
    } else if (auto* l = qobject_cast<const QLabel*>(w)) {
      if ((keyed || l->isVisibleTo(&form)) && l->text().trimmed().isEmpty()) empty << w->objectName();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
      if (keyed && b->text().trimmed().isEmpty()) empty << w->objectName();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
      if (keyed && g->title().trimmed().isEmpty()) empty << w->objectName();
    }
  }
  if (form.windowTitle().isEmpty()) empty << "caption";
  return empty;
}

}  // namespace

class DialogTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void shippedFilesAreComplete_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("dialog");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
      QTest::newRow(qPrintable("English " + QString::number(n))) << TAVRO_DATA "/TAVRO_1D.lng" << 1 << n;
      QTest::newRow(qPrintable("Japanese " + QString::number(n)))
          << TAVRO_DATA "/lang/ja/TAVRO_1D.lng" << 128 << n;
    }
  }
  void shippedFilesAreComplete() {
    QFETCH(QString, file);
    QFETCH(int, lang);
    QFETCH(int, dialog);
    DialogFixture fx(file);
    QVERIFY(fx.language.exists());
    fx.c->Lang = lang;
    fx.c->NumLayer = 2;
    auto d = tavro::DialogPages::Create(dialog, fx.ctx, nullptr);
    QVERIFY(d);
    QCOMPARE(EmptyTexts(*d), QStringList{});
    // The labels that follow a list's choice: every choice has its text.
    if (dialog == 8) {
      for (const char* list : {"cbIC", "CBubc", "CBlbc"}) {
        QComboBox* l = Child<QComboBox>(*d, list);
        for (int i = 0; i < l->count(); ++i) {
          if (QString(list) == "CBlbc" && i == 4) continue;  // asks for a file at once
          l->setCurrentIndex(i);
          QVERIFY2(EmptyTexts(*d).isEmpty(), qPrintable(QString(list) + " " + QString::number(i) + ": " + EmptyTexts(*d).join(' ')));
        }
      }
    }
    // The estimation dialog and the atmospheric dialog: every type has its texts.
    const std::pair<int, const char*> lists[] = {{9, "cbABC"}, {9, "CBlbc"}, {11, "cbType"}};
    for (const auto& [n, list] : lists) {
      if (n != dialog) continue;
      QComboBox* l = Child<QComboBox>(*d, list);
      for (int i = 0; i < l->count(); ++i) {
        l->setCurrentIndex(i);
        QVERIFY2(EmptyTexts(*d).isEmpty(), qPrintable(QString(list) + " " + QString::number(i) + ": " + EmptyTexts(*d).join(' ')));
      }
    }
    if (lang == 128) QVERIFY(!d->nextButton()->text().contains("Next"));
  }

  // A list whose items the language file replaces keeps its choice.
  void translatedListsKeepTheChoice() {
    DialogFixture fx(TAVRO_DATA "/lang/ja/TAVRO_1D.lng");
    fx.c->Mode = 3;
    auto d = tavro::DialogPages::Create(1, fx.ctx, nullptr);
    QCOMPARE(Child<QComboBox>(*d, "CBobjective")->currentIndex(), 2);
    QCOMPARE(Child<QComboBox>(*d, "CBobjective")->currentText(), QString("灌水量の最適化"));
  }
};

QTEST_MAIN(DialogTextsTest)
#include "DialogTextsTest.moc"
