#pragma once

#include <QTableWidget>
#include <QTime>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>

namespace ardeno {

// Shows every frame written to the logger and every block read from it as rows of hexadecimal
// bytes, 32 per row. The list is emptied when it has grown past 512 rows so that a long realtime
// session does not fill the memory.
class CSerialTracePane : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBytesPerRow = 32;
  static constexpr int kMaxRows = 512;
  static constexpr int kFirstByteColumn = 3;

  explicit CSerialTracePane(QWidget* parent = nullptr);

  void trace(std::span<const std::uint8_t> bytes, bool received);
  void clear();

  QTableWidget* list() const { return list_; }
  int rowCounter() const { return rowCounter_; }
  // The clock that stamps the rows; tests give a fixed one.
  void setClock(std::function<QTime()> clock) { clock_ = std::move(clock); }

 private:
  QTableWidget* list_;
  int rowCounter_ = 0;
  std::function<QTime()> clock_ = [] { return QTime::currentTime(); };
};

}  // namespace ardeno
