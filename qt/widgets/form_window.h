#pragma once
// The top-level window of a form: a fixed size that the form's handlers set, centred on the screen
// when first shown, no maximise button. It reports when it becomes the program's active window
// (first shown, shown again after being hidden, or reached from another form of the program) and when
// the user closes it.
#include <QWidget>
#include <functional>

namespace corvalis::qt {

class FormWindow : public QWidget {
 public:
  FormWindow();

  // Runs once the window has become active; queued, so a handler may open dialogs.
  std::function<void()> activated;
  // The user or the system closes the window; false keeps it open.
  std::function<bool()> closing;
  // After each paint (the start-up measurement ends at the first).
  std::function<void()> painted;

  // Windows that are forms of this program carry this property.
  static constexpr const char* kFormProperty = "corvalisForm";

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void activateLater();
  bool centred_ = false;
};

}  // namespace corvalis::qt
