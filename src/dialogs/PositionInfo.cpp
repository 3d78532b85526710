/*
 * Edits the column's depth, the thickness of its first and bottom elements, the soil layer borders
 * and the observation point depths of the working case. The borders and points are copied into
 * border_ and obs_, and one edit field each shows the entry its spin box selects. takeBorder or
 * takeObs writes that field back into the copy before another entry is shown. store takes the
 * shown entries, reads the three depths and copies both arrays into the case, then refuses
 * missing, unordered or too deep borders and missing points, selecting the entry at fault.
 */
#include "dialogs/PositionInfo.h"
#include "help/HelpContext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Language.h"
#include "app/Prompts.h"

namespace tavro {

namespace {
// Suffix follows a number a spin box already shows; Nth puts the number in front for messages.
QString Suffix(int n) { return QString::fromStdString(OrdinalSuffix(n)); }
QString Nth(int n) { return QString::number(n) + Suffix(n); }
}  // namespace

TPositionInfo::TPositionInfo(DialogContext& ctx, QWidget* parent)
    : TWizardDialog(ctx, 2, parent) {
  setObjectName("PositionInfo");
  setProperty(help::HelpContextProperty, help::hcPosition);  // F1 opens its page
  section_ = "PositionInfo";
  setWindowTitle("Position Information");
  Case& c = w();
  // Defaults of an empty case.
  if (c.Z_border[1] == 0) c.Z_border[1] = 10;
  // Mode 2 gets a short column: 0.2 cm first and bottom elements and a lower boundary at 5 cm. Any
  // other mode only gets a 40 cm lower boundary.
  if (c.Z_LB == 0) {
    if (c.Mode == 2) {
      c.Z[1] = 0.2;
      c.DZ_bot = 0.2;
      c.Z_LB = 5;
    } else {
      c.Z_LB = 40;
    }
  }
  if (c.Z_obs[1] == 0) c.Z_obs[1] = 1;
  // The spin boxes page through these copies; the case's arrays are written only in store.
  for (int i = 0; i <= MaxLayer; ++i) border_[i] = c.Z_border[i];
  for (int k = 0; k <= MaxObs; ++k) obs_[k] = c.Z_obs[k];

  auto label = [&](QWidget* parent, const char* name, const QString& english) {
    auto* l = new QLabel(parent);
    SetText(l, name, english);
    return l;
  };
  auto edit = [&](QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    SetNumberValidator(e);
    e->setMaximumWidth(120);
    return e;
  };
  auto spin = [&](QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
  };

  auto* space = new QGroupBox(this);
  SetText(space, "GroupBox1", "  Space Discretization (unit: cm) ");
  ed_z_lb = edit(space, "ed_z_lb");
  ed_dz_top = edit(space, "ed_dz_top");
  ed_dz_bot = edit(space, "ed_dz_bot");
  auto* sl = new QFormLayout(space);
  sl->addRow(label(space, "Label1", "Depth of lower boundary= "), ed_z_lb);
  sl->addRow(label(space, "Label2", "Thickness of 1st element="), ed_dz_top);
  sl->addRow(label(space, "Label3", "Thickness of bottom element ="), ed_dz_bot);

  // The Case holds 5 layers and 5 observation points: the counts stay within them.
  auto* layers = new QGroupBox(this);
  SetText(layers, "GroupBox2", " Soil Layering (unit: cm) ");
  // A border lies between two layers, so n layers have n - 1 borders; seNumLayerChange lowers this
  // maximum to match.
  seNumLayer = spin(layers, "seNumLayer", 1, MaxLayer);
  seBorderNumber = spin(layers, "seBorderNumber", 1, MaxLayer - 1);
  ed_z_border = edit(layers, "ed_z_border");
  Label5 = label(layers, "Label5", "st border =");
  auto* ll = new QFormLayout(layers);
  ll->addRow(label(layers, "Label4", "Number of Soil Layer :"), seNumLayer);
  auto* borderRow = new QHBoxLayout;
  borderRow->addWidget(label(layers, "Label6", "Depth of"));
  borderRow->addWidget(seBorderNumber);
  borderRow->addWidget(Label5);
  borderRow->addWidget(ed_z_border);
  borderRow->addStretch(1);
  ll->addRow(borderRow);

  auto* points = new QGroupBox(this);
  SetText(points, "GroupBox3", " Observation Point (unit: cm) ");
  // No observation points is allowed, while the point selector starts at 1.
  seNumObs = spin(points, "seNumObs", 0, MaxObs);
  seObsptNo = spin(points, "seObsptNo", 1, MaxObs);
  ed_z_obs = edit(points, "ed_z_obs");
  Label10 = label(points, "Label10", "th obs. point :");
  auto* pl = new QFormLayout(points);
  pl->addRow(label(points, "Label8", "Number of Observation Point :"), seNumObs);
  auto* obsRow = new QHBoxLayout;
  obsRow->addWidget(label(points, "Label9", "Depth of "));
  obsRow->addWidget(seObsptNo);
  obsRow->addWidget(Label10);
  obsRow->addWidget(ed_z_obs);
  obsRow->addStretch(1);
  pl->addRow(obsRow);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(space);
  layout->addWidget(layers);
  layout->addWidget(points);
  addButtons(layout, true);
  ApplyTexts(this, ctx.language, "PositionInfo");
  if (ctx.language.exists()) setWindowTitle(ctx.language.value("PositionInfo", "PositionInfo.Caption"));
  // Japanese puts the ordinal into the translated label.
  const bool ordinals = LayoutFor(c.Lang).ordinalLabelsVisible;
  Label5->setVisible(ordinals);
  Label10->setVisible(ordinals);

  ed_z_lb->setText(NumberText(c.Z_LB));
  ed_dz_top->setText(NumberText(c.Z[1]));
  ed_dz_bot->setText(NumberText(c.DZ_bot));
  // The stored count is clamped into the spin box's range; Mode 2 keeps the layer count fixed.
  seNumLayer->setValue(std::clamp<int>(c.NumLayer, 1, MaxLayer));
  seNumLayer->setEnabled(c.Mode != 2);
  int numObs = std::clamp<int>(c.NumObs, 0, MaxObs);
  if (c.Mode == 2 && c.IPET_type == 4) {  // one observation point per tensiometer
    numObs = std::clamp<int>(c.Tensio, 0, MaxObs);
    seNumObs->setEnabled(false);
  }
  seNumObs->setValue(numObs);
  // The signals are connected only below, so the handlers are called by hand to set the ranges,
  // labels and first shown depths.
  seBorderNumber->setValue(1);
  seObsptNo->setValue(1);
  seNumLayerChange();
  seBorderNumberChange();
  seNumObsChange();
  seObsptNoChange();

  connect(seNumLayer, &QSpinBox::valueChanged, this, &TPositionInfo::seNumLayerChange);
  // Paging stores the shown border first; if its field holds no number, the selector goes back to
  // shownBorder_, so the text stays with its own entry.
  connect(seBorderNumber, &QSpinBox::valueChanged, this, [this] {
    if (takeBorder()) seBorderNumberChange();
    else seBorderNumber->setValue(shownBorder_);
  });
  connect(seNumObs, &QSpinBox::valueChanged, this, &TPositionInfo::seNumObsChange);
  connect(seObsptNo, &QSpinBox::valueChanged, this, [this] {
    if (takeObs()) seObsptNoChange();
    else seObsptNo->setValue(shownObs_);
  });
  // A depth is taken when its field is left, not at every key ("-" is no number yet).
  connect(ed_z_border, &QLineEdit::editingFinished, this, [this] { takeBorder(); });
  connect(ed_z_obs, &QLineEdit::editingFinished, this, [this] { takeObs(); });
  nextButton()->setFocus();
}

void TPositionInfo::seNumLayerChange() {
  const int n = seNumLayer->value();
  // With one layer there is no border: the selector and its field are disabled and the maximum is
  // left as it was.
  if (n >= 2) seBorderNumber->setMaximum(n - 1);
  seBorderNumber->setEnabled(n >= 2);
  ed_z_border->setEnabled(n >= 2);
}

void TPositionInfo::seBorderNumberChange() {
  // Kept within 1 to NumLayer - 1 and never below 1, so border_ is indexed in range even with one
  // layer; 4 layers allow borders 1 to 3.
  shownBorder_ = std::min(seBorderNumber->value(), std::max(1, seNumLayer->value() - 1));
  if (LayoutFor(w().Lang).ordinalLabelsVisible) Label5->setText(Suffix(shownBorder_) + " border =");
  ed_z_border->setText(NumberText(border_[shownBorder_]));
}

void TPositionInfo::seNumObsChange() {
  const int n = seNumObs->value();
  // With one point there is nothing to page through, and with none there is no depth to edit.
  seObsptNo->setMaximum(std::max(1, n));
  seObsptNo->setEnabled(n > 1);
  ed_z_obs->setEnabled(n > 0);
}

void TPositionInfo::seObsptNoChange() {
  shownObs_ = seObsptNo->value();
  if (LayoutFor(w().Lang).ordinalLabelsVisible) Label10->setText(Suffix(shownObs_) + " obs. point =");
  if (obs_[shownObs_] <= 0) obs_[shownObs_] = 1;  // a point without depth starts at 1 cm
  ed_z_obs->setText(NumberText(obs_[shownObs_]));
}

bool TPositionInfo::takeBorder() {
  // A disabled field (one layer, or no points) counts as taken and never blocks paging or store.
  if (!ed_z_border->isEnabled()) return true;
  double v = 0;
  if (!number(ed_z_border, v)) return false;
  border_[shownBorder_] = v;
  return true;
}

bool TPositionInfo::takeObs() {
  if (!ed_z_obs->isEnabled()) return true;
  double v = 0;
  if (!number(ed_z_obs, v)) return false;
  obs_[shownObs_] = v;
  return true;
}

bool TPositionInfo::store(Case& c) {
  // The entries on screen go into the copies first, or their last edit would be lost.
  if (!takeBorder() || !takeObs()) return false;
  if (!number(ed_z_lb, c.Z_LB) || !number(ed_dz_top, c.Z[1]) || !number(ed_dz_bot, c.DZ_bot))
    return false;
  // The inflow experiment divides by the column left below the slice.
  if (c.Mode == 2 && c.IPET_type == 3 && c.Z_slice >= c.Z_LB)
    return refuse(ed_z_lb,
                  say("MsgSlicedLayer", "The column must be longer than the sliced layer."));
  c.NumLayer = static_cast<std::int8_t>(seNumLayer->value());
  c.NumObs = static_cast<std::int8_t>(seNumObs->value());
  for (int i = 0; i <= MaxLayer; ++i) c.Z_border[i] = border_[i];
  for (int k = 0; k <= MaxObs; ++k) c.Z_obs[k] = obs_[k];
  // "1st" in English; the bare number where the words carry the order themselves.
  auto nth = [&](int i) {
    return LayoutFor(c.Lang).ordinalLabelsVisible ? Nth(i) : QString::number(i);
  };
  auto showBorder = [&](int i) {
    seBorderNumber->setValue(i);
    return ed_z_border;
  };
  // Borders 1 to NumLayer - 1 must be nonzero; showBorder pages the selector to the missing one so
  // the refused field shows it.
  for (int i = 1; i < c.NumLayer; ++i)
    if (c.Z_border[i] == 0)
      return refuse(showBorder(i),
                    say("MsgBorderMissing", "Please input depth of %1 border.").arg(nth(i)));
  // Each missing point gets a message: all but the last are shown one by one, the last comes with
  // the refusal, and the selector moves to the first missing point. With 3 points and points 1 and
  // 3 at zero, point 1's message is shown, point 1 is selected and the refusal names point 3.
  QStringList missing;
  int firstMissing = 0;
  for (int k = 1; k <= c.NumObs; ++k)
    if (c.Z_obs[k] == 0) {
      missing << say("MsgPointMissing", "Please input depth of %1 observation point.").arg(nth(k));
      if (!firstMissing) firstMissing = k;
    }
  if (!missing.isEmpty()) {
    for (int m = 0; m + 1 < missing.size(); ++m) ctx_.prompts.inform(this, missing[m]);
    seObsptNo->setValue(firstMissing);
    return refuse(ed_z_obs, missing.last());
  }
  // The grid gives each cell the layer whose borders hold it: borders must go down the
  // column and stay above its lower boundary.
  for (int i = 1; i < c.NumLayer; ++i) {
    // Borders 10 and 25 with a 40 cm lower boundary pass; 10 then 8 is refused at the 2nd border,
    // and a border at 45 is refused against the lower boundary.
    if (i > 1 && c.Z_border[i] <= c.Z_border[i - 1])
      return refuse(showBorder(i),
                    say("MsgBorderOrder", "The depth of the %1 border must be greater than that "
                                          "of the %2 border.")
                        .arg(nth(i), nth(i - 1)));
    if (c.Z_border[i] >= c.Z_LB)
      return refuse(showBorder(i), say("MsgBorderBelow", "The depth of the %1 border must be less "
                                                         "than the depth of lower boundary.")
                                       .arg(nth(i)));
  }
  // A single layer has no border to enter; its one border becomes the lower boundary, so the layer
  // spans the whole column.
  if (c.NumLayer == 1) c.Z_border[1] = c.Z_LB;
  return true;
}

}  // namespace tavro
