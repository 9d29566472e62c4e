/*
 * Keeps a setup pane's categories and items in a vector of categories, finds items by id and
 * categories by caption with linear searches that return the first match, and judges typed text.
 * Items come from addCategory and addItem or from buildFromRows. setNumberField and setTextField
 * attach the limits that refusal and typedUnits then apply through readTypedField. Setters given
 * an unknown id do nothing. Returned pointers and references point into vectors, so adding another
 * category or item to the same vector may invalidate them.
 */
#include "families/common/pane_model.h"

#include <limits>

#include "link/typed_number.h"

namespace ardeno {

namespace {

TypedField typedFieldOf(const PaneItem& item) {
  // Dereferences number without a check; both callers test it first. An empty name falls back to
  // the caption.
  const PaneNumber& n = *item.number;
  return {n.name.empty() ? std::string_view(item.caption) : std::string_view(n.name), n.unitsPerOne, n.minUnits,
          n.maxUnits};
}

}  // namespace

PaneNumber wholeNumberField(std::int64_t minUnits, std::int64_t maxUnits) {
  return {1, minUnits, maxUnits, {}};
}

PaneNumber unsigned8Field() {
  return wholeNumberField(0, std::numeric_limits<std::uint8_t>::max());
}

PaneNumber unsigned32Field() {
  return wholeNumberField(0, std::numeric_limits<std::uint32_t>::max());
}

PaneNumber signed16Field(int unitsPerOne, std::string name) {
  return {unitsPerOne, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
          std::move(name)};
}

PaneNumber signed32Field(int unitsPerOne, std::string name) {
  return {unitsPerOne, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
          std::move(name)};
}

PaneNumber offsetField(int unitsPerOne, int index) {
  // Index 0 gives "CH1 offset".
  return signed16Field(unitsPerOne, "CH" + std::to_string(index + 1) + " offset");
}

void PaneModel::setNumberField(int id, PaneNumber number) {
  if (PaneItem* i = findItem(id)) i->number = std::move(number);
}

void PaneModel::setTextField(int id, std::size_t bytes) {
  if (PaneItem* i = findItem(id)) i->fieldBytes = bytes;
}

std::optional<std::string> PaneModel::refusal(int id, const std::string& text) const {
  const PaneItem* item = findItem(id);
  // The byte limit is checked before any number rule: with fieldBytes 8, a 10-byte text is refused
  // with both counts.
  if (item != nullptr && item->fieldBytes != 0 && text.size() > item->fieldBytes)
    return item->caption + " takes at most " + std::to_string(item->fieldBytes) +
           " bytes of the logger's code page; this text has " + std::to_string(text.size()) + ".";
  if (item == nullptr || !item->number) return std::nullopt;
  TypedValue typed = readTypedField(text, typedFieldOf(*item));
  if (typed.units) return std::nullopt;
  // A text that yields no units is refused with the error readTypedField gave.
  return std::move(typed.error);
}

std::optional<std::int64_t> PaneModel::typedUnits(int id, const std::string& text) const {
  const PaneItem* item = findItem(id);
  if (item == nullptr || !item->number) return std::nullopt;
  return readTypedField(text, typedFieldOf(*item)).units;
}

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
  // Shares the non-const search; nothing is modified through it.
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

std::int64_t PaneModel::wholeNumber(const std::string& text) {
  // Text that is no whole number, including the empty string, reads as 0.
  return parseTypedInteger(text).value_or(0);
}

long PaneModel::numberValue(int id) const {
  return static_cast<long>(wholeNumber(value(id)));
}

void PaneModel::buildFromRows(std::span<const PaneItemRow> rows) {
  clear();
  PaneCategory* category = nullptr;
  for (const PaneItemRow& row : rows) {
    // A new category starts whenever the caption differs from the previous row's, so rows of one
    // caption split by another form two categories.
    if (category == nullptr || category->caption != row.category) {
      // Marked before addCategory, whose push_back may reallocate the vector and leave this
      // pointer dangling.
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
