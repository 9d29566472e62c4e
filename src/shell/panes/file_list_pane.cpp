/*
 * Lists the log folder's *_*.ardx files as a tree of a bold "Files" root, one folder row per name
 * prefix, and the file rows under each prefix. A double-click on a file row emits openRequested
 * with its name. A right-click on a selected file row stores that name in target_ and offers
 * Rename and Delete. Both work on the path logFolder_/target_, report failures with the system's
 * error text, and refresh the tree, so logFolder_ must be set before refresh or the menu actions
 * run.
 */
#include "shell/panes/file_list_pane.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/dialogs/msg_dlg.h"
#include "shell/dialogs/small_dialogs.h"
#include "shell/frame/command_ids.h"
#include "shell/panes/log_file_names.h"

namespace ardeno {

namespace {

// Builds the failure message for both file operations: the path on the first line, then the C
// library's text for the error number.
QString systemError(const QString& path, int error) {
  return QString("%1\n%2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

CFileListPane::CFileListPane(QWidget* parent) : QWidget(parent), tree_(new QTreeWidget(this)) {
  setObjectName("fileListPane");
  tree_->setObjectName("fileListTree133");
  tree_->setHeaderHidden(true);
  // Long log names are shown whole; the pane scrolls sideways instead of cutting them.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setTextElideMode(Qt::ElideNone);
  tree_->setRootIsDecorated(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tree_);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { onDoubleClick(item); });
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, &CFileListPane::onContextMenu);
}

// The tree is cleared and rebuilt from the folder on every call, so rows from the previous listing
// never survive.
void CFileListPane::refresh() {
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, QStringList{"Files"});
  QFont bold = root->font(0);
  bold.setBold(true);
  root->setFont(0, bold);
  root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
  // NoSort is used because groupLogFiles sorts the names itself; Hidden and System let matching
  // dot-files and system files appear too.
  const QStringList names =
      QDir(logFolder_)
          .entryList(QStringList{"*_*.ardx"}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const LogFileGroup& group : groupLogFiles(names)) {
    auto* groupItem = new QTreeWidgetItem(root, QStringList{group.prefix});
    groupItem->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const QString& name : group.files) {
      auto* file = new QTreeWidgetItem(groupItem, QStringList{name});
      file->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    groupItem->setExpanded(true);
  }
  root->setExpanded(true);
}

void CFileListPane::onDoubleClick(QTreeWidgetItem* item) {
  // Only file rows pass this test: the root "Files" has no "_", and a group prefix is the text
  // before the first "_", so it never contains one.
  if (item == nullptr || !isLogFileText(item->text(0))) return;
  emit openRequested(item->text(0));
}

void CFileListPane::onContextMenu(const QPoint& position) {
  // The menu acts on the selected item, not on the one under the mouse.
  QTreeWidgetItem* selected = tree_->currentItem();
  // target_ changes only after the check passes, so a right-click on the root or a group keeps the
  // previous target.
  if (selected == nullptr || !isContextMenuTarget(selected->text(0))) return;
  target_ = selected->text(0);
  QMenu menu(this);
  menu.setObjectName("fileListMenu218");
  QAction* rename = menu.addAction("Rename");
  QAction* remove = menu.addAction("Delete");
  rename->setData(cmd::kRenameLog);
  remove->setData(cmd::kDeleteLog);
  // exec blocks until the menu closes and returns null when it is dismissed, so then neither
  // action runs.
  QAction* chosen = menu.exec(tree_->viewport()->mapToGlobal(position));
  if (chosen == rename) renameTarget();
  if (chosen == remove) deleteTarget();
}

void CFileListPane::renameTarget() {
  CRenameDlg dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString message = renameTargetTo(dialog.newName());
  if (!message.isEmpty()) CMsgDlg::open(this, message);
}

QString CFileListPane::renameTargetTo(const QString& newName) {
  // The name is checked before any file is touched, so a rejected name leaves the folder and the
  // tree as they were.
  if (!isValidNewLogName(newName)) return "Invalid new file name.";
  // Both paths sit in logFolder_; with AT_FDCWD a relative folder is resolved against the
  // process's working directory.
  const QByteArray from = QFile::encodeName(pathOf(target_));
  const QByteArray to = QFile::encodeName(pathOf(newName));
  // Never replace another log: a rename onto an existing name fails like a move onto it would.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
    return systemError(pathOf(target_), errno);
  refresh();
  return {};
}

void CFileListPane::deleteTarget() {
  CMsgDlg question(this);
  question.setMessage(QString("Are you sure to delete the log file %1?").arg(target_));
  if (question.exec() != QDialog::Accepted) return;
  const QString path = pathOf(target_);
  // The tree is refreshed whether or not unlink succeeded, so it always shows what is really in
  // the folder.
  if (::unlink(QFile::encodeName(path).constData()) != 0) CMsgDlg::open(this, systemError(path, errno));
  refresh();
}

}  // namespace ardeno
