// The marked-up text renderer: writes one line of text with Greek letters and symbols,
// italic and bold runs, sub- and superscripts, size and colour changes, a drop shadow
// and rotation. Equation labels, axis titles, legends and the case report use it.
//
// Tags are "[" + code + "]" and "[/" + code + "]"; "@[" writes a literal "[":
//   0..9 size (7, 8, 9, 10, 11, 12, 14, 16, 20, 24 pt times the screen factor)
//   i b  italic, bold ([/i], [/b] end them); "[ ]" plain
//   a r s v  font FontNameA/R/S/V;  g m  FontNameG/M (Japanese interface only)
//   _ ^  subscript, superscript;  -  back to the normal line
//   ~ .  raise, lower by 2 px (times MagScreen)
//   #  drop shadow ([/#] off);  x  stop, the rest is not drawn
//   K  black (white on a coloured background);  A B D F G L M N O P R S T Y  colours
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <array>

class QPainter;
class QPaintDevice;

namespace tavro {

class THyperText {
 public:
  // Screen magnification of font sizes and of the fixed shifts.
  double MagScreen = 1.0;
  // Kept for printing; Write draws with MagScreen only.
  double MagPrint = 1.0;
  double DisplaySize = 14.0;
  // Base size (pt, before the screen factor) of a text without size tags.
  int DefaultFontSize = 9;
  // Background; only decides whether tag K writes black or white.
  QColor BGcolor = QColor(0xFF, 0xFF, 0xFF);
  // False: nothing is drawn, X_End and Y_End are still computed.
  bool AllowWrite = true;
  // True: the colour tags A … Y are ignored.
  bool Monochrome = false;
  // Font families of the tags; a family that is not installed is matched by the platform.
  QString FontNameA = "nimbus sans l";
  QString FontNameR = "utopia";
  QString FontNameS = "standard symbols l";
  QString FontNameV = "lucida";
  QString FontNameG;  // Japanese interface only; empty keeps the current family
  QString FontNameM;
  // Extra downward shift (px, times the screen factor) of runs in FontNameS.
  int SymbolVShift = 0;
  double SymbolWidthCorrector = 0;
  // Interface language; 128 (Japanese) enables tags g and m.
  int Lang = 0;
  // Texts of the component from the language file (1-based; 0 unused).
  std::array<QString, 11> MSG;
  // Screen height (px) behind the screen factor; 0 asks the primary screen.
  int ScreenHeight = 0;

  // End position after the last Write: the pen position after the last run, with the
  // tallest run's height × cos(angle) added to Y_End (angle 0: y + that height).
  int X_End = 0;
  int Y_End = 0;

  // Draws `text` with its first run's top-left at (x, y), rotated by `angle` degrees
  // counter-clockwise. The painter's font and pen colour are the starting style; the
  // font size comes from the size tags (or DefaultFontSize). The painter's state is
  // left as it was. Returns (X_End, Y_End).
  QPoint Write(QPainter& canvas, const QString& text, int x, int y, int angle = 0);

  // Where Write would end, without drawing and without changing X_End and Y_End.
  // `device` supplies the resolution (null: the screen's).
  QPoint Measure(const QFont& font, const QString& text, int x = 0, int y = 0, int angle = 0,
                 const QPaintDevice* device = nullptr) const;

  // m = sqrt(screen height / 600) + 0.1.
  double ScreenFactor() const;

 private:
  QPoint Run(QPainter* canvas, const QFont& font, const QColor& colour, const QPaintDevice* device,
             const QString& text, int x, int y, int angle) const;
};

}  // namespace tavro
