// What the five soil property dialogs share: one layer shown at a time through a layer
// spinner, the model equation with a value box beside each parameter, and the rule that
// a dialog edits a copy of the soil and hands it over, with the case, only when it closes
// with every value accepted.
//
// A box is read back only when its text differs from the text it was shown with, so that
// walking through the wizard with Next leaves every soil exactly as it was read.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/WizardDialog.h"
#include "figures/EquationView.h"

class QGridLayout;
class QLabel;
class QSpinBox;
class QStatusBar;
class QVBoxLayout;

class QBoxLayout;
class QComboBox;

namespace tavro {

struct MadeFigure;

class TSoilParamsDialog : public TWizardDialog {
  Q_OBJECT
 public:
  TSoilParamsDialog(DialogContext& ctx, int number, const QString& section, QWidget* parent);
  ~TSoilParamsDialog() override;

  int layer() const { return J; }
  // The parameters as edited so far (handed to the window's soil on closing).
  const TSoil& editedSoil() const { return *soil_; }
  // Shows layer j as the spinner would.
  void setLayer(int j);

 protected:
  // What a typed value must be; other values give NaN or a curve without water.
  enum class Rule { Any, Positive, AboveOne, NonNegative, Fraction, Weight };
  // A value box bound to a parameter of layer J.
  struct Bind {
    QLineEdit* edit;
    double* value;
    QString name;  // the parameter as messages name it
    Rule rule = Rule::Any;
    const char* picture = nullptr;
  };
  void showBinds(const std::vector<Bind>& binds);

  // Boxes of the shown layer -> soil_; false after refuse().
  virtual bool readBoxes() = 0;
  // A model chosen from `list`: the boxes of the old model are read first (a refused box
  // puts the list back), then the layer is shown with the new model in `code`.
  void chooseModel(QComboBox* list, std::int8_t& code, int index);
  // soil_ -> boxes, equation and labels for layer J.
  virtual void showLayer() = 0;
  // Case fields that go with the soil (the estimator's "Fixed" marks).
  virtual void storeCase(Case&) {}
  bool store(Case& work) final;

  // Builds the layer row (label and spinner, hidden with one layer) into `grid` row 0.
  void addLayerRow(QGridLayout* grid);
  // The equation view with `rows` value boxes per column beside its labels.
  TEquationView* addEquation(QVBoxLayout* layout);
  QLineEdit* box(const char* name);
  // Places `w` in column `column` (0: values, 1: wetting, 2: marks) of row `row` of the
  // current equation view; row -1 is the heading above the first row.
  void place(QWidget* w, int column, int row);
  // Places everything again after an equation changed, and sizes the views to hold it.
  void relayout();
  QLabel* heading(const char* name, const QString& english, int column);

  // Shows v in `e` (by `picture` when that reads back as v, else in full). `asChanged`: the
  // text stands for another value than the stored one, so it is stored as shown.
  void put(QLineEdit* e, double v, const char* picture = nullptr, bool asChanged = false);
  void putText(QLineEdit* e, const QString& text);
  bool changed(const QLineEdit* e) const;
  // Reads the bound boxes that changed; `changedOut` gets their number. False after refuse().
  bool take(const std::vector<Bind>& binds, int* changedOut = nullptr);
  // The number in `e` when it changed; nullopt otherwise or after refuse (then `ok` false).
  std::optional<double> changedNumber(QLineEdit* e, bool& ok);

  QString msg(int n) const;
  // A layer never filled (θs below 0.1) is read from its soil file, or from a file the
  // user chooses when it has none.
  void fillLayer(int j);
  // Asks for a soil file for layer j and reads it; false when cancelled or unreadable.
  // The soil file chooser, opened in the library's soil folder; "" when cancelled.
  QString chooseSoilFile();
  bool chooseSoil(int j);
  // Reads `file` into layer j; its base name becomes the soil name.
  bool readSoil(int j, const QString& file);
  // Makes a property figure from the edited soil, writes it as CaseName + suffix and shows
  // it; a failure is told with the error icon.
  void showCurveFigure(const std::function<MadeFigure()>& make, const std::string& suffix);
  void showResultFigure(int figure);
  void setStatus(const QString& text);
  // The status line below the boxes (hidden until there is a status), added to `layout`.
  void addStatusBar(QBoxLayout* layout);
  // The language file's texts for the controls and the caption.
  void applyLanguage();

  int J = 1;
  bool AllowModified = false;
  bool RequireSoils = false;  // every layer must name a soil when the dialog moves on
  std::unique_ptr<TSoil> soil_;
  QString section_;
  QStringList messages_;
  QSpinBox* seLayer = nullptr;
  QLabel* lblLayer = nullptr;
  TEquationView* equation_ = nullptr;
  QStatusBar* status_ = nullptr;

 private:
  void layerChanged(int value);
  struct Placed {
    QWidget* widget;
    TEquationView* view;
    int column, row;
  };
  std::vector<Placed> placed_;
  void move(const Placed& p);
};

// The texts of a soil dialog: `english` for Msg1.. of `section`, replaced by the language
// file's when it has the section.
QStringList SoilDialogMessages(const LanguageFile& language, const QString& section,
                               const QStringList& english);

}  // namespace tavro
