/*
 * Maps each property model to lines of marked-up equation text plus one label per parameter, and
 * paints them in a widget. setEquation stores the text from EquationFor, asks for new geometry
 * because sizeHint depends on how many equation lines and labels there are, and then repaints.
 * labelTop and sizeHint use the same pitches as paintEvent, so a dialog that places value boxes
 * from labelTop and labelRight lines them up with the painted labels. Each paint creates a new
 * THyperText, writes the equation lines at a larger size, and right-aligns each label by its
 * measured width.
 */
#include "figures/EquationView.h"

#include <QPainter>

#include "components/HyperText.h"
#include "figures/FigurePainter.h"

namespace tavro {

namespace {
constexpr int RowPitch = 33;     // px between parameter rows
// Step between equation lines. labelTop and paintEvent both use it, so the label rows a dialog
// computes match the rows that are painted.
constexpr int EquationPitch = 26;
}  // namespace

EquationText EquationFor(PropertyEquation e, bool mFree) {
  using E = PropertyEquation;
  switch (e) {
    case E::Retention1: {
      EquationText t{{"[i]θ[/i] = ([i]Γ[/i] − [i]ζ[/i])(1 + ([i]αψ[/i])[^][i]n[/i][-])[^]−[i]m[/i][-] − ([i]Γ[/i] − [i]ζ[/i])/[i]D[/i] + [i]ζ[/i]{1 − [ln(1 + [i]ψ[/i])/ln [i]Λ[/i]][^]2[-]}",
                      "[i]D[/i] = (1 + ([i]αΛ[/i])[^][i]n[/i][-])[^][i]m[/i][-],   [i]Γ[/i] = ([i]D θ[/i][_]sat[-] − [i]ζ[/i])/([i]D[/i] − 1)"},
                     {"[i]θ[r][_]sat[-][/i] = ", "[i]ζ[/i][r] = ", "[i]α[/i][r] = ", "[i][r]n[/i] =", "[i]Λ[/i][r] ="}};
      // The m label is added last, which gives retention model 1 six boxes instead of five.
      if (mFree) t.labels << "[i]m[/i] =";
      return t;
    }
    case E::Retention2:
      return {{"[i]S[/i] = [i]s[/i](1 + ([i]α[/i][_]1[-][i]ψ[/i])[^][i]n[/i]1[-])[^]−[i]m[/i]1[-] + (1 − [i]s[/i])(1 + ([i]α[/i][_]2[-][i]ψ[/i])[^][i]n[/i]2[-])[^]−[i]m[/i]2[-]",
               "[i]θ[/i] = [i]θ[/i][_]r[-] + ([i]θ[/i][_]sat[-] − [i]θ[/i][_]r[-])[i]S[/i],   [i]m[/i] = 1 − 1/[i]n[/i]"},
              {"θ[i][r][_]sat[-][/i] = ", "[i]s[/i] = ", "α[_]1[-][r] = ", "[i][r]n[/i][_]1[-] =", "α[_]2[-][r] = ",
               "[i][r]n[/i][_]2[-] =", "θ[i][r][_]r[-][/i] = "}};
    case E::Conductivity1:
      return {{"[i]K[/i] = [i]K[/i][_]s[-]([i]θ[/i]/[i]θ[/i][_]s[-])[^][i]aθ[/i]²+[i]bθ[/i]+[i]c[/i][-]"},
              {"[i]K[/i][_]s[-] = ", "[i]a[/i] = ", "[i]b[/i] = ", "[i]c[/i] = "}};
    case E::Conductivity2:
      return {{"[i]K[/i] = [i]K[/i][_]s[-] exp{[i]a[/i][1/(1 + [i]b[/i]) − 1/([i]θ[/i]/[i]θ[/i][_]s[-] + [i]b[/i])]}"},
              {"[i]K[/i][_]s[-] = ", "[i]a[/i] = ", "[i]b[/i] = "}};
    case E::Conductivity3:
      return {{"[i]K[/i] = [i]K[/i][_]s[-][i]S[/i][_]e[-][^][i]a[/i][-][1 − (1 − [i]S[/i][_]e[-][^]1/[i]b[/i][-])[^][i]b[/i][-]]²",
               "[i]S[/i][_]e[-] = ([i]θ[/i] − [i]θ[/i][_]r[-])/([i]θ[/i][_]s[-] − [i]θ[/i][_]r[-])"},
              {"[i]K[/i][_]s[-] = ", "[i]a[/i] = ", "[i]b[/i] = "}};
    case E::Conductivity4:
      return {{"[i]K[/i] = [i]K[/i][_]s[-] exp[−[i]a[/i](1 − ([i]θ[/i]/[i]θ[/i][_]s[-])[^][i]b[/i][-])[^][i]c[/i][-]]"},
              {"[i]K[/i][_]s[-] = ", "[i]a[/i] = ", "[i]b[/i] = ", "[i]c[/i] = "}};
    case E::Thermal:
      return {{"[i]λ[/i][_]h[-] = [i]a[/i][_]h[-] + [i]b[/i][_]h[-][i]θ[/i] − ([i]a[/i][_]h[-] − [i]d[/i][_]h[-]) exp(−[i]c[/i][_]h[-][i]θ[/i][^][i]e[/i]h[-])"},
              {"[4][r][i]a[_]h[-][/i] = ", "[i]b[_]h[-][/i] = ", "[i]c[_]h[-][/i] = ", "[i]d[_]h[-][/i] = ", "[i]e[_]h[-][/i] = "}};
    case E::Albedo:
      return {{"[i]α[/i] = [i]α[/i][_]min[-] + ([i]α[/i][_]max[-] − [i]α[/i][_]min[-]) / [1 + ([i]a[/i][_]al[-][i]θ[/i])[^][i]b[/i]al[-]]"},
              {"[4][i]α[_][r]max[-][/i] = ", "[i]α[_][r]min[-][/i] = ", "[i]a[_]al[-][/i] = ", "[i]b[_]al[-][/i] = ", "[i]l[/i] = "}};
    case E::Solute:
      return {{"[3][r][i]D[/i] = [i]D[_]m[-][/i] + [i]D[_]i[-]", "D[_]m[-][/i] = λ[r]|[i]V[/i]|",
               "[i]D[_]i[-][/i] = [i]D[_]i[/i]0[-]τ[_][r]s[-]",
               "τ[r][_]s[-] =  [i]a[_]s[-][/i] {1 - exp@[-([i]b[_]s[-][/i] θ[r])[i][^]cs[-][/i]]} +[i]d[_]s[-][/i]θ[r]"},
              {"λ[r] = ", "[i]a[_]s[-][/i] = ", "[i]b[_]s[-][/i] = ", "[i]c[_]s[-][/i] = ", "[i]d[_]s[-][/i] = "}};
    case E::Enhancement:
      return {{"[i]η[/i] = [i]a[/i][_]e[-] + [i]b[/i][_]e[-][i]θ[/i] − ([i]a[/i][_]e[-] − [i]d[/i][_]e[-]) exp(−[i]c[/i][_]e[-][i]θ[/i][^][i]e[/i]e[-])"},
              {"[5][r][i]a[_]e[-][/i] = ", "[i]b[_]e[-][/i] = ", "[i]c[_]e[-][/i] = ", "[i]d[_]e[-][/i] = ", "[i]e[_]e[-][/i] = "}};
  }
  // A value outside the listed cases gives empty text, so nothing is painted and the height is
  // just labelTop.
  return {};
}

TEquationView::TEquationView(QWidget* parent) : QWidget(parent) { setObjectName("Equation"); }

// sizeHint changes with the new line and label counts, so the layout must be told before the
// repaint.
void TEquationView::setEquation(PropertyEquation e, bool mFree) {
  text_ = EquationFor(e, mFree);
  updateGeometry();
  update();
}

int TEquationView::labelTop() const {
  // Top margin, then the equation lines, a gap and the heading room. Two lines with no heading
  // room give 12 + 52 + 12 = 76 px, so six labels make sizeHint 76 + 198 = 274 px tall.
  return 12 + int(text_.equation.size()) * EquationPitch + 12 + headingRoom_;
}

QSize TEquationView::sizeHint() const {
  return {620, labelTop() + int(text_.labels.size()) * RowPitch};
}

void TEquationView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  THyperText ht;
  ht.Lang = Lang;
  ht.ScreenHeight = 600;
  ht.FontNameR = "DejaVu Serif";
  ht.FontNameS = "DejaVu Serif";
  ht.FontNameG = "Noto Sans CJK JP";
  int y = 12;
  ht.DefaultFontSize = 11;  // the equation a little larger than the labels
  for (const QString& line : text_.equation) {
    // Greek conversion is applied only to equation lines; labels are written as given.
    ht.Write(p, SymbolToGreek(line), 12, y);
    y += EquationPitch;
  }
  ht.DefaultFontSize = 9;
  y = labelTop();
  for (const QString& label : text_.labels) {
    // The width is measured after the size is set to 9, so an x of 200 minus that width ends every
    // label exactly at labelRight.
    const QPoint size = ht.Measure(p.font(), label, 0, 0, 0, this);
    ht.Write(p, label, labelRight() - size.x(), y);
    y += RowPitch;
  }
}

}  // namespace tavro
