/*
 * Shows a fixed-size about dialog with the program name in a doubled bold font, the version taken
 * from the case file's version string, and a default Close button that accepts the dialog.
 */
#include "dialogs/GreetingBox.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/CaseFile.h"

namespace tavro {

// The version text is CaseFileVersion read as Latin-1.
QString ProgramVersion() { return QString::fromLatin1(CaseFileVersion); }

TGreetingBox::TGreetingBox(QWidget* parent) : QDialog(parent) {
  setObjectName("GreetingBox");
  setWindowTitle("About TAVRO_1D");
  auto* name = new QLabel("TAVRO_1D", this);
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel("ver. " + ProgramVersion(), this);
  version->setObjectName("version");
  version->setAlignment(Qt::AlignCenter);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(close, 0, Qt::AlignCenter);
  // The dialog is at least 300 by 150 pixels, larger only when its contents need more.
  setFixedSize(sizeHint().expandedTo(QSize(300, 150)));
}

}  // namespace tavro
