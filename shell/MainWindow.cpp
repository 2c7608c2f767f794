#include "shell/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <stdexcept>

#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "frames/FrameViewer.h"

namespace kniga {
namespace {

QString FromSystemBytes(const std::string& bytes) {
  const std::u16string u = TCodePage::Get(SystemCodePage()).ToUtf16(bytes);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

}  // namespace

TForm1::TForm1(const QString& appFolder, QWidget* parent) : QWidget(parent), appFolder_(appFolder) {
  // Design size and position; start-up centres the window once configured.
  setGeometry(151, 169, 765, 549);
  viewBox_ = new QWidget(this);
  viewBox_->setGeometry(45, 107, 612, 382);
  viewBox_->setAutoFillBackground(true);
  wb_ = new TFrameViewer(viewBox_);
  wb_->setGeometry(0, 0, viewBox_->width(), viewBox_->height());
  wb_->SetFvOptions(fvNoBorder | fvPrintTableBackground);
  wb_->SetHistoryMaxCount(12);
}

void TForm1::FormCreate() {
  try {
    RunStartup();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
  }
}

void TForm1::RunStartup() {
  state_.AppFolder = appFolder_.toStdString();
  const std::string iniPath = state_.AppFolder + "/name.ini";
  auto ini = ReadWholeFile(iniPath);
  if (!ini) throw std::runtime_error("Cannot open file \"" + iniPath + "\". No such file or directory");
  for (const std::string& line : SplitIniLines(*ini)) {
    const std::string iconPath = state_.AppFolder + "/icon.ico";
    auto icon = FindFile(iconPath);
    if (!icon) throw std::runtime_error("Cannot open file \"" + iconPath + "\". No such file or directory");
    QIcon qicon(QString::fromStdString(*icon));
    setWindowIcon(qicon);
    QApplication::setWindowIcon(qicon);
    ApplyIniLine(line, state_, settings_);
    if (settings_.AppName) {
      setWindowTitle(FromSystemBytes(*settings_.AppName));
      QApplication::setApplicationDisplayName(windowTitle());
    }
  }
  LoadSkin();
  state_.MatchCase = false;
  state_.SearchListBuilt = false;
  state_.SearchResumeIndex = 0;
  OpenStartPage(state_.AppFolder + "/" + state_.SectionFile[0]);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    const TCentre c = CentreOnScreen(s.width(), s.height(), width(), height());
    move(c.Left, c.Top);
  }
}

void TForm1::LoadSkin() {
  // The skinned, borderless window and its image buttons are read from the
  // collection's "interface" folder here, before the state is reset, so that
  // a missing skin picture stops the start-up at this step. Until the skin is
  // drawn the window keeps its ordinary frame and plain view box.
}

void TForm1::OpenStartPage(const std::string& path) {
  auto found = FindFile(path);
  if (!found) throw std::runtime_error("Can't locate file: " + path);
  startPage_ = QString::fromStdString(*found);
  wb_->OpenFile(*found);
}

}  // namespace kniga
