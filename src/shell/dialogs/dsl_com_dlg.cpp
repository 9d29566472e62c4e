/*
 * Builds the port chooser: a combo box listing each found port's label, with OK and Exit buttons
 * that only accept or reject. The chosen port is passed to the LinkController when the dialog is
 * built and again on every change of the box's text, so the choice holds whichever button closes
 * the dialog.
 */
#include "shell/dialogs/dsl_com_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/link_controller.h"
#include "link/link_texts.h"
#include "link/port_discovery.h"
#include "shell/dialogs/msg_dlg.h"

namespace ardeno {

CDSLCom::CDSLCom(std::vector<PortEntry> ports, LinkController& link, QWidget* parent)
    : QDialog(parent), link_(link), ports_(new QComboBox(this)) {
  setObjectName("dslComDlg132");
  setWindowTitle("USB COMM Port");
  ports_->setObjectName("comPort1002");
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("COM Port:", this));
  row->addWidget(ports_, 1);
  auto* ok = new QPushButton("OK", this);
  auto* exit = new QPushButton("Exit", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addLayout(buttons);

  // Labels are converted from the local 8-bit encoding, and choosePort gets them back in the same
  // encoding.
  for (const PortEntry& port : ports) ports_->addItem(QString::fromLocal8Bit(portLabel(port)));
  if (ports.empty()) {
    // With no ports nothing is chosen; the message is deferred to the event loop rather than
    // opened while the dialog is still being built.
    QTimer::singleShot(0, this, [this] { CMsgDlg::open(this, QString::fromLatin1(text::kNoDevices)); });
  } else {
    // The dialog offers the newest port (the last found) as the choice.
    ports_->setCurrentIndex(ports_->count() - 1);
    link_.choosePort(ports_->currentText().toLocal8Bit().toStdString());
  }
  // Connected after the initial selection, so setCurrentIndex above does not pass the port a
  // second time.
  connect(ports_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { link_.choosePort(text.toLocal8Bit().toStdString()); });
}

}  // namespace ardeno
