/*
 * Builds a tool button for each button the pane model declares and places a PropertyGrid for the
 * same model below them. A click calls the model's pressButton with that button's id. resizeEvent
 * places the Read, Write and Sync Time buttons in a top strip, lets the grid fill the rest, and
 * fixes the grid's description height.
 */
#include "shell/panes/setup_pane.h"

#include <QResizeEvent>

#include "shell/frame/command_icons.h"

namespace ardeno {

namespace {
constexpr int kButtonSide = 29;
constexpr int kButtonTop = 5;
constexpr int kGridLeft = 2;
constexpr int kGridTop = 39;
constexpr int kBottomMargin = 5;
}  // namespace

SetupPane::SetupPane(PaneModel* model, QWidget* parent)
    : QWidget(parent), model_(model), grid_(new PropertyGrid(this)) {
  setObjectName(QString("setupPane%1").arg(model->paneId()));
  for (const PaneButton& entry : model->buttons()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString("paneButton%1").arg(entry.id));
    button->setIcon(commandIcon(entry.id));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(false);
    button->setToolTip(QString::fromLatin1(entry.toolTip.data(), qsizetype(entry.toolTip.size())));
    button->resize(kButtonSide, kButtonSide);
    const int id = entry.id;
    // The id is copied into the lambda, so each button presses its own entry even after the loop
    // has moved on.
    connect(button, &QToolButton::clicked, this, [this, id] { model_->pressButton(id); });
    buttons_.insert(id, button);
  }
  // The model is loaded before it is handed to the grid, so the grid's first build already shows
  // the loaded values.
  model_->load(false);
  grid_->setModel(model_);
  resize(300, 200);
}

void SetupPane::setButtonsEnabled(bool enabled) {
  for (QToolButton* button : buttons_) button->setEnabled(enabled);
}

void SetupPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = event->size().width();
  const int height = event->size().height();
  // Buttons sit in the top strip at the first, third and fifth ninth of the width.
  int slot = 1;
  for (int id : {kButtonRead, kButtonWrite, kButtonSyncTime}) {
    if (QToolButton* button = buttons_.value(id, nullptr)) {
      // The slot advances only for buttons that exist. At a width of 270, width / 9 is 30, so the
      // buttons sit at x = 30, 90 and 150, and without Sync Time only the first two are placed.
      button->setGeometry(slot * (width / 9), kButtonTop, kButtonSide, kButtonSide);
      slot += 2;
    }
  }
  grid_->setGeometry(kGridLeft, kGridTop, std::max(0, width - kGridLeft),
                     std::max(0, height - kGridTop - kBottomMargin));
  // This fixes the description height on every resize, so the grid's own automatic fifth never
  // applies here. A height of 200 gives a grid of 156 pixels and a description of 40.
  grid_->setDescriptionHeight(std::max(10, height / 5));
}

}  // namespace ardeno
