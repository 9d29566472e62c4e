#pragma once

#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QWidget>

#include "families/common/pane_model.h"

namespace ardeno {

// A property grid that renders any PaneModel: categories with their items, a value column with an
// editor per item kind (free text, integer, drop-down list), read-only and hidden items and
// categories, and a description area for the current item. Edits go back to the model as
// valueChanged(id, text); the grid re-reads the model whenever the model reports a change.
class PropertyGrid : public QWidget {
  Q_OBJECT
 public:
  explicit PropertyGrid(QWidget* parent = nullptr);
  ~PropertyGrid() override;

  void setModel(PaneModel* model);
  PaneModel* model() const { return model_; }

  // Re-reads captions, values and flags; rebuilds the tree only when the model's items changed.
  void refresh();

  // Fixes the height of the description area; until then it takes a fifth of the grid.
  void setDescriptionHeight(int pixels);

  QTreeWidget* tree() const { return tree_; }
  QLabel* descriptionArea() const { return description_; }
  QTreeWidgetItem* itemById(int id) const;
  QTreeWidgetItem* categoryItem(const QString& caption) const;

  // Sets the value of an item as if the user had typed it (used by the editors and by tests).
  void commitEdit(int itemId, const QString& text);

  static constexpr int kIdRole = Qt::UserRole + 1;
  static constexpr int kCategoryId = -1;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void update(QTreeWidgetItem* row, const PaneItem& item);
  void showDescription(QTreeWidgetItem* current);
  QString structureKey() const;

  PaneModel* model_ = nullptr;
  QTreeWidget* tree_;
  QLabel* description_;
  QString builtKey_;
  int descriptionHeight_ = -1;
  bool committing_ = false;
};

}  // namespace ardeno
