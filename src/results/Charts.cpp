#include "results/Charts.h"

#include <QDate>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "case/Case.h"
#include "materials/CurveDataFiles.h"
#include "materials/Soil.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {

QString F(const char* picture, double v) { return QString::fromStdString(FormatFloat(picture, v)); }
QString RJ(const QString& s, int n) {
  return QString::fromStdString(SetLengthRJ(s.toStdString(), n));
}
// Shortest decimal form of an axis label (0.1 steps).
QString Short(double v) { return QString::number(v, 'g', 6); }

const QColor Silver = Bgr(0xC0C0C0), Grey = Bgr(0x808080), Blue = Bgr(0xFF0000),
             Navy = Bgr(0x800000), Olive = Bgr(0x009090), Orange = Bgr(0x0080FF),
             Teal = Bgr(0x808000), Aqua = Bgr(0xFFFF00), DarkYellow = Bgr(0x008080);

QPen Dotted(QColor c) { return QPen(c, 0, Qt::DotLine); }
QPen Solid(QColor c) { return QPen(c, 0, Qt::SolidLine); }

// The platform's light edge colour of 3-D frames.
QColor Light3D() { return QGuiApplication::palette().color(QPalette::Light); }

}  // namespace

QColor Bgr(int colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QDate StartDate(const QString& text) {
  const QStringList f = text.trimmed().split(QRegularExpression("[-/]"));
  if (f.size() != 3) return {};
  bool ok[3];
  int y = f[0].toInt(&ok[0]);
  const int m = f[1].toInt(&ok[1]), d = f[2].toInt(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2]) return {};
  if (f[0].size() <= 2) y += 2000;
  return QDate(y, m, d);
}

int Scaled(double length, double adjuster) {
  return static_cast<int>(std::trunc(length * adjuster));
}

double DepthRange(double zLB) {
  const double step = zLB < 25 ? 10 : 25;
  return step * std::ceil(zLB / step);
}

int DepthToY(double z, double zMax, int y0, int h) {
  if (zMax <= 0) return y0;
  return y0 + static_cast<int>(std::trunc(z / zMax * h));
}

int ValueToX(double v, double xmin, double xmax, int x0, int w, bool clamp) {
  if (xmax == xmin) return x0;
  // Far off-scale values are held near the frame so that the pixel stays an int (px).
  double d = std::clamp((v - xmin) / (xmax - xmin) * w, -1e6, 1e6);
  int dx = static_cast<int>(std::trunc(d));
  if (clamp) dx = std::max(dx, -100);
  return x0 + dx;
}

int ValueToY(double v, double ymin, double ymax, int y0, int h) {
  if (ymax == ymin) return y0 + h;
  const double d = std::clamp((v - ymin) / (ymax - ymin) * h, -1e6, 1e6);
  return y0 + h - static_cast<int>(std::trunc(d));
}

double ConcentrationAxisMax(double cIni, double cIrg) {
  return std::max(6.0, 15 * std::ceil(std::max(cIni, cIrg) / 6));
}

int HistoryDays(int tUnit, double time) {
  return std::max(1, static_cast<int>(std::ceil(tUnit * time / 86400.0 - 0.01)));
}

double ThreeFigures(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  const double f = std::pow(10.0, 3 - std::ceil(std::log10(std::fabs(x))));
  return std::round(x * f) / f;
}

AxisRange ExtendRange(double lo, double hi, double dmin, double dmax, int divisions) {
  if (!(dmin <= dmax)) {  // NaN or no data: look at what there is
    if (std::isnan(dmin)) dmin = dmax;
    if (std::isnan(dmax)) dmax = dmin;
    if (std::isnan(dmin)) return {lo, hi};
  }
  // Data within half a percent of an end stay on the written axis (a pixel or two at most).
  const double slack = 0.005 * (hi - lo);
  if (dmin >= lo - slack && dmax <= hi + slack) return {lo, hi};
  const double need = std::max(hi, dmax - slack), low = std::min(lo, dmin + slack);
  const double base = (hi - lo) / divisions;
  const double decade = std::pow(10.0, std::floor(std::log10(base)));
  // The written end that the data do not pass stays an end where it can: a column that
  // only wets keeps 0 cm at the right of the pressure axis, a salt that only gathers keeps
  // 0 at the left of the concentration axis.
  const bool keepLow = dmin >= lo - slack;
  for (double p = decade; std::isfinite(p) && p < 1e300; p *= 10)
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0}) {
      const double step = m * p;
      if (step < base) continue;
      if (keepLow) {
        const double bottom = std::floor(lo / step + 1e-9) * step;
        if (bottom + divisions * step >= need - 1e-9 * step)
          return {bottom, bottom + divisions * step};
      } else {
        const double top = std::ceil(need / step - 1e-9) * step;
        if (top - divisions * step <= low + 1e-9 * step) return {top - divisions * step, top};
      }
    }
  return {lo, hi};
}

double HistoryFactor(double top, double dmin, double dmax) {
  double f = 1;
  for (int k = 0; k < 18; ++k) {
    for (double m : {1.0, 1.5, 2.0, 2.5, 5.0}) {
      f = m * std::pow(10.0, k);
      if (!(dmin < -1.5 * top * f) && !(dmax > top * f)) return f;
    }
  }
  return f;
}

// ---------------------------------------------------------------- surface

TCharts::TCharts(QSize size) { resize(size); }

void TCharts::resize(QSize size) {
  image_ = QImage(size, QImage::Format_RGB32);
  image_.fill(Qt::white);
}

TCharts::Frame TCharts::depthFrame() const {
  const int h = a(225);
  return {a(50), image_.height() - a(BelowProfiles) - h, a(300), h};
}
TCharts::Frame TCharts::fluxFrame() const {
  const int h = a(225);
  return {a(450), image_.height() - a(BelowProfiles) - h, a(400), h};
}
TCharts::Frame TCharts::historyFrame() const { return {a(470), a(15), a(480), a(200)}; }

int TCharts::historyLegendRow() const {
  return QFontMetrics(font(0.92), &image_).height() + 2;
}

int TCharts::Row(int k) const {
  return static_cast<int>(std::ceil(k * 1.6 * StdFontSize * Adjuster - 1e-9)) + 5;
}

QFont TCharts::font(double size) const {
  QFont f = QGuiApplication::font();
  f.setPointSize(std::max(1, static_cast<int>(std::trunc(size * StdFontSize * Adjuster))));
  return f;
}

// Canvas text output: top-left at (x, y).
void TCharts::text(QPainter& p, int x, int y, const QString& t, QColor colour) {
  p.save();
  p.setPen(colour);
  p.drawText(QRect(x, y, 2000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t);
  p.restore();
}

void TCharts::hyper(QPainter& p, const QString& t, int x, int y, double size, QColor colour) {
  p.save();
  const QFont f = font(size);
  p.setFont(f);
  p.setPen(colour);
  // The renderer multiplies its base size by the screen factor; divide it out so that
  // marked-up labels match the plain ones.
  HyperText.DefaultFontSize =
      std::max(1, static_cast<int>(std::lround(f.pointSize() / HyperText.ScreenFactor())));
  HyperText.MagScreen = 1.0;
  HyperText.Lang = S.Lang;
  HyperText.Write(p, t, x, y);
  p.restore();
}

void TCharts::drawLegend(QPainter& p, const std::vector<LegendEntry>& entries, int x0, int y,
                         const std::vector<int>& rowEnds, int rowHeight) {
  // Full size first; then shorter lines, narrower gaps and smaller labels.
  struct Size {
    double text;
    int line, gap;
  };
  const Size sizes[] = {{0.9, 28, 14}, {0.9, 20, 8}, {0.8, 18, 6}, {0.72, 14, 4}};
  auto place = [&](const Size& s, bool draw) {  // false when the entries need another row
    size_t row = 0;
    int x = x0;
    for (const LegendEntry& e : entries) {
      const int w = s.line + 4 + hyperWidth(e.label, s.text) + s.gap;
      if (x + w > rowEnds[std::min(row, rowEnds.size() - 1)] && x > x0) {
        if (++row == rowEnds.size() && !draw) return false;
        x = x0;
      }
      if (draw) {
        const int yl = y + static_cast<int>(row) * rowHeight;
        p.setPen(QPen(e.colour, 0, e.style));
        p.drawLine(x, yl + rowHeight / 2 - 1, x + s.line, yl + rowHeight / 2 - 1);
        hyper(p, e.label, x + s.line + 4, yl, s.text, e.ink);
      }
      x += w;
    }
    return true;
  };
  for (const Size& s : sizes)
    if (place(s, false) || &s == &sizes[std::size(sizes) - 1]) {
      place(s, true);
      return;
    }
}

int TCharts::hyperWidth(const QString& t, double size) {
  const QFont f = font(size);
  HyperText.DefaultFontSize =
      std::max(1, static_cast<int>(std::lround(f.pointSize() / HyperText.ScreenFactor())));
  HyperText.MagScreen = 1.0;
  HyperText.Lang = S.Lang;
  return HyperText.Measure(f, t, 0, 0, 0, &image_).x();
}

// ---------------------------------------------------------------- depth profiles

void TCharts::Profile() {
  image_.fill(Qt::white);
  QPainter p(&image_);
  const auto [x0, y0, W, H] = depthFrame();
  p.setFont(font(1));
  p.setPen(Solid(Qt::black));
  p.drawRect(x0, y0, W, H);
  const int div = W / 6;

  for (int i = 0; i <= 6; ++i) {
    const int x = x0 + i * div;
    p.setPen(Solid(Qt::black));
    if (i <= 5) p.drawLine(x, y0, x, y0 + 8);
    text(p, x - a(4), y0 - a(20), Short(i * 0.1), Blue);
    if (i >= 1 && i <= 5) {
      p.setPen(Dotted(Silver));
      p.drawLine(x, y0, x, y0 + H);
    }
  }
  hyper(p, MSG[7], x0 + a(80), y0 - a(38), 1, Qt::black);

  // Axes below the frame, one row each: concentration, then temperature or pressure head.
  // Labels are centred on their division and tell the range the curve is drawn in.
  const QFontMetrics lfm(p.font(), &image_);
  int row = 0;
  auto lowerAxis = [&](AxisRange r, QColor colour, const QString& title, int titleX) {
    const int y = y0 + H + 2 + row * a(36);
    // The end labels stay within the frame's width, clear of the depth labels; when two
    // labels would touch, only every other division is labelled.
    QString l[7];
    int left[7], width[7];
    for (int i = 0; i <= 6; ++i) {
      l[i] = Short(r.lo + i * r.step(6));
      width[i] = lfm.horizontalAdvance(l[i]);
      left[i] = i == 0 ? x0 + 1 : i == 6 ? x0 + W - width[i] : x0 + i * div - width[i] / 2;
    }
    int every = 1;
    for (int i = 0; i < 6; ++i)
      if (left[i] + width[i] + lfm.horizontalAdvance(" ") > left[i + 1]) every = 2;
    for (int i = 0; i <= 6; i += every) text(p, left[i], y, l[i], colour);
    hyper(p, title, x0 + a(titleX), y + a(17), 1, colour);
    ++row;
  };
  if (S.Solute)
    lowerAxis(S.Extended ? S.ConcentrationAxis
                         : AxisRange{0, ConcentrationAxisMax(S.C_ini, S.C_irg)},
              Olive, MSG[8], 70);
  if (S.Heat)
    lowerAxis(S.TemperatureAxis, Orange, MSG[9], 100);
  else
    lowerAxis(S.Extended ? S.PressureAxis : AxisRange{S.PBottom > -150 ? -150.0 : -900.0, 0},
              Grey, MSG[10], 95);
  // The crop's uptake has the second row when the salt does not need it.
  if (row < 2 && S.UptakeAxis.hi > S.UptakeAxis.lo)
    lowerAxis(S.UptakeAxis, Bgr(0x008000), T("RootUptake", "Root water uptake (1/d)"), 80);

  const double zMax = DepthRange(S.Z_LB);
  p.setPen(Solid(Qt::black));
  for (int i = 1; i <= 4; ++i) p.drawLine(x0, y0 + i * H / 5, x0 + W, y0 + i * H / 5);
  for (int i = 0; i <= 5; ++i) {  // right-aligned at the frame
    const QString l = Short(i * zMax / 5);
    text(p, x0 - 4 - lfm.horizontalAdvance(l), y0 + i * H / 5 - lfm.height() / 2, l, Qt::black);
  }
  hyper(p, MSG[11], a(2), y0 + a(80), 1, Qt::black);
  text(p, 0, y0 + a(100), "(cm)", Qt::black);

  if (S.Mode == 2 && S.IPET_type == 1) {
    const int yL = y0 + (3 * H / 4) - 11;
    p.setPen(Solid(DarkYellow));
    p.drawLine(x0 + 30, yL, x0 + 55, yL);
    text(p, x0 + 60, yL - 5, T("MeasuredWaterContent", "Measured water content"), Qt::black);
  }
  p.setPen(Solid(Light3D()));
  const int r = image_.width() - 1, b = image_.height() - 1;
  p.drawLine(r, 0, r, b);
  p.drawLine(r, b, 0, b);
}

void TCharts::DrawProfile(const double* values, const double* depths, int count, double xmin,
                          double xmax, int colour) {
  if (count < 1) return;
  QPainter p(&image_);
  p.setPen(Solid(Bgr(colour)));
  const auto [x0, y0, W, H] = depthFrame();
  const double zMax = DepthRange(S.Z_LB);
  auto at = [&](int k, bool clamp) {
    return QPoint(ValueToX(values[k], xmin, xmax, x0, W, clamp), DepthToY(depths[k], zMax, y0, H));
  };
  if (ClipCurves) p.setClipRect(x0, y0, W + 1, H + 1);
  QPoint last = at(count, false);
  for (int k = count - 1; k >= 1; --k) {
    const QPoint next = at(k, true);
    p.drawLine(last, next);
    last = next;
  }
}

// ---------------------------------------------------------------- flux profile

void TCharts::FluxProfile() {
  QPainter p(&image_);
  const auto [x0, y0, W, H] = fluxFrame();
  const double xmin = fluxMin(), xmax = fluxMax();
  p.setPen(Qt::white);
  p.setBrush(Qt::white);
  p.drawRect(x0 - 1, y0 - 1, W + 2, H + 2);
  p.setBrush(Qt::NoBrush);
  p.setFont(font(1));
  p.setPen(Solid(Qt::black));
  p.drawLine(x0, y0, x0 + W, y0);
  for (int i = 0; i <= 10; ++i) {
    const int x = x0 + i * (W / 10);
    p.setPen(Dotted(Silver));
    p.drawLine(x, y0, x, y0 + H);
    const double v = xmin + i * (xmax - xmin) / 10;
    text(p, x - a(14), y0 - a(20), RJ(v == std::round(v) ? F("##0", v) : Short(v), 4), Qt::black);
  }
  hyper(p, MSG[12], x0 + a(120), y0 - a(40), 1, Qt::black);
  p.setPen(Dotted(Silver));
  for (int i = 0; i <= 4; ++i) {
    const int y = y0 + H - static_cast<int>(std::trunc(i * H / 5.0));
    p.drawLine(x0, y, x0 + W, y);
  }

  p.setFont(font(1));
  const QFontMetrics fm(p.font(), &image_);
  // The readings and the legend sit below the frame, clear of the curves: one line each.
  p.fillRect(x0 - a(10), y0 + H + 1, W + a(20), image_.height() - (y0 + H + 1) - 1, Qt::white);
  const int line = fm.height();
  int y = y0 + H + 3;
  const int w17 = std::max({fm.horizontalAdvance(MSG[15]), fm.horizontalAdvance(MSG[16]),
                            fm.horizontalAdvance(MSG[17])});
  auto reading = [&](const QString& name, double v) {
    text(p, x0 + 10, y, name, Qt::black);
    text(p, x0 + 20 + w17, y, "= " + F("##0.0", v) + "mm/d", Qt::black);
    y += line;
  };
  if (S.ABC_type != 1) reading(MSG[15], S.EvapNow);
  reading(MSG[16], S.QLTop);
  reading(MSG[17], S.QLBottom);
  if (S.ABC_type != 1) {
    const int wl = std::max(fm.horizontalAdvance(MSG[13]), fm.horizontalAdvance(MSG[14]));
    const int xL = x0 + W - wl - 5, yL = y0 + H + 3 + line / 2;
    p.setPen(Solid(Aqua));
    p.drawLine(xL - 35, yL, xL - 5, yL);
    text(p, xL, yL - line / 2, MSG[13], Qt::black);
    p.setPen(Solid(Navy));
    p.drawLine(xL - 35, yL + line, xL - 5, yL + line);
    text(p, xL, yL + line / 2, MSG[14], Qt::black);
  }
}

void TCharts::DrawFluxProfile(const double* fluxes, const double* depths, int colour) {
  if (S.N < 1) return;
  QPainter p(&image_);
  const auto [x0, y0, W, H] = fluxFrame();
  const double zMax = DepthRange(S.Z_LB);
  // Fluxes beyond the axis would run over the depth chart.
  p.setClipRect(x0, y0, W + 1, H + 1);
  p.setPen(Solid(Bgr(colour)));
  QPoint last;
  for (int k = 1; k <= S.N; ++k) {
    const QPoint pt(ValueToX(fluxes[k], fluxMin(), fluxMax(), x0, W),
                    DepthToY(depths[k], zMax, y0, H));
    if (k > 1) p.drawLine(last, pt);
    last = pt;
  }
  p.setClipping(false);
  p.setPen(Solid(Qt::black));
  const int x = ValueToX(0, fluxMin(), fluxMax(), x0, W);
  p.drawLine(x, y0, x, y0 + H);
}

// ---------------------------------------------------------------- histories

void TCharts::History() {
  QPainter p(&image_);
  const auto [x0, y0, W, H] = historyFrame();
  const int yZero = y0 + H - static_cast<int>(std::trunc(60.0 * H / 100));
  const bool prediction = S.Mode != 2;
  p.setPen(Qt::white);
  p.setBrush(Qt::white);
  p.drawRect(x0 - 1, y0 - 1, W + 2, H + 2);
  p.setBrush(Qt::NoBrush);
  p.setFont(font(0.92));
  const QFontMetrics fm(p.font(), &image_);
  // Below the frame: the time title and the legend (predictions), above the depth charts.
  const int yBelow = y0 + H + 2;
  p.fillRect(x0 - 1, yBelow, W + 2, historyLegendBottom() - yBelow, Qt::white);

  const int nDay = HistoryDays(S.T_unit, S.Time_);
  const int d0 = std::max(nDay - 9, 0);
  int timeTitleX = x0 + W;  // left end of the time title below the frame
  if (nDay == 1) {
    for (int i = 0; i <= 6; ++i) {
      const int x = x0 + i * (W / 6);
      p.setPen(Dotted(Silver));
      p.drawLine(x, y0, x, y0 + H);
      text(p, x + 1, yZero + 1, RJ(QString::number(i * 4), 2), Qt::black);
    }
  } else {
    const double perDay = 86400 / S.T_unit, xmax = perDay * nDay;
    if (S.Mode == 1 && std::isfinite(S.HistoryStart) && S.HistoryStart < xmax) {
      // Each day where the curves put it (they run from the first drawn record to the
      // end of the last day), so that the labels line up once the window scrolls.
      const double xmin = S.HistoryStart;
      for (int d = static_cast<int>(std::ceil(xmin / perDay - 1e-9)); d <= nDay; ++d) {
        const int x = ValueToX(d * perDay, xmin, xmax, x0, W);
        p.setPen(Dotted(Silver));
        p.drawLine(x, y0, x, y0 + H);
        text(p, x - 5, yZero + 1, RJ(QString::number(d), 3), Qt::black);
      }
    } else {
      const int div = W / std::min(nDay, 10);
      p.setPen(Dotted(Silver));
      // Only the divisions inside the frame: later days would fall right of it.
      for (int i = 0; i <= std::min(nDay, 10); ++i)
        p.drawLine(x0 + i * div, y0, x0 + i * div, y0 + H);
      for (int d = d0; d <= nDay; ++d)
        text(p, x0 + div * (d - d0) - 5, yZero + 1, RJ(QString::number(d), 3), Qt::black);
    }
    timeTitleX = x0 + W - fm.horizontalAdvance(MSG[18]);
    text(p, timeTitleX, yBelow, MSG[18], Qt::black);
  }
  p.setPen(Dotted(Silver));
  for (int i = 0; i <= 10; ++i) p.drawLine(x0, y0 + i * H / 10, x0 + W, y0 + i * H / 10);
  const int xOrigin =
      x0 + (nDay > d0 ? static_cast<int>(std::trunc(-d0 * double(W) / (nDay - d0))) : 0);
  p.setPen(Solid(Qt::black));
  if (xOrigin >= x0) p.drawLine(xOrigin, y0, xOrigin, y0 + H);  // off the frame after day 9

  const QString zObs = F("#0.0", S.Z_obs1);
  // One entry per curve, in the two rows below the frame (never over the data, nor over the
  // flux chart's title below): the first row ends at the time title.
  std::vector<LegendEntry> entries;
  auto entry = [&](QColor colour, Qt::PenStyle style, const QString& label, QColor ink) {
    entries.push_back({colour, style, label, ink});
  };
  // Legends of the observation point: "%1" is its depth.
  auto at = [&](const char* key, const char* english) { return T(key, english).arg(zObs); };
  const QString thetaAt = at("LegendTheta", "[r]θ at [i]z[ ][a] = %1cm");
  const QString psiAt = at("LegendPsi", "[r]ψ at [i]z[ ][a] = %1cm");
  if (prediction) {
    entry(Blue, Qt::SolidLine, thetaAt, Blue);
    entry(Teal, Qt::SolidLine, psiAt, Teal);
    if (S.Solute) entry(Olive, Qt::SolidLine, at("LegendC", "[i]c[r] at [i]z[ ][a] = %1cm"), Olive);
    if (S.Heat) entry(Orange, Qt::SolidLine, at("LegendT", "[i]T[r] at [i]z[ ][a] = %1cm"), Orange);
    entry(Navy, Qt::SolidLine, " - [r][i]q[_][.] l bot[ ][-][a] (mm/d)", Navy);
    entry(Aqua, Qt::SolidLine, "[r][i]E[ ][a] (mm/d)", Qt::black);
    if (S.Plant) entry(Bgr(0x008000), Qt::SolidLine, "[r][i]T[_][.]r[-][a] (mm/d)", Bgr(0x008000));
    if (S.BottomHead) entry(Teal, Qt::DashLine, "[r]ψ[i][_] bot[-]", Teal);
  } else {  // an estimation: measured (*) against simulated
    entry(Blue, Qt::SolidLine, thetaAt, Blue);
    // What was measured: outflow, evaporation, tensiometer readings, as the type has them.
    QStringList measured;
    if (S.IPET_type != 4) measured << "[i]Σ[r][~]q[.][_]bot[-]*[ ]";
    if (S.IPET_type == 1 || S.IPET_type == 4) measured << "[r]Σ[i]E*";
    if (S.IPET_type != 1 && (S.Tensio >= 1 || S.IPET_type == 6))
      measured << at("LegendPsiMeasured", "[r]ψ* at [i]z[ ][a] = %1cm");
    entry(DarkYellow, Qt::SolidLine, measured.join(T("LegendOr", "[/i][r] or ")), Qt::black);
    entry(Navy, Qt::SolidLine, "[r]Σ[i][~]q[.][_]bot[-][/i] (cm)", Navy);
    if (S.IPET_type != 2)
      entry(Aqua, Qt::SolidLine, "[r]Σ[i]E[ ][a] (cm)", Qt::black);
    else
      entry(Teal, Qt::DashLine, "[ ][r]ψ[i][_] bot[ ]", Teal);
    entry(Teal, Qt::SolidLine, psiAt, Teal);
  }

  drawLegend(p, entries, x0, yBelow, {timeTitleX - 8, x0 + W}, historyLegendRow());

  // Label columns left of the frame, from the frame outward: the flux scale (predictions),
  // temperature, water content, concentration, pressure head. Each column is as wide as
  // its widest label, labels right-aligned, 4 px apart, and each value sits at the height
  // where its curve draws it; a small title above names the column.
  p.setFont(font(0.92));
  int right = x0 - 3;
  const QFont small = font(0.8);
  const QFontMetrics sfm(small, &image_);
  auto column = [&](QColor colour, const QString& title, const QStringList& labels,
                    auto yOf) {
    int width = sfm.horizontalAdvance(title);
    for (const QString& l : labels) width = std::max(width, fm.horizontalAdvance(l));
    for (int i = 0; i < labels.size(); ++i)
      text(p, right - fm.horizontalAdvance(labels[i]), yOf(i), labels[i], colour);
    if (prediction) {
      p.save();
      p.setFont(small);
      text(p, right - sfm.horizontalAdvance(title), std::max(0, y0 - sfm.height() - 1), title,
           colour);
      p.restore();
    }
    right -= width + 4;
  };
  auto tenth = [&](int i) { return y0 + i * H / 10 - 4; };  // 40 at the top, 0 at the zero line
  auto num = [](double v) { return Short(v); };
  QStringList l;
  if (prediction) {
    for (int i = 0; i <= 10; ++i) l << num((40 - i * 10) * S.HFlux);
    column(Navy, "mm/d", l, tenth);
  } else {  // cumulative outflow or evaporation of an estimation (cm), in its own column
    double top = 2, bottom = -3;
    if (S.IPET_type == 5) top = 8, bottom = -12;
    if (S.IPET_type == 6) top = 200, bottom = -300;
    for (int i = 0; i <= 4; ++i) l << F("#0.0", top - i * (top - bottom) / 10);
    column(Navy, "cm", l, tenth);
  }
  if (S.Heat) {
    l.clear();
    // Down from 40 to 0, and on below the zero line as far as the temperatures go.
    const int below = std::clamp(
        static_cast<int>(std::ceil(-S.HTempMin / (10 * S.HTemp) - 1e-9)), 0, 6);
    for (int i = 0; i <= 4 + below; ++i) l << num((4 - i) * 10 * S.HTemp);
    column(Orange, "T(C)", l, tenth);
  }
  l.clear();
  for (int i = 0; i <= 4; ++i) l << num((4 - i) * 0.1 * S.HWater);
  column(Blue, "θ", l, tenth);
  if (S.Solute) {
    l.clear();
    for (int i = 0; i <= 4; ++i) l << num((4 - i) * 2 * S.HConc);
    column(Olive, "c", l, tenth);
  }
  l.clear();
  if (prediction) {
    // ψ from -600 at the bottom to 0 at the zero line, as the curve is drawn.
    for (int i = 0; i <= 6; ++i) l << num((i - 6) * 100 * S.HPsi);
    column(Teal, "ψ(cm)", l, [&](int i) { return y0 + H - i * H / 10 - 4; });
  } else {
    for (int i = 0; i <= 5; ++i) l << QString::number((6 - i) * -100);
    column(Teal, "ψ(cm)", l, [&](int i) { return y0 + H - i * (H / 5) - 4; });
  }
  historyLabelsLeft_ = right;
}

void TCharts::HistoryDraw(const double* times, const double* values, int first, int last,
                          double ymin, double ymax, int colour, Qt::PenStyle style) {
  if (last < first) return;
  QPainter p(&image_);
  const auto [x0, y0, W, H] = historyFrame();
  const int nDay = HistoryDays(S.T_unit, S.Time_);
  const double xmax = (86400 / S.T_unit) * double(nDay);
  const double xmin = S.Mode == 1 ? times[first] : 0;
  // Values far above or below the scale would run over the labels and the report; 8 px
  // of margin keep values just beyond the ends visible.
  if (ClipCurves)
    p.setClipRect(x0, y0, W + 1, H + 1);
  else
    p.setClipRect(x0, y0 - 8, W + 1, H + 17);
  p.setPen(QPen(Bgr(colour), 0, style));
  QPoint at;
  for (int k = first; k <= last; ++k) {
    const QPoint pt(ValueToX(times[k], xmin, xmax, x0, W), ValueToY(values[k], ymin, ymax, y0, H));
    const double v = std::fabs(values[k]);
    // Out-of-scale values break the curve instead of drawing a spike.
    if (k > first && v < 10 * std::fabs(ymin) && v < 10 * std::fabs(ymax)) p.drawLine(at, pt);
    at = pt;
  }
  p.setClipping(false);
  p.setPen(Solid(Qt::black));
  p.drawLine(x0, y0 + 4 * H / 5, x0 + W, y0 + 4 * H / 5);
}

// ---------------------------------------------------------------- report

void TCharts::Report(const ReportState& r) {
  QPainter p(&image_);
  const auto hist = historyFrame();
  // The report area: left of the history chart's labels, above the depth chart's titles.
  const QRect area(0, 0, std::min(historyLabelsLeft_, hist.x0 - a(60)), depthFrame().y0 - a(40));
  p.fillRect(area, Qt::white);
  p.setFont(font(1));
  const QColor ink = Qt::black;
  if (!r.failure.isEmpty()) {
    text(p, 3, Row(0), T("RunEndedEarly", "The run ended early:"), Qt::red);
    p.setPen(Qt::red);
    p.drawText(area.adjusted(3, Row(1), -3, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               r.failure);
    return;
  }
  // The value column moves right of labels that are wider in this font than designed.
  int xv = reportValueX();
  const QFontMetrics fm(p.font(), &image_);
  for (int i : {21, S.Solute ? 22 : 21, S.Heat ? 23 : 21})
    xv = std::max(xv, 3 + fm.horizontalAdvance(MSG[i]) + 4);

  QString unit;
  switch (S.T_unit) {
    case 1: unit = T("UnitSecond", "sec"); break;
    case 60: unit = T("UnitMinute", "min"); break;
    case 3600: unit = T("UnitHour", "hour"); break;
    case 86400: unit = T("UnitDay", "day"); break;
  }
  if (S.Mode == 2 && !r.estimation.isEmpty()) {  // the parameters, then the balance
    int row = 0;
    for (QString l : r.estimation) {
      if (StdFontSize > 10) l.replace("[3]", "[4]").replace("[2]", "[3]");
      hyper(p, l, 3, Row(row++), 1, ink);
    }
    if (!r.soluteOnly)
      text(p, 3, Row(row), MSG[24] + F("#0.000", 100 * r.WCumRError) + "%", ink);
    else
      text(p, 3, Row(row), MSG[26] + F("#0.000", 100 * r.SCumRError) + "%", ink);
    return;
  }
  QString line = T("Time", "Time =  ") + F("########0.000", S.Time_) + unit;
  const QDate start = StartDate(r.IniDay);
  if (start.isValid())
    line += " " + (S.Lang == 128 ? QLocale(QLocale::Japanese) : QLocale::system())
                      .toString(start.addDays(r.DayCounter), QLocale::ShortFormat);
  const int minutes = static_cast<int>(std::trunc(S.T_unit * r.Time_in_a_day / 60));
  line += " " + QTime(0, 0).addSecs(60 * std::clamp(minutes, 0, 24 * 60 - 1)).toString("hh:mm");
  text(p, 3, Row(0), line, ink);
  if (S.Time_ > 0 && r.NAvDT > 0)
    text(p, 3, Row(1), MSG[20] + F("########0.00####", ThreeFigures(r.AvDt / r.NAvDT)) + unit, ink);
  text(p, 3, Row(2), MSG[21], ink);
  text(p, xv, Row(2), "= " + F("0.0000", r.W1), ink);
  int row = 3;
  if (S.Solute) {
    text(p, 3, Row(row), MSG[22], ink);
    hyper(p, " = " + F("##0.00", r.C1) + "mg/cm[^]3[-]", xv, Row(row), 1, ink);
    ++row;
  }
  if (S.Heat) {
    text(p, 3, Row(row), MSG[23], ink);
    text(p, xv, Row(row), " = " + F("#0.0", r.T1 - 273.2) + "C", ink);
    ++row;
  }
  text(p, 3, Row(row++), MSG[24] + F("#0.000", 100 * r.WCumRError) + "%", ink);
  text(p, 3, Row(row++), MSG[25] + F("#0.000", r.HPond) + "cm", ink);
  if (S.Solute) text(p, 3, Row(row++), MSG[26] + F("#0.000", 100 * r.SCumRError) + "%", ink);
  if (S.Heat) text(p, 3, Row(row++), MSG[27] + F("#0.000", 100 * r.ECumRError) + "%", ink);
  if (S.Mode == 3)
    text(p, 3, Row(row++),
         MSG[34] + F("#0.000", (r.IrrigationEnd - r.IrrigationStart) * r.QL_top) + "cm", ink);
  if (S.Heat || S.Plant) {  // the crop's water use is read here too
    text(p, 3, Row(row++), MSG[29] + F("#0.000", r.CumEvap) + " cm", ink);
    text(p, 3, Row(row++), MSG[30] + F("#0.000", r.CumTr) + " cm", ink);
    text(p, 3, Row(row++), MSG[31] + F("#0.000", r.CumInfilt) + " cm", ink);
    if (r.HasCapacity) text(p, 3, Row(row++), MSG[32] + F("#0.000", r.IrgCapacity) + " cm", ink);
    if (r.CumTrP > 0) text(p, 3, Row(row++), MSG[33] + F("0.00", r.CumTr / r.CumTrP), ink);
  }
  if (r.NegativeDispersion) {
    QFont f = QGuiApplication::font();
    f.setPointSize(std::max(1, static_cast<int>(std::trunc(0.93 * StdFontSize * Adjuster))));
    p.setFont(f);
    text(p, 0, Row(8), T("Warning", "[ WARNING ]"), Qt::red);
    text(p, 0, Row(9),
         T("NegativeDispersion", "Negative corrected-dispersion coefficient was induced!"),
         Qt::red);
    text(p, 0, Row(10), T("SmallerIncrement", "Smaller space increment is recommended."),
         Qt::red);
  }
}

TCharts::Frame TCharts::propertyFrame() const {
  const int h = a(225), w = a(329);
  return {a(600), Hwin() - h - 150, w, h};
}

void TCharts::DrawProperty(TSoil& soil, const Case& c, bool topDrying, double topW) {
  QPainter p(&image_);
  const auto [x0, y0, W, H] = propertyFrame();
  p.setBrush(Qt::white);
  p.drawRect(x0 - 1, y0 - 1, W + 2, H + 2);
  p.setBrush(Qt::NoBrush);
  p.setFont(font(1));
  p.setPen(Solid(Qt::black));

  const int step = W / 7;
  for (int i = 0; i <= 7; ++i) {
    if (i >= 1 && i <= 6) {
      p.setPen(Dotted(Silver));
      p.drawLine(x0 + i * step, y0, x0 + i * step, y0 + H);
    }
    text(p, x0 + i * step - 3, y0 + H + 2, Short(i / 10.0), Qt::black);
  }
  hyper(p, MSG[7], x0 + a(60), y0 + H + a(20), 1, Qt::black);
  p.setPen(Solid(Qt::black));
  for (int i = 0; i <= 7; ++i) {
    const int y = y0 + H - i * H / 7;
    p.drawLine(x0, y, x0 + W, y);
    text(p, x0 - a(20), y0 + i * H / 7 - 5, QString::number(7 - i), Qt::black);
    if (i <= 6) text(p, x0 + W + a(10), y0 + i * H / 7 - 5, QString::number(-2 * i), Qt::black);
  }
  text(p, x0 - a(50), y0 + a(100), "pF", Qt::black);
  // Above the right axis: right of it the surface ends.
  {
    const QString title = "log K (cm/s)";
    const int w = QFontMetrics(p.font(), &image_).horizontalAdvance(title);
    text(p, std::min(x0 + W + a(10), image_.width() - w - 2), y0 - a(22), title, Qt::black);
  }

  // The part of a curve drier than the top node is silver, except where the experiment
  // wets the sample (inflow and infiltration).
  const bool wetting = c.IPET_type == 3 || c.IPET_type == 5;
  auto pen = [&](double nextTheta) {
    return Solid(!wetting && nextTheta < topW ? Silver : QColor(Qt::black));
  };
  auto toX = [&](double theta) { return x0 + static_cast<int>(std::trunc(theta / 0.7 * W)); };
  auto pfToY = [&](double pf) { return y0 + H - static_cast<int>(std::trunc(pf / 7 * H)); };
  auto logKToY = [&](double lk) {
    return y0 + H - static_cast<int>(std::trunc((lk + 14) / 14 * H));
  };
  auto square = [&](double theta, int y, QColor colour) {
    p.fillRect(toX(theta) - 3, y - 3, 7, 7, colour);
  };

  std::array<double, 51> theta{}, pf{};
  for (int i = 1; i <= 50; ++i) {
    const double h = -std::pow(10.0, 0.14 * i);
    theta[i] = soil.Water_Content(h, soil.Tref[1], soil.Wsat[1], soil.Zeta[1], soil.Wr[1], 1,
                                  topDrying);
    pf[i] = std::log10(-h);
  }
  for (int i = 1; i <= 49; ++i) {
    if (!(theta[i] > 0)) continue;
    p.setPen(pen(theta[i + 1]));
    p.drawLine(toX(theta[i]), pfToY(pf[i]), toX(theta[i + 1]), pfToY(pf[i + 1]));
  }

  if (c.WRetM[1] > 0) {
    int k = c.Tensio >= 1 && c.Independent == 0 ? 2 : 1;
    if (c.IPET_type == 1) k = 0;
    const int count = std::min(c.NumAddRetData + k, c.WRetM.hi);
    for (int i = 1; i <= count; ++i)
      if (c.PRetM[i] != 0) square(c.WRetM[i], pfToY(std::log10(std::fabs(c.PRetM[i]))), Qt::black);
  }

  std::array<double, 51> kTheta{}, logK{};
  for (int i = 1; i <= 50; ++i) {
    kTheta[i] = ConductivityPointWaterContent(soil, 1, i);
    const double k = soil.HydraulicConductivity(0.9999 * kTheta[i], soil.Tref[1], 1) / c.T_unit;
    logK[i] = k > 0 ? std::log10(k) : -30;
  }
  for (int i = 49; i >= 1; --i) {
    if (!(logK[i] >= -14)) continue;
    p.setPen(pen(kTheta[i + 1]));
    p.drawLine(toX(kTheta[i]), logKToY(logK[i]), toX(kTheta[i + 1]), logKToY(logK[i + 1]));
  }

  if (c.IPET_type == 4)
    for (int i = 1; i <= c.W_direct.hi && c.W_direct[i] > 0; ++i)
      if (c.K_direct[i] > 0) square(c.W_direct[i], logKToY(std::log10(c.K_direct[i])), Blue);
  if (c.WKM[1] > 0)
    for (int i = 1; i <= std::min(c.NumAddHyConData, c.WKM.hi); ++i)
      square(c.WKM[i], logKToY(c.LogKM[i]), Blue);
  p.setPen(Solid(Light3D()));
}

}  // namespace tavro
