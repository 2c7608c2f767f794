// The main window and its start-up sequence.
#pragma once

#include <QWidget>

#include "shell/ShellState.h"

namespace kniga {

class TFrameViewer;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(const QString& appFolder, QWidget* parent = nullptr);

  // Runs the start-up sequence. An error ends it at the failing step; the
  // message is shown and the window keeps whatever was set so far.
  void FormCreate();

  const TShellState& State() const { return state_; }
  const TIniSettings& Settings() const { return settings_; }
  QString StartPage() const { return startPage_; }
  // The page view (`wb`).
  TFrameViewer* View() const { return wb_; }

 private:
  void RunStartup();
  void LoadSkin();
  void OpenStartPage(const std::string& path);

  QString appFolder_;
  TShellState state_;
  TIniSettings settings_;
  QString startPage_;
  QWidget* viewBox_ = nullptr;
  TFrameViewer* wb_ = nullptr;
};

}  // namespace kniga
