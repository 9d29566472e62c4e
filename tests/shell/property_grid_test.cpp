/*
 * Checks the property grid and the setup pane against a small in-memory pane model instead of a
 * logger. The model's load(false) builds the categories and items, and load(true) only fills
 * values and calls notifyChanged, which the grid must follow without rebuilding its tree. Editors
 * are opened and committed the way a click and Return would do it, and each accepted edit comes
 * back through valueChanged as the logger's code-page bytes, which lets the tests count edits to
 * prove that a refused or read-only edit passed nothing on. Buttons reach the model through
 * pressButton, in the order they were clicked.
 */
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "families/common/pane_model.h"
#include "gui_helpers.h"
#include "logdata/text_codepage.h"
#include "shell/panes/property_grid.h"
#include "shell/panes/setup_pane.h"

namespace ardeno {
namespace {

// A small pane with one item of every kind, a read-only item, a hidden item and a hidden category;
// it records every edit and button the grid reports.
class SamplePane : public PaneModel {
 public:
  int paneId() const override { return 9999; }
  std::string title() const override { return "Sample"; }
  std::vector<PaneButton> buttons() const override {
    return {{kButtonRead, "Get setup information from logger."},
            {kButtonWrite, "Synchronize setup information and PC time to logger."}};
  }
  void load(bool connected) override {
    if (!connected) {
      clear();
      PaneCategory& system = addCategory("A.System");
      // The item fields are id, caption, description, kind, value, a read-only flag, a hidden flag
      // and the list choices, as items 2 and 5 show.
      addItem(system, {1, "Name", "Logger name", PaneItemKind::Text, "", false, false, {}});
      addItem(system, {2, "SN ", "Serial number", PaneItemKind::Text, "", true, false, {}});
      PaneCategory& sampling = addCategory("B.Sampling");
      addItem(sampling, {3, "Sampling Interval(Secs)", " 1-240", PaneItemKind::Number, "", false, false, {}});
      addItem(sampling, {4, "Unit", "Display unit", PaneItemKind::List, "C", false, false, {"C", "F"}});
      addItem(sampling, {5, "Secret", "", PaneItemKind::Text, "", false, true, {}});
      PaneCategory& offset = addCategory("D.Offset");
      addItem(offset, {6, "CH1", "", PaneItemKind::Text, "0.5", false, false, {}});
      return;
    }
    setValue(1,
             "Cold room \xB0"
             "3");  // a Latin-1 degree sign, as the loggers send it
    setValue(2, "SIM0000001");
    setValue(3, "10");
    // Without this notification the grid would not know that values changed.
    notifyChanged();
  }
  // Every edit the grid hands over is recorded, so the tests can prove a refused or read-only edit
  // passed nothing.
  void valueChanged(int itemId, const std::string& text) override { edits.emplace_back(itemId, text); }
  void pressButton(int buttonId) override { pressed.push_back(buttonId); }

  void hideOffsets(bool hidden) {
    // Hiding a category takes effect in the grid only after the notify that follows.
    setCategoryHidden("D.Offset", hidden);
    notifyChanged();
  }

  std::vector<std::pair<int, std::string>> edits;
  std::vector<int> pressed;
};

class PropertyGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model is built before it is attached, so the grid lays out the full structure when
    // setModel runs.
    model.load(false);
    grid.setModel(&model);
    grid.resize(320, 400);
    // The grid is shown and exposed so that editors can open and key clicks reach them.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }

  // Opens the real editor of an item's value cell, as a click does.
  QWidget* openEditor(int id) {
    QTreeWidgetItem* row = grid.itemById(id);
    grid.tree()->setCurrentItem(row, 1);
    // editItem opens the delegate's editor for the value column; for a read-only item none opens,
    // and the lookup below then gives nullptr.
    grid.tree()->editItem(row, 1);
    // Every item sits under a category, so the value cell's index is built from the row's position
    // under its parent.
    return grid.tree()->indexWidget(grid.tree()->model()->index(row->parent()->indexOfChild(row), 1,
                                                                grid.tree()->indexFromItem(row->parent())));
  }

  // Return commits the edit; the view hands it over on the next turn of the event loop.
  static void pressReturn(QWidget* editor) {
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  SamplePane model;
  PropertyGrid grid;
};

TEST_F(PropertyGridTest, ShowsCategoriesAndItemsInOrderWithTheirFlags) {
  QTreeWidget* tree = grid.tree();
  // Three categories, because none is hidden yet; item 5 is in the tree but hidden.
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "A.System");
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
  EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Sampling Interval(Secs)");
  EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(1), "C");
  EXPECT_TRUE(grid.itemById(5)->isHidden());
  EXPECT_FALSE(grid.itemById(2)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.itemById(1)->flags() & Qt::ItemIsEditable);
}

TEST_F(PropertyGridTest, FollowsTheModelWhenItReportsAChange) {
  QTreeWidgetItem* before = grid.itemById(1);
  model.load(true);
  EXPECT_EQ(grid.itemById(1)->text(1), QString::fromUtf8("Cold room °3"));
  EXPECT_EQ(grid.itemById(3)->text(1), "10");
  // load(true) only sets values, so the grid must update its rows in place and keep the same row
  // objects.
  EXPECT_EQ(grid.itemById(1), before) << "a change of values must not rebuild the tree";
  model.hideOffsets(true);
  EXPECT_TRUE(grid.categoryItem("D.Offset")->isHidden());
  model.hideOffsets(false);
  EXPECT_FALSE(grid.categoryItem("D.Offset")->isHidden());
}

TEST_F(PropertyGridTest, TextEditorHandsTheTypedValueToTheModel) {
  auto* editor = qobject_cast<QLineEdit*>(openEditor(1));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  editor->insert(QString::fromLatin1("Freezer \xE9"));  // Latin-1 goes back to the model as one byte
  pressReturn(editor);
  ASSERT_EQ(model.edits.size(), 1u);
  EXPECT_EQ(model.edits[0].first, 1);
  // The model holds one byte where the editor showed an accented letter.
  EXPECT_EQ(model.edits[0].second, "Freezer \xE9");
  EXPECT_EQ(model.value(1), "Freezer \xE9");
}

// Values are the logger's code-page bytes: shown and taken back through the site's code page, or
// through the item's own where the logger keeps that text in another one.
TEST_F(PropertyGridTest, ValuesAreShownAndTakenThroughTheirCodePage) {
  struct Case {
    const char* name;
    TextCodePage site;
    // When an item's own page is set it overrides the site page; nullopt means the site page is
    // used.
    std::optional<TextCodePage> item;
    std::string held;  // bytes in the model
    QString shown;
    QString typed;
    std::string taken;
  } cases[] = {
      {"Windows-1252 site", TextCodePage::windows1252, std::nullopt, "\x80 Store \x8A", QString::fromUtf8("€ Store Š"),
       QString::fromUtf8("Kühl €"), "K\xFChl \x80"},
      {"GBK site", TextCodePage::gbk, std::nullopt, "\xC0\xE4\xBF\xE2", QString::fromUtf8("冷库"),
       QString::fromUtf8("冷库一号"), "\xC0\xE4\xBF\xE2\xD2\xBB\xBA\xC5"},
      {"GBK item on a Windows-1252 site", TextCodePage::windows1252, TextCodePage::gbk, "\xC0\xE4",
       QString::fromUtf8("冷"), QString::fromUtf8("一号"), "\xD2\xBB\xBA\xC5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The code page is set for the whole program, so it is put back to the default at the end for
    // the tests that follow.
    setTextCodePage(c.site);
    model.findItem(1)->codePage = c.item;
    model.setValue(1, c.held);
    grid.refresh();
    EXPECT_EQ(grid.itemById(1)->text(1), c.shown);
    auto* editor = qobject_cast<QLineEdit*>(openEditor(1));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert(c.typed);
    pressReturn(editor);
    EXPECT_EQ(model.value(1), c.taken);
    // After the round trip the cell shows exactly the typed text, re-read from the stored bytes.
    EXPECT_EQ(grid.itemById(1)->text(1), c.typed);
  }
  setTextCodePage(kDefaultTextCodePage);
}

TEST_F(PropertyGridTest, TextTheCodePageCannotHoldIsRefusedWithAWarning) {
  // The default site page holds this plain text, so the edit below is the only thing that can
  // fail.
  model.setValue(1, "Cellar");
  grid.refresh();
  QString warning;
  test::onNextModal<QMessageBox>([&warning](QMessageBox* box) {
    warning = box->text();
    box->accept();
  });
  auto* editor = qobject_cast<QLineEdit*>(openEditor(1));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  editor->insert(QString::fromUtf8("冷库"));
  pressReturn(editor);
  // The warning box opens on a later turn of the event loop, so the test waits for it.
  ASSERT_TRUE(test::waitUntil([&] { return !warning.isEmpty(); }, 5000));
  // The warning names the first character the code page cannot encode.
  EXPECT_EQ(warning, QString::fromUtf8("The logger's code page (Windows-1252) cannot hold \"冷\"."));
  EXPECT_TRUE(model.edits.empty());
  EXPECT_EQ(model.value(1), "Cellar");
  // Both the model and the cell keep the old value; the refused text is dropped.
  EXPECT_EQ(grid.itemById(1)->text(1), "Cellar");
}

TEST_F(PropertyGridTest, NumberEditorTakesAnyIntegerButNoLetters) {
  auto* editor = qobject_cast<QLineEdit*>(openEditor(3));
  ASSERT_NE(editor, nullptr);
  editor->clear();
  // The editor drops the letter as it is typed; 300 passes even though the item's description
  // gives 1-240.
  QTest::keyClicks(editor, "3x00");
  EXPECT_EQ(editor->text(), "300") << "ranges are judged by the write, not by the item";
  pressReturn(editor);
  ASSERT_EQ(model.edits.size(), 1u);
  EXPECT_EQ(model.edits[0], std::make_pair(3, std::string("300")));
}

TEST_F(PropertyGridTest, ListEditorOffersOnlyTheAllowedValues) {
  // The list editor is a combo box holding the item's choices in their declared order.
  auto* editor = qobject_cast<QComboBox*>(openEditor(4));
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->count(), 2);
  EXPECT_EQ(editor->itemText(1), "F");
  editor->setCurrentIndex(1);
  pressReturn(editor);
  ASSERT_EQ(model.edits.size(), 1u);
  EXPECT_EQ(model.edits[0], std::make_pair(4, std::string("F")));
}

TEST_F(PropertyGridTest, ReadOnlyItemsOpenNoEditorAndIgnoreEdits) {
  EXPECT_EQ(openEditor(2), nullptr);
  // Even a direct commitEdit on a read-only item is ignored and the model hears nothing.
  grid.commitEdit(2, "changed");
  EXPECT_TRUE(model.edits.empty());
  EXPECT_EQ(model.value(2), "");
}

TEST_F(PropertyGridTest, DescriptionAreaShowsTheCurrentItem) {
  // Making an item current is enough to show its caption and description below the tree.
  grid.tree()->setCurrentItem(grid.itemById(3));
  EXPECT_TRUE(grid.descriptionArea()->text().contains("Sampling Interval(Secs)"));
  EXPECT_TRUE(grid.descriptionArea()->text().contains(" 1-240"));
}

TEST(SetupPaneTest, ButtonsCarryTheirTipsAndPressTheModel) {
  SamplePane model;
  SetupPane pane(&model);
  pane.resize(450, 500);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  QToolButton* read = pane.button(kButtonRead);
  QToolButton* write = pane.button(kButtonWrite);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(pane.button(kButtonSyncTime), nullptr);
  EXPECT_EQ(read->toolTip(), "Get setup information from logger.");
  EXPECT_EQ(write->toolTip(), "Synchronize setup information and PC time to logger.");
  // Read at the first ninth of the width, Write at the third, both 29 x 29 in the top strip.
  EXPECT_EQ(read->geometry(), QRect(450 / 9, 5, 29, 29));
  EXPECT_EQ(write->geometry(), QRect(3 * (450 / 9), 5, 29, 29));
  // The grid starts at y 39, 5 px below the 29 px buttons that begin at y 5.
  EXPECT_EQ(pane.grid()->geometry().topLeft(), QPoint(2, 39));
  EXPECT_EQ(pane.grid()->descriptionArea()->height(), 100);
  QTest::mouseClick(write, Qt::LeftButton);
  QTest::mouseClick(read, Qt::LeftButton);
  // The presses reach the model in the order of the clicks.
  EXPECT_EQ(model.pressed, (std::vector<int>{kButtonWrite, kButtonRead}));
  EXPECT_EQ(pane.grid()->tree()->topLevelItemCount(), 3) << "the pane builds its model when it is made";
}

}  // namespace
}  // namespace ardeno
