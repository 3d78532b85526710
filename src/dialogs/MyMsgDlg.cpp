/*
 * Implements the value-entry dialog. RequestFor turns a ValueSource into caption, prompt, unit and
 * explanation texts. Each ReceiveString call creates the prompt, field, unit and optional detail
 * labels, lays them out around the fixed button panel, runs exec and deletes them again. Those
 * accessors therefore return non-null only while a request is shown. ReceiveFloat and
 * ReceiveInteger call ReceiveString again and again until the text parses or the window is closed
 * on a non-number.
 */
#include "dialogs/MyMsgDlg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include <QFileInfo>

#include "core/Host.h"
#include "help/HelpContext.h"
#include "util/NumberFormat.h"

namespace tavro {

namespace {
constexpr int ClientWidth = 413, ClientHeight = 104;  // px, the dialog's frame
constexpr int PanelHeight = 41;                       // px, the button panel

// Multi-byte text (fewer than 0.85 characters per UTF-8 byte) gets the smaller font.
bool MultiByte(const QString& s) {
  // Worked example: "abc" is 3 characters in 3 bytes, a ratio of 1, so false. Three CJK characters
  // are 9 UTF-8 bytes, a ratio of 0.33, so true. An empty string has 0 bytes and gives false.
  const qsizetype bytes = s.toUtf8().size();
  return bytes > 0 && double(s.size()) / double(bytes) < 0.85;
}
}  // namespace

ValueRequest RequestFor(const ValueSource& s) {
  ValueRequest r;
  const QString key = QString::fromStdString(s.key).trimmed();
  const QString unit = QString::fromStdString(s.unit);
  r.caption = QString("Value of \"%1\"").arg(key);
  r.prompt = "Value =";
  r.unit = unit.isEmpty() ? " " : unit;  // keeps the field beside the prompt
  QString where = QFileInfo(QString::fromStdString(s.file)).fileName();
  if (s.line > 0) where += QString(", line %1").arg(s.line);
  r.detail = QString("%1: the value \"%2\" of \"%3\" %4.")
                 .arg(where, QString::fromStdString(s.valueText), key,
                      QString::fromStdString(s.why));
  r.detail += unit.isEmpty() ? QString(" Please enter the value.")
                             : QString(" Please enter the value in %1.").arg(unit);
  return r;
}

// Only the button panel and its two buttons live as long as the dialog. The request controls are
// created per call in ReceiveString.
TMyMessageDlg::TMyMessageDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("MyMessageDlg");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  move(229, 113);
  setFixedSize(ClientWidth, ClientHeight);
  panel_ = new QFrame(this);
  static_cast<QFrame*>(panel_)->setFrameShape(QFrame::StyledPanel);
  ok_ = new QPushButton("&OK", panel_);
  ok_->setDefault(true);
  help_ = new QPushButton("&Help", panel_);  // help pages come with the help viewer
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  // The default refusal is a critical message box titled like the dialog. Replacing this function
  // changes how ReceiveNumber reports a non-number.
  refuse = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };
}

// Worked example with a unit, no detail and width 100: the prompt spans x 16..115, so the field
// starts at 121 and the unit at 226. The dialog is then 226 + unit width + 24 wide. Each button is
// a fifth of that width. For a 300 px dialog the buttons are 60 px wide, OK sits at x 75 and Help
// at x 165.
void TMyMessageDlg::layOut(const QString& unit, int width) {
  // An explanation goes above the request, wrapped to the dialog's width; the rest moves
  // down by its height.
  int shift = 0;
  if (detail_) {
    const int w = ClientWidth - 32;
    detail_->setGeometry(16, 12, w, detail_->heightForWidth(w));
    shift = detail_->height() + 8;
  }
  prompt_->setGeometry(16, 20 + shift, 100, 14);
  int dialogWidth = ClientWidth;
  if (!unit.isEmpty()) {
    const int fieldLeft = prompt_->geometry().right() + 1 + 5;
    field_->setGeometry(fieldLeft, 18 + shift, width, field_->sizeHint().height());
    const int unitWidth = std::max(1, unit_->fontMetrics().horizontalAdvance(unit));
    unit_->setGeometry(fieldLeft + width + 5, prompt_->y(), unitWidth, prompt_->height());
    dialogWidth = unit_->x() + unit_->width() + 24;
  } else {
    // Without a unit the field goes below the prompt, 413 px wide, which makes the dialog 16 + 413
    // + 24 = 453 px wide.
    field_->setGeometry(16, prompt_->y() + prompt_->height() + 8, ClientWidth,
                        field_->sizeHint().height());
    unit_->setGeometry(16, prompt_->y(), 0, prompt_->height());
    dialogWidth = field_->x() + field_->width() + 24;
  }
  // The detail label is 381 px wide at x 16, so with it the dialog is at least 413 px wide.
  if (detail_) dialogWidth = std::max(dialogWidth, detail_->x() + detail_->width() + 16);
  const int panelTop = field_->y() + field_->height() + 15;
  panel_->setGeometry(0, panelTop, dialogWidth - 2, PanelHeight);
  const int buttonWidth = dialogWidth / 5;
  const int buttonHeight = ok_->sizeHint().height();
  const int buttonTop = (PanelHeight - buttonHeight) / 2;
  ok_->setGeometry(int(std::lround(1.25 * dialogWidth)) / 5, buttonTop, buttonWidth, buttonHeight);
  help_->setGeometry(int(std::lround(2.75 * dialogWidth)) / 5, buttonTop, buttonWidth,
                     buttonHeight);
  // The height ends 5 px below the panel, so a taller detail label makes the whole dialog taller.
  setFixedSize(dialogWidth, panelTop + PanelHeight + 5);
}

QString TMyMessageDlg::ReceiveString(const QString& caption, const QString& prompt,
                                     const QString& unit, const QString& def, int width,
                                     int helpContext, const QString& detail) {
  helpContext_ = helpContext;
  setProperty(help::HelpContextProperty, helpContext);  // F1 opens its page
  setWindowTitle(caption);
  // The font is chosen per request: 9-point application font for multi-byte prompts, the default
  // font otherwise.
  if (MultiByte(prompt)) {
    QFont f = QApplication::font();  // keeps the interface language's font family
    f.setPointSize(9);
    setFont(f);
  } else {
    setFont(QFont());
  }

  if (!detail.isEmpty()) {
    detail_ = new QLabel(detail, this);
    detail_->setObjectName("detail");
    detail_->setWordWrap(true);
    // Plain text, so brackets or markup inside a file value are shown literally.
    detail_->setTextFormat(Qt::PlainText);
  }
  prompt_ = new QLabel(prompt, this);
  field_ = new QLineEdit(this);
  unit_ = new QLabel(unit, this);
  layOut(unit, width);
  field_->setText(def);
  field_->selectAll();
  field_->setFocus();
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());

  // The result and the field text are read before the controls are deleted. Nulling the pointers
  // lets the next call start from none and makes the accessors return null. Deleting a null
  // detail_ does nothing.
  accepted_ = exec(*this) == QDialog::Accepted;
  const QString text = field_->text();
  delete prompt_;
  delete field_;
  delete unit_;
  delete detail_;
  detail_ = nullptr;
  prompt_ = nullptr;
  field_ = nullptr;
  unit_ = nullptr;
  return text;
}

template <class T>
std::optional<T> TMyMessageDlg::ReceiveNumber(const QString& caption, const QString& prompt,
                                              const QString& unit, T def, int width,
                                              int helpContext, const QString& detail) {
  // The starting text comes from std::to_string for integers (5 gives "5") and from FloatToStr for
  // floating types.
  QString shown =
      QString::fromStdString(std::is_integral_v<T> ? std::to_string(def) : FloatToStr(double(def)));
  for (;;) {
    const QString text = ReceiveString(caption, prompt, unit, shown, width, helpContext, detail);
    if constexpr (std::is_integral_v<T>) {
      if (const auto v = ParseInt(text.toStdString())) return T(*v);
    } else {
      if (const auto v = ParseDouble(text.toStdString())) return T(*v);
    }
    // Parsing comes before the acceptance check, so a valid number is returned even when the
    // window was closed rather than accepted. On a refused text the loop shows the dialog again
    // with the user's own text in the field.
    if (!accepted_) return std::nullopt;  // closed on a text that is no number: cancelled
    refuse(QString("\"%1\" is not %2. Please enter it again, or close the window to cancel.")
               .arg(text, std::is_integral_v<T> ? "an integer" : "a number"));
    shown = text;
  }
}

std::optional<double> TMyMessageDlg::ReceiveFloat(const QString& caption, const QString& prompt,
                                                  const QString& unit, double def, int width,
                                                  int helpContext, const QString& detail) {
  return ReceiveNumber<double>(caption, prompt, unit, def, width, helpContext, detail);
}

std::optional<long long> TMyMessageDlg::ReceiveInteger(const QString& caption,
                                                       const QString& prompt, const QString& unit,
                                                       long long def, int width, int helpContext,
                                                       const QString& detail) {
  return ReceiveNumber<long long>(caption, prompt, unit, def, width, helpContext, detail);
}

}  // namespace tavro
