// The value-entry dialog: asks the user for one text or number, with a prompt and an
// optional unit beside the field.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavro {

struct ValueSource;

// How a value of a file that does not convert is asked for: a title naming the key, the
// file, line, value and fault above the field, and the value's unit beside it.
struct ValueRequest {
  QString caption, prompt, unit, detail;
};
ValueRequest RequestFor(const ValueSource& source);

class TMyMessageDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMyMessageDlg(QWidget* parent = nullptr);

  // Shows the request modally and returns the field's text however the dialog was closed
  // (the window's close button too, so an untouched field gives `def`). `detail`, when not
  // empty, is shown above the prompt in full (why the value is asked for).
  QString ReceiveString(const QString& caption, const QString& prompt, const QString& unit,
                        const QString& def, int width, int helpContext,
                        const QString& detail = {});

  // A number: a text that is not one is refused with a message and asked again; closing
  // the window on such a text cancels (nullopt).
  std::optional<double> ReceiveFloat(const QString& caption, const QString& prompt,
                                     const QString& unit, double def, int width, int helpContext,
                                     const QString& detail = {});
  std::optional<long long> ReceiveInteger(const QString& caption, const QString& prompt,
                                          const QString& unit, long long def, int width,
                                          int helpContext, const QString& detail = {});

  // How a request is shown; tests replace it to look at or answer the dialog.
  std::function<int(TMyMessageDlg&)> exec = [](TMyMessageDlg& d) { return d.QDialog::exec(); };
  // How a refusal is told.
  std::function<void(const QString&)> refuse;

  // The controls of the request being shown (null otherwise).
  QLabel* promptLabel() const { return prompt_; }
  QLabel* detailLabel() const { return detail_; }
  QLineEdit* field() const { return field_; }
  QLabel* unitLabel() const { return unit_; }
  QWidget* buttonPanel() const { return panel_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* helpButton() const { return help_; }
  bool acceptedLast() const { return accepted_; }

 private:
  template <class T>
  std::optional<T> ReceiveNumber(const QString& caption, const QString& prompt, const QString& unit,
                                 T def, int width, int helpContext, const QString& detail);
  void layOut(const QString& unit, int width);

  QWidget* panel_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* help_ = nullptr;
  QLabel* prompt_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* unit_ = nullptr;
  QLabel* detail_ = nullptr;
  bool accepted_ = false;
  int helpContext_ = 1;
};

}  // namespace tavro
