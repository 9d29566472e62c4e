/*
 * Shows a PaneModel as a two-column tree: category rows hold item rows whose second column is
 * edited through ValueDelegate. Every row stores its model id under kIdRole, and the delegate, the
 * click handler and the description area look items up in the model by that id. An edit reaches
 * commitEdit, which converts the text to the item's code page, asks the model whether it refuses
 * the value, and stores it only if not. refresh either updates rows in place or rebuilds the tree
 * when the categories' captions or item ids have changed.
 */
#include "shell/panes/property_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace ardeno {

namespace {

QString programText(const std::string& text) {
  return QString::fromStdString(text);
}

// An item's own code page takes priority; items without one use the program-wide textCodePage().
TextCodePage codePageOf(const PaneItem& item) {
  return item.codePage.value_or(textCodePage());
}

QString valueText(const PaneItem& item, const std::string& value) {
  return QString::fromStdString(codePageToUtf8(value, codePageOf(item)));
}

// Creates the editor that fits the item's kind and hands a finished edit back to the grid.
class ValueDelegate : public QStyledItemDelegate {
 public:
  explicit ValueDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    const PaneItem* item = paneItem(index);
    // Returning null opens no editor, so category rows and read-only items cannot be edited even
    // under AllEditTriggers.
    if (item == nullptr || item->readOnly) return nullptr;
    if (item->kind == PaneItemKind::List) {
      auto* combo = new QComboBox(parent);
      for (const std::string& allowed : item->allowedValues) combo->addItem(valueText(*item, allowed));
      return combo;
    }
    auto* edit = new QLineEdit(parent);
    // A number item takes any integer; its range is judged by the write validation.
    if (item->kind == PaneItemKind::Number)
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,10}"), edit));
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setCurrentText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
      edit->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
      text = edit->text();
    // The model is not written here; commitEdit validates the text, and the cell shows the result
    // after its refresh.
    grid_->commitEdit(index.data(PropertyGrid::kIdRole).toInt(), text);
  }

 private:
  const PaneItem* paneItem(const QModelIndex& index) const {
    if (grid_->model() == nullptr) return nullptr;
    const int id = index.data(PropertyGrid::kIdRole).toInt();
    // Category rows share kCategoryId, which is never looked up in the model.
    if (id == PropertyGrid::kCategoryId) return nullptr;
    return grid_->model()->findItem(id);
  }

  PropertyGrid* grid_;
};

}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent), tree_(new QTreeWidget(this)), description_(new QLabel(this)) {
  tree_->setObjectName("propertyGridTree");
  tree_->setColumnCount(2);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setAlternatingRowColors(true);
  tree_->setUniformRowHeights(true);
  // The delegate covers only the value column; together with the itemClicked handler, one click on
  // an item row opens its editor.
  tree_->setItemDelegateForColumn(1, new ValueDelegate(this));
  tree_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  tree_->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  tree_->header()->setStretchLastSection(true);
  tree_->header()->resizeSection(0, 150);
  description_->setObjectName("propertyGridDescription");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  description_->setFrameShape(QFrame::StyledPanel);
  description_->setMargin(4);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tree_, 1);
  layout->addWidget(description_);

  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { showDescription(current); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int) {
    if (row->data(0, kIdRole).toInt() != kCategoryId) tree_->editItem(row, 1);
  });
}

PropertyGrid::~PropertyGrid() {
  // The model may outlive the grid; it must not call back into it.
  if (model_ != nullptr) model_->setChangedCallback(nullptr);
}

void PropertyGrid::setModel(PaneModel* model) {
  // The old model's callback is removed first, so the old model no longer refreshes this grid
  // after the switch.
  if (model_ != nullptr) model_->setChangedCallback(nullptr);
  model_ = model;
  // Dropping the key of the tree built for the old model makes the next refresh compare against an
  // empty key.
  builtKey_.clear();
  if (model_ != nullptr) model_->setChangedCallback([this] { refresh(); });
  refresh();
}

// The key lists each category caption followed by its item ids. For example, "General" with items
// 3 and 5, then "Alarm" with item 7, gives "General{3,5,}Alarm{7,}", so a renamed category or an
// added, removed or moved item changes it.
QString PropertyGrid::structureKey() const {
  QString key;
  if (model_ == nullptr) return key;
  for (const PaneCategory& category : model_->categories()) {
    key += programText(category.caption) + '{';
    for (const PaneItem& item : category.items) key += QString::number(item.id) + ',';
    key += '}';
  }
  return key;
}

void PropertyGrid::refresh() {
  if (structureKey() != builtKey_ || model_ == nullptr) {
    rebuild();
    return;
  }
  // An equal key guarantees that the tree's rows follow the model's categories and items in order,
  // so row positions can index the model directly.
  for (int c = 0; c < tree_->topLevelItemCount(); ++c) {
    QTreeWidgetItem* categoryRow = tree_->topLevelItem(c);
    const PaneCategory& category = model_->categories()[size_t(c)];
    categoryRow->setHidden(category.hidden);
    for (int i = 0; i < categoryRow->childCount(); ++i)
      update(categoryRow->child(i), category.items[size_t(i)]);
  }
  showDescription(tree_->currentItem());
}

void PropertyGrid::rebuild() {
  tree_->clear();
  builtKey_ = structureKey();
  if (model_ == nullptr) {
    description_->clear();
    return;
  }
  for (const PaneCategory& category : model_->categories()) {
    auto* categoryRow = new QTreeWidgetItem(tree_, QStringList{programText(category.caption)});
    // The kCategoryId marker tells the delegate, the click handler and showDescription that this
    // row is a header.
    categoryRow->setData(0, kIdRole, kCategoryId);
    categoryRow->setFirstColumnSpanned(true);
    QFont bold = categoryRow->font(0);
    bold.setBold(true);
    categoryRow->setFont(0, bold);
    categoryRow->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (const PaneItem& item : category.items) {
      auto* row = new QTreeWidgetItem(categoryRow);
      row->setData(0, kIdRole, item.id);
      // The id is stored in both columns because the delegate reads it from the index of the value
      // column.
      row->setData(1, kIdRole, item.id);
      update(row, item);
    }
    categoryRow->setHidden(category.hidden);
    // A category opens once its last item is in place.
    categoryRow->setExpanded(true);
  }
  tree_->resizeColumnToContents(0);
  showDescription(tree_->currentItem());
}

void PropertyGrid::update(QTreeWidgetItem* row, const PaneItem& item) {
  row->setText(0, programText(item.caption));
  row->setText(1, valueText(item, item.value));
  row->setHidden(item.hidden);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!item.readOnly) flags |= Qt::ItemIsEditable;
  row->setFlags(flags);
  // Read-only values use the disabled text colour, and editable values the active one.
  const QColor text = item.readOnly ? palette().color(QPalette::Disabled, QPalette::Text)
                                    : palette().color(QPalette::Active, QPalette::Text);
  row->setForeground(1, text);
}

QTreeWidgetItem* PropertyGrid::itemById(int id) const {
  for (int c = 0; c < tree_->topLevelItemCount(); ++c) {
    QTreeWidgetItem* categoryRow = tree_->topLevelItem(c);
    for (int i = 0; i < categoryRow->childCount(); ++i)
      if (categoryRow->child(i)->data(0, kIdRole).toInt() == id) return categoryRow->child(i);
  }
  return nullptr;
}

QTreeWidgetItem* PropertyGrid::categoryItem(const QString& caption) const {
  for (int c = 0; c < tree_->topLevelItemCount(); ++c)
    if (tree_->topLevelItem(c)->text(0) == caption) return tree_->topLevelItem(c);
  return nullptr;
}

void PropertyGrid::commitEdit(int itemId, const QString& text) {
  // committing_ makes a call that arrives while the model is storing a value return immediately.
  if (model_ == nullptr || committing_) return;
  const PaneItem* item = model_->findItem(itemId);
  if (item == nullptr || item->readOnly) return;
  const std::string typed = text.toStdString();
  std::string refused;
  // The typed UTF-8 text is converted to the item's code page; on failure, refused receives the
  // text that could not be encoded, which the warning quotes.
  const auto raw = utf8ToCodePage(typed, typed.size(), refused, codePageOf(*item));
  if (!raw) {
    // The cell keeps the model's value; the warning waits until the editor has closed.
    const QString caption = programText(item->caption);
    const QString warning = QString("The logger's code page (%1) cannot hold \"%2\".")
                                .arg(textCodePageName(codePageOf(*item)), QString::fromStdString(refused));
    QTimer::singleShot(0, this, [this, caption, warning] { QMessageBox::warning(this, caption, warning); });
    // Refreshing puts the model's unchanged value back into the cell that still shows the rejected
    // text.
    refresh();
    return;
  }
  // The model returns a message when it refuses the raw value, and nothing when the value may be
  // stored.
  if (const auto refused = model_->refusal(itemId, *raw)) {
    // The cell keeps the model's value: a number its field cannot hold never reaches the logger.
    const QString caption = programText(item->caption);
    const QString warning = programText(*refused);
    QTimer::singleShot(0, this, [this, caption, warning] { QMessageBox::warning(this, caption, warning); });
    refresh();
    return;
  }
  committing_ = true;
  model_->setValue(itemId, *raw);
  model_->valueChanged(itemId, *raw);
  committing_ = false;
  // This final refresh runs with the guard cleared, so the row shows the value the model now
  // holds.
  refresh();
}

void PropertyGrid::showDescription(QTreeWidgetItem* current) {
  if (current == nullptr || model_ == nullptr) {
    description_->clear();
    return;
  }
  const int id = current->data(0, kIdRole).toInt();
  const PaneItem* item = id == kCategoryId ? nullptr : model_->findItem(id);
  if (item == nullptr) {
    // Category rows, and ids the model no longer knows, show only the row's bold caption. All text
    // is HTML-escaped, so a "<" or "&" in a caption appears literally.
    description_->setText(QString("<b>%1</b>").arg(current->text(0).toHtmlEscaped()));
    return;
  }
  description_->setText(
      QString("<b>%1</b><br>%2")
          .arg(programText(item->caption).toHtmlEscaped(), programText(item->description).toHtmlEscaped()));
}

void PropertyGrid::setDescriptionHeight(int pixels) {
  // Once the height is set, it is no longer negative, so resizeEvent stops sizing the area
  // automatically.
  descriptionHeight_ = pixels;
  description_->setFixedHeight(pixels);
}

void PropertyGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // While no height is fixed, the area takes a fifth of the grid: 300 pixels give 60, and anything
  // under 50 gives the minimum of 10.
  if (descriptionHeight_ < 0) description_->setFixedHeight(std::max(10, event->size().height() / 5));
}

}  // namespace ardeno
