/*
 * Sets up the Qt application and starts the program. parseCommandLine turns the arguments into
 * StartOptions. CLoggerApp sets the application's identity and tool-tip look when it is built.
 * initInstance then loads the settings, prepares the log folder and ODBC.INI, optionally starts
 * the demo logger, and opens the main frame. exitInstance writes the settings back and returns any
 * failure message to its caller.
 */
#include "shell/app/logger_app.h"

#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QToolTip>

#include <cstdio>

#include "ardeno_version.h"
#include "link/link_state.h"
#include "store/odbc_settings.h"
#include "logdata/log_folder.h"
#include "logdata/settings_file.h"
#include "shell/demo/demo_logger.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/main_frame.h"

namespace ardeno {

StartOptions parseCommandLine(const QStringList& arguments) {
  StartOptions options;
  // Index 0 is the program itself and is skipped.
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == "--demo") {
      options.demo = true;
      // The simulator gets every argument up to "--", and the outer ++i then steps over the "--".
      // So with "--demo --type 2 -- a.ardx" the simulator gets "--type 2" and a.ardx is the log
      // file. Without "--", everything after --demo goes to the simulator.
      for (++i; i < arguments.size() && arguments[i] != "--"; ++i)
        options.simArgs.push_back(arguments[i].toStdString());
    } else if (argument.startsWith("--")) {
      // Any other argument beginning with two dashes ends parsing with an error.
      options.error = QString("unknown option %1").arg(argument);
      return options;
    } else if (options.logFile.isEmpty()) {
      options.logFile = argument;
    } else {
      options.error = "only one log file can be opened";
      return options;
    }
  }
  return options;
}

namespace {

class ToolTipStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // The wait before a tool tip shows, in milliseconds.
    if (hint == QStyle::SH_ToolTip_WakeUpDelay) return 200;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QIcon applicationIcon() {
  // The icon is painted in code, 64 by 64 pixels on a transparent background.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 48, 60), 3));
  p.setBrush(QColor(30, 110, 200));
  p.drawRoundedRect(QRectF(6, 4, 52, 56), 8, 8);
  p.setBrush(QColor(235, 245, 255));
  p.drawRect(QRectF(12, 12, 40, 28));
  p.setPen(QPen(QColor(200, 50, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({{14, 32}, {22, 24}, {30, 28}, {38, 18}, {50, 22}}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 220, 120));
  p.drawEllipse(QRectF(27, 46, 10, 10));
  return QIcon(pixmap);
}

}  // namespace

void CLoggerApp::applyToolTipLook(QApplication& app) {
  // QApplication takes ownership of the style object.
  app.setStyle(new ToolTipStyle);
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, QColor(225, 245, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(palette);
}

void CLoggerApp::setApplicationIdentity(QApplication& app) {
  // A QSettings built without arguments, as RecentFiles builds it, uses these names to find where
  // it stores its values.
  app.setOrganizationName("Ardeno");
  app.setApplicationName("Ardeno");
  app.setApplicationDisplayName("Ardeno");
  app.setApplicationVersion(ARDENO_VERSION);
  app.setDesktopFileName("ardeno");
  app.setWindowIcon(applicationIcon());
}

CLoggerApp::CLoggerApp(QApplication& app) : app_(app) {
  setApplicationIdentity(app_);
  applyToolTipLook(app_);
}

CLoggerApp::~CLoggerApp() {
  // The frame is destroyed before the demo logger stops, as the members' declaration order would
  // also give.
  frame_.reset();
  demo_.reset();
}

bool CLoggerApp::initInstance(const StartOptions& options) {
  settings_ = loadSettings(defaultProgramFolder());
  ensureLogFolder(settings_.dataFolder);
  // A new user gets the embedded database, so Write Database works without any set-up.
  ensureOdbcIni(settings_.programFolder);

  FrameOptions frameOptions;
  if (options.demo) {
    std::string error;
    demo_ = DemoLogger::start(options.simArgs, error);
    if (demo_ == nullptr) {
      std::fprintf(stderr, "ardeno: the demo logger could not start: %s\n", error.c_str());
      // A demo logger that cannot start is the only case in which start-up fails here.
      return false;
    }
    std::fprintf(stderr, "ardeno: demo logger on %s\n", demo_->devicePath().c_str());
    // The demo logger is started before the frame is built, so its pseudo-terminal can be offered
    // as an extra port.
    frameOptions.extraPorts.push_back(PortEntry{0, demo_->devicePath()});
  }
  frame_ = std::make_unique<CMainFrame>(settings_, std::move(frameOptions));
  frame_->showWithSavedLayout();
  // The file list runs before a log given on the command line is opened.
  frame_->runCommand(cmd::kFileList);
  if (!options.logFile.isEmpty()) frame_->openLogFile(options.logFile);
  return true;
}

QString CLoggerApp::exitInstance() {
  const std::string message = saveSettings(settings_);
  return QString::fromLocal8Bit(message);
}

}  // namespace ardeno
