/*
 * Routes the main window's questions, messages and file choices to real message boxes and file
 * dialogs. The base Prompts class gives defaults: a modal dialog simply runs, the two data-file
 * choosers answer "" as if cancelled, and a figure file is asked for through a real save dialog.
 * DialogPrompts answers the rest with QMessageBox and QFileDialog, and every chooser returns the
 * first selected file, or "" when the dialog is not accepted. chooseDataFile and saveDataFile
 * share dataFolder_, so each opens where the last data file was picked.
 */
#include "app/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tavro {

int Prompts::showModal(QDialog& dialog) { return dialog.exec(); }
QString Prompts::chooseDataFile(QWidget*, const QString&, const QString&) { return {}; }
QString Prompts::saveDataFile(QWidget*, const QString&, const QString&) { return {}; }

QString Prompts::saveFigureFile(QWidget* parent, const QString& folder, const QString& proposed) {
  QFileDialog d(parent, QString(), folder,
                "PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)");
  d.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets ".png", so "results" is saved as "results.png".
  d.setDefaultSuffix("png");
  d.selectFile(proposed);
  // A rejected dialog, or an accepted one with no selection, gives "", which callers read as
  // cancelled.
  return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                       : QString();
}

Prompts::Answer DialogPrompts::ask(QWidget* parent, const QString& caption, const QString& text,
                                   bool withCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) buttons |= QMessageBox::Cancel;
  // A question without its own caption carries the program's name, as every box does.
  const QString title = caption.isEmpty() ? QStringLiteral("TAVRO_1D") : caption;
  // Any result other than Yes or No, such as the box being closed, becomes Cancel when Cancel was
  // offered and No otherwise, so a caller that did not ask for Cancel never receives it.
  switch (QMessageBox::question(parent, title, text, buttons)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return withCancel ? Answer::Cancel : Answer::No;
  }
}

void DialogPrompts::inform(QWidget* parent, const QString& text) {
  // Titled with the program's name, as the questions are when they lack a caption.
  QMessageBox::information(parent, "TAVRO_1D", text);
}

void DialogPrompts::error(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, "TAVRO_1D", text);
}

QString DialogPrompts::openCaseFile(QWidget* parent, const QString& folder) {
  QFileDialog d(parent, QString(), folder, "text file for input data (*.in)");
  d.setAcceptMode(QFileDialog::AcceptOpen);
  // Only a file that already exists can be accepted.
  d.setFileMode(QFileDialog::ExistingFile);
  // The name field starts with an instruction instead of a file name.
  d.selectFile("Please Double-click the file above.");
  return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                       : QString();
}

QString DialogPrompts::saveCaseFile(QWidget* parent, const QString& folder,
                                    const QString& proposed) {
  QFileDialog d(parent, QString(), folder, "case information file (*.in)");
  d.setAcceptMode(QFileDialog::AcceptSave);
  // A name without an extension gets ".in", so "case1" becomes "case1.in".
  d.setDefaultSuffix("in");
  // The main window asks about overwriting itself, in the interface language.
  d.setOption(QFileDialog::DontConfirmOverwrite);
  d.selectFile(proposed);
  return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first()
                                                                       : QString();
}

}  // namespace tavro

namespace tavro {

namespace {
// The folder to start in: the last one used, else that of `current`.
QString StartFolder(const QString& last, const QString& current) {
  // With no remembered folder, a `current` of "/data/rain.txt" gives "/data", and a `current` that
  // is itself a folder is used as it is.
  if (!last.isEmpty()) return last;
  const QFileInfo info(current);
  return info.isDir() ? current : info.absolutePath();
}
}  // namespace

QString DialogPrompts::chooseDataFile(QWidget* parent, const QString& filter,
                                      const QString& current) {
  QFileDialog d(parent, QString(), StartFolder(dataFolder_, current), filter);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  const QString file = d.selectedFiles().first();
  // Remembered for the next chooseDataFile or saveDataFile call, which both start from
  // dataFolder_.
  dataFolder_ = QFileInfo(file).absolutePath();
  return file;
}

QString DialogPrompts::chooseFile(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& folder) {
  // Opens in the folder given and leaves dataFolder_ unchanged.
  QFileDialog d(parent, title, folder, filter);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return d.selectedFiles().first();
}

QString DialogPrompts::saveDataFile(QWidget* parent, const QString& filter,
                                    const QString& current) {
  QFileDialog d(parent, QString(), StartFolder(dataFolder_, current), filter);
  d.setAcceptMode(QFileDialog::AcceptSave);
  // The name is proposed only when `current` is an existing file; a folder only sets where the
  // dialog opens.
  if (QFileInfo(current).isFile()) d.selectFile(current);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  const QString file = d.selectedFiles().first();
  dataFolder_ = QFileInfo(file).absolutePath();
  return file;
}

}  // namespace tavro
