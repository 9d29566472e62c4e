// Texts a user has to read are shown whole, and a disabled command looks disabled.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "gui_helpers.h"
#include "shell/dialogs/graph_setup_dlg.h"
#include "shell/frame/command_icons.h"
#include "shell/frame/command_ids.h"
#include "shell/panes/file_list_pane.h"
#include "shell/view/show_channel_dlg.h"

namespace ardeno {
namespace {

TEST(Readability, OptionsShowTheWholeLogFolder) {
  AppSettings settings;
  settings.dataFolder = "/srv/cold-chain/site-17/freezer-room-b/loggers/";
  CGraphSetupDlg dialog(settings, false, {});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QLineEdit* path = dialog.pathField();
  // The field shows the data folder with "Logfiles" appended; the folder already ends in a slash,
  // so no separator is added between them.
  ASSERT_EQ(path->text(), QString::fromStdString(settings.dataFolder) + "Logfiles");
  // The text fits whole only if its pixel advance is no wider than the field's inner rectangle;
  // otherwise the field scrolls and hides the start or the end.
  EXPECT_GE(path->contentsRect().width(), path->fontMetrics().horizontalAdvance(path->text()));
}

TEST(Readability, ShowChannelsIsWideEnoughForItsCaption) {
  std::array<std::uint8_t, kMaxChannels> shown{};
  shown.fill(1);
  CShowChannelDlg dialog(shown, 4);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The caption is measured in the dialog's own font made bold.
  QFont title = dialog.font();
  title.setBold(true);
  // The caption beside the close, maximise and minimise buttons of a title bar.
  EXPECT_GE(dialog.width(), QFontMetrics(title).horizontalAdvance("Show Channels") + 120);
}

TEST(Readability, FileListShowsLongNamesWhole) {
  QTemporaryDir dir;
  const QString name = "1000000001_20240305_1430_freezer-room-b-after-defrost-check.ardx";
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  CFileListPane pane;
  pane.setLogFolder(dir.path());
  pane.refresh();
  pane.resize(300, 300);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  // The file's row sits two levels below the first top-level item of the tree.
  QTreeWidgetItem* item = pane.tree()->topLevelItem(0)->child(0)->child(0);
  ASSERT_EQ(item->text(0), name);
  const QRect cell = pane.tree()->visualItemRect(item);
  // An icon size of zero or less means none is set, so 16 pixels is reserved for the icon beside
  // the name.
  const int icon = pane.tree()->iconSize().width() > 0 ? pane.tree()->iconSize().width() : 16;
  EXPECT_GE(cell.width(), pane.tree()->fontMetrics().horizontalAdvance(name) + icon)
      << "the name is not cut; the pane scrolls sideways instead";
}

// Mean opacity and colourfulness of an icon's picture in one mode.
struct Look {
  double alpha = 0;
  double saturation = 0;
};

// Averages over every pixel of the icon in the given mode. Saturation is weighted by alpha, so
// colour hidden in transparent pixels does not count. Example: a picture half pure opaque red and
// half fully transparent gives alpha 0.5 and saturation 0.5.
Look lookOf(const QIcon& icon, QIcon::Mode mode) {
  // The pixmap can come out smaller than asked, so the loops use the image's own size. The
  // conversion to ARGB32 keeps an alpha channel for pixelColor to read.
  const QImage image = icon.pixmap(QSize(32, 32), mode).toImage().convertToFormat(QImage::Format_ARGB32);
  Look look;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      look.alpha += colour.alphaF();
      look.saturation += colour.hsvSaturationF() * colour.alphaF();
    }
  const double pixels = image.width() * image.height();
  look.alpha /= pixels;
  look.saturation /= pixels;
  return look;
}

TEST(Readability, DisabledToolBarIconsAreGreyAndFaint) {
  for (int id : {cmd::kRealtime, cmd::kRealtimeStop, cmd::kConnect, cmd::kDownload, cmd::kSaveToBmp}) {
    const QIcon icon = commandIcon(id);
    const Look normal = lookOf(icon, QIcon::Normal);
    const Look disabled = lookOf(icon, QIcon::Disabled);
    // The disabled picture must be at most half as opaque as the normal one.
    EXPECT_LE(disabled.alpha, normal.alpha / 2) << "command " << id;
    EXPECT_LT(disabled.saturation, 0.01) << "command " << id;
    // A coloured normal picture shows that the near-zero disabled saturation is not just the
    // icon's own greyness.
    EXPECT_GT(normal.saturation, 0.05) << "command " << id;
  }
}

}  // namespace
}  // namespace ardeno
