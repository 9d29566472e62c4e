#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "link/service/service_fields.h"
#include "link/service/service_requests.h"

class QLineEdit;

namespace ardeno {

class LinkController;

// The common ground of the four service dialogs: each registers itself as the receiver of its
// kind of reply while it is open, sends its requests through the link, and shows the logger's
// texts (code-page bytes) as UTF-8.
class ServiceDialogBase : public QDialog {
  Q_OBJECT
 public:
  ServiceDialogBase(LinkController& link, ServiceDialog kind, QWidget* parent);
  ~ServiceDialogBase() override;

  // A reply filled the service fields: the dialog of that kind, if one is open, shows them.
  static void deliver(ServiceDialog kind);

 protected:
  virtual void showFields() = 0;
  LinkController& link() { return link_; }
  ServiceFields& fields();
  // Sends the request, or shows why the fields cannot be sent.
  void send(ServiceRequest request);
  void showError(const QString& text);

  // The logger's bytes of a field shown as text, and a typed text as the logger's bytes, whole
  // (the write refuses a text longer than its field); nothing (after telling the user) when the
  // code page cannot hold it.
  static QString fromLogger(const std::string& bytes);
  std::optional<std::string> toLogger(const QLineEdit* edit);

 private:
  LinkController& link_;
  ServiceDialog kind_;
};

}  // namespace ardeno
