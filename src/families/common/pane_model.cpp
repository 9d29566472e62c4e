#include "families/common/pane_model.h"

#include <cstdlib>

namespace ardeno {

PaneCategory& PaneModel::addCategory(const std::string& caption) {
  categories_.push_back(PaneCategory{caption, {}, false, false});
  return categories_.back();
}

PaneItem& PaneModel::addItem(PaneCategory& category, PaneItem item) {
  category.items.push_back(std::move(item));
  return category.items.back();
}

PaneItem* PaneModel::findItem(int id) {
  for (PaneCategory& c : categories_)
    for (PaneItem& i : c.items)
      if (i.id == id) return &i;
  return nullptr;
}

const PaneItem* PaneModel::findItem(int id) const {
  return const_cast<PaneModel*>(this)->findItem(id);
}

PaneCategory* PaneModel::findCategory(const std::string& caption) {
  for (PaneCategory& c : categories_)
    if (c.caption == caption) return &c;
  return nullptr;
}

void PaneModel::setValue(int id, const std::string& text) {
  if (PaneItem* i = findItem(id)) i->value = text;
}

std::string PaneModel::value(int id) const {
  const PaneItem* i = findItem(id);
  return i != nullptr ? i->value : std::string();
}

long PaneModel::numberValue(int id) const {
  return std::strtol(value(id).c_str(), nullptr, 10);
}

void PaneModel::buildFromRows(std::span<const PaneItemRow> rows) {
  clear();
  PaneCategory* category = nullptr;
  for (const PaneItemRow& row : rows) {
    if (category == nullptr || category->caption != row.category) {
      if (category != nullptr) category->expanded = true;
      category = &addCategory(row.category);
    }
    addItem(*category, PaneItem{row.id, row.caption, row.description, row.kind, {}, row.readOnly, false, {}});
  }
  if (category != nullptr) category->expanded = true;
}

void PaneModel::setReadOnly(int id, bool readOnly) {
  if (PaneItem* i = findItem(id)) i->readOnly = readOnly;
}

void PaneModel::setHidden(int id, bool hidden) {
  if (PaneItem* i = findItem(id)) i->hidden = hidden;
}

void PaneModel::setCategoryHidden(const std::string& caption, bool hidden) {
  if (PaneCategory* c = findCategory(caption)) c->hidden = hidden;
}

}  // namespace ardeno
