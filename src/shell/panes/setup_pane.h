#pragma once

#include <QMap>
#include <QToolButton>
#include <QWidget>

#include "families/common/pane_model.h"
#include "shell/panes/property_grid.h"

namespace ardeno {

// The window of a family setup pane: the Read, Write (and, where the family has it, Sync Time)
// buttons above a property grid that shows the family's pane model.
class SetupPane : public QWidget {
  Q_OBJECT
 public:
  explicit SetupPane(PaneModel* model, QWidget* parent = nullptr);

  PaneModel* model() const { return model_; }
  PropertyGrid* grid() const { return grid_; }
  QToolButton* button(int buttonId) const { return buttons_.value(buttonId, nullptr); }

  // Re-reads the model (after a configuration reply filled it).
  void reload() { grid_->refresh(); }
  // The buttons talk to the logger; the main frame greys them out while none is connected.
  void setButtonsEnabled(bool enabled);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  PaneModel* model_;
  PropertyGrid* grid_;
  QMap<int, QToolButton*> buttons_;
};

}  // namespace ardeno
