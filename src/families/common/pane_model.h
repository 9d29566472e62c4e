#pragma once

#include <algorithm>
#include <cstdint>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "logdata/text_codepage.h"

namespace ardeno {

// What a setup pane shows, without widgets: categories of items in display order, each item with
// its caption, description, kind, value text and flags. A family pane derives from this, builds its
// items in load(false), fills them in load(true) and reacts to edits in valueChanged(). The shell's
// property grid renders any PaneModel and calls back into it; it re-reads the model whenever the
// model reports a change.
enum class PaneItemKind { Text, Number, List };

// What a number item's logger field holds: whole units of 1/unitsPerOne from minUnits to maxUnits
// (an offset of signed 16-bit tenths: 10, -32768, 32767). A typed text is taken in these units,
// rounded to the nearest; one that is no number or does not fit is refused with a message that
// names `name` (the caption when empty) and the limits.
struct PaneNumber {
  int unitsPerOne = 1;
  std::int64_t minUnits = 0;
  std::int64_t maxUnits = 0;
  std::string name;
};

// The fields loggers keep numbers in.
PaneNumber wholeNumberField(std::int64_t minUnits, std::int64_t maxUnits);
PaneNumber unsigned8Field();
PaneNumber unsigned32Field();
PaneNumber signed16Field(int unitsPerOne, std::string name = {});
PaneNumber signed32Field(int unitsPerOne, std::string name = {});
// The offset of channel `index` (0-based) as a signed 16-bit word: "CH1 offset".
PaneNumber offsetField(int unitsPerOne, int index);

struct PaneItem {
  int id = 0;
  std::string caption;
  std::string description;
  PaneItemKind kind = PaneItemKind::Text;
  std::string value;
  bool readOnly = false;
  bool hidden = false;
  std::vector<std::string> allowedValues;  // List items only
  // Values are code-page bytes like every logger text; an item the logger keeps in another code
  // page than the site's (a name held as UTF-16LE) names it here.
  std::optional<TextCodePage> codePage = std::nullopt;
  // Set for an item whose text becomes a number of a logger field.
  std::optional<PaneNumber> number = std::nullopt;
  // A text the logger keeps in a field of this many bytes; 0: no such limit is checked here.
  std::size_t fieldBytes = 0;
};

struct PaneCategory {
  std::string caption;
  std::vector<PaneItem> items;
  bool hidden = false;
  bool expanded = false;
};

// One row of a pane's item table, in display order; consecutive rows of one category form it.
struct PaneItemRow {
  const char* category;
  int id;
  const char* caption;
  const char* description;
  PaneItemKind kind;
  bool readOnly;
};

// Fixed-width text fields of a logger end at their first zero byte.
template <std::size_t N>
std::string fieldText(const std::array<char, N>& field, std::size_t width) {
  return std::string(field.data(), strnlen(field.data(), std::min(width, N)));
}

// A family setting that ardeno-cli names: `config write KEY=VALUE` edits the item `itemId`.
struct PaneSettingKey {
  std::string key;
  int itemId;
};

// The pane buttons: 158 Read, 159 Write, 168 Sync Time.
struct PaneButton {
  int id = 0;
  std::string toolTip;
};

inline constexpr int kButtonRead = 158;
inline constexpr int kButtonWrite = 159;
inline constexpr int kButtonSyncTime = 168;

class PaneModel {
 public:
  virtual ~PaneModel() = default;

  virtual int paneId() const = 0;
  virtual std::string title() const = 0;
  virtual std::vector<PaneButton> buttons() const = 0;

  // connected == false builds the categories and items; true fills their values from the configuration.
  virtual void load(bool connected) = 0;
  // The user edited an item (the grid's "value changed" notification).
  virtual void valueChanged(int itemId, const std::string& text) = 0;
  virtual void pressButton(int buttonId) = 0;

  // What ardeno-cli offers beyond the settings every logger has (name, intervals, limits and
  // offsets): the family's own `config write` keys and its `config read --json` values.
  virtual std::vector<PaneSettingKey> familyKeys() const { return {}; }
  virtual std::vector<std::pair<std::string, long long>> familySettings() const { return {}; }

  const std::vector<PaneCategory>& categories() const { return categories_; }
  void setChangedCallback(std::function<void()> callback) { changed_ = std::move(callback); }

  // Grid operations the family panes use while loading.
  PaneCategory& addCategory(const std::string& caption);
  PaneItem& addItem(PaneCategory& category, PaneItem item);
  PaneItem* findItem(int id);
  const PaneItem* findItem(int id) const;
  PaneCategory* findCategory(const std::string& caption);
  void setValue(int id, const std::string& text);
  std::string value(int id) const;
  // The item's text as a whole number; 0 when it is none ("2,5", "abc", "").
  long numberValue(int id) const;
  static std::int64_t wholeNumber(const std::string& text);
  // Declares item `id` a number of a logger field (see PaneNumber).
  void setNumberField(int id, PaneNumber number);
  // Declares item `id` a text of a `bytes`-byte logger field: a longer text is refused, never cut.
  void setTextField(int id, std::size_t bytes);
  // The message refusing `text` for item `id` when the item is a number its field cannot hold
  // ("2,5", "abc", "", 5000 for an offset) or a text longer than its field; nullopt when the text
  // may be taken.
  std::optional<std::string> refusal(int id, const std::string& text) const;
  // The text of number item `id` in its field's units; nullopt when refused or not a number item.
  std::optional<std::int64_t> typedUnits(int id, const std::string& text) const;
  void setReadOnly(int id, bool readOnly);
  void setHidden(int id, bool hidden);
  void setCategoryHidden(const std::string& caption, bool hidden);
  void clear() { categories_.clear(); }
  // Clears the grid and builds it from an item table; every category ends expanded.
  void buildFromRows(std::span<const PaneItemRow> rows);

 protected:
  void notifyChanged() {
    if (changed_) changed_();
  }

 private:
  std::vector<PaneCategory> categories_;
  std::function<void()> changed_;
};

}  // namespace ardeno
