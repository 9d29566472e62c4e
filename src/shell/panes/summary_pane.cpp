/*
 * Shows a log summary in two read-only tables and a notes label. refresh builds per-channel alarm
 * limits, summarizes data_ with them and with the activation energy setting, and turns the result
 * into a table description. That description is then written into the recording table, the channel
 * table and the notes. The constructor calls refresh once, and later calls rebuild all three views
 * from scratch.
 */
#include "shell/panes/summary_pane.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "display/chart/chart_header.h"
#include "logdata/summary/summary_table.h"

namespace ardeno {

namespace {

// Values are right-aligned and cannot be edited; cells that the table description flags as red get
// red text.
QTableWidgetItem* cellItem(const SummaryCell& cell) {
  auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (cell.red) item->setForeground(Qt::red);
  return item;
}

QTableWidget* makeTable(QWidget* parent, const char* name) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(name);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return table;
}

}  // namespace

CSummaryPane::CSummaryPane(const LogDataSet& data, const AppSettings& settings, LimitsOf limits, QWidget* parent)
    : QWidget(parent), data_(data), settings_(settings), limits_(std::move(limits)) {
  setObjectName("summaryPane");
  auto* layout = new QVBoxLayout(this);
  recording_ = makeTable(this, "summaryRecording");
  recording_->setColumnCount(1);
  recording_->horizontalHeader()->hide();
  channels_ = makeTable(this, "summaryChannels");
  notes_ = new QLabel(this);
  notes_->setObjectName("summaryNotes");
  notes_->setWordWrap(true);
  // The stretch factors split the spare height between the recording and channel tables 2 to 3,
  // while the notes take only what they need.
  layout->addWidget(recording_, 2);
  layout->addWidget(channels_, 3);
  layout->addWidget(notes_);
  refresh();
}

void CSummaryPane::refresh() {
  // Only the first kMaxChannels channels get limits, even when the data set reports more.
  const std::size_t channelCount = std::min<std::size_t>(data_.channelCount, kMaxChannels);
  std::vector<SummaryLimits> limits(channelCount);
  for (std::size_t j = 0; j < channelCount; ++j) {
    // When no limits function was given, each channel gets default-constructed AlarmLimits.
    const AlarmLimits given = limits_ ? limits_(static_cast<int>(j)) : AlarmLimits{};
    limits[j] = {given.known, static_cast<double>(given.high), static_cast<double>(given.low)};
  }
  const LogSummary summary = summarizeLog(data_, limits, settings_.activationEnergy);
  const SummaryTable table = summaryTable(data_, summary);

  // The row and column counts are reset on every refresh, and setItem replaces each cell's
  // previous item.
  recording_->setRowCount(static_cast<int>(table.recording.size()));
  QStringList labels;
  for (std::size_t r = 0; r < table.recording.size(); ++r) {
    labels << QString::fromStdString(table.recording[r].label);
    recording_->setItem(static_cast<int>(r), 0, cellItem(table.recording[r].value));
  }
  recording_->setVerticalHeaderLabels(labels);

  channels_->setColumnCount(static_cast<int>(table.channelHeads.size()));
  channels_->setRowCount(static_cast<int>(table.rows.size()));
  QStringList heads;
  for (const std::string& head : table.channelHeads) heads << chart::loggerText(head);
  channels_->setHorizontalHeaderLabels(heads);
  labels.clear();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    labels << QString::fromStdString(table.rows[r].label);
    for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c)
      channels_->setItem(static_cast<int>(r), static_cast<int>(c), cellItem(table.rows[r].cells[c]));
  }
  channels_->setVerticalHeaderLabels(labels);
  // The channel table is hidden when the summary has no channel columns.
  channels_->setVisible(!table.channelHeads.empty());

  QStringList notes;
  for (const std::string& note : table.notes) notes << QString::fromStdString(note);
  // The explanation of red values is always added as the last note, even when no cell is red.
  notes << kRedMeaning;
  notes_->setText(notes.join('\n'));
}

}  // namespace ardeno
